// The stream player: an anima in modes 5 and 6 plays a delta-frame stream, one frame per step,
// into the film buffer, copies the frame's rectangle into its own picture and shows it; the
// mixing fade blends that picture in or out over what lies beneath.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/delta_stream.h"

constexpr int kFadeFull = 32;     // the fade level at which the picture shows fully
constexpr int kFadeOutStep = -8;  // the step of an armed fade-out
constexpr int kFadeOutLead = 4;   // frames before the stream's end at which it starts
constexpr int kStreamMaxWidth = 640;

// One stream plays at a time: it owns the film buffer, and the anima that set it up last plays
// it. The fade belongs to the player, so MIXING acts on whatever stream plays.
struct StreamPlayer {
  int anima = -1;  // -1: none set up
  std::vector<uint8_t> member;
  StreamHead head;
  StreamCursor cursor;  // the position, the colour table and the frame's rectangle
  int16_t index = 0;    // the frame shown next
  int16_t fadeStep = 0, fadeLevel = 0;
  uint8_t fadeRunning = 0, fadeArmed = 0;
};
extern StreamPlayer streamPlayer;

// What ANIMA does in modes 5 and 6 going forward: the stream is frame track + 1 of the anima;
// its head is checked, the anima's work buffer and the film buffer cleared, reading starts at
// frame 0. False, with one log line, when there is nothing to play.
bool SetUpStream(int anima, int track);
// The same from bytes at hand (the tests and the fuzzer).
bool SetUpStreamFrom(int anima, std::vector<uint8_t> bytes);
// One frame: its chunks applied, its rectangle copied into the anima's picture, the fade
// stepped, the sprite shown and the index advanced. False, with one log line, when the stream
// is damaged or no longer this anima's: it stops as if it had ended.
bool StepStream(int anima);
bool StreamEnded(int anima);
// Mode 6: back to the first frame.
void RewindStream(int anima);
// MIXING n: a fade-in with step n from level 0 when n > 0; otherwise a fade-out is armed, to
// start kFadeOutLead frames before the stream's end.
void SetMixing(int n);
// Scene start: no stream, no fade.
void ResetStreams();
