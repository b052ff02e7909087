// Effects and spoken lines on channels 1 to 4: the channel marks, the choice of a channel for
// an effect or a line, the scene's samples and the channel each last played on.
#pragma once

#include <cstdint>
#include <memory>

constexpr int kEffectChannels = 4;
constexpr int kMaxEffectSamples = 100;  // the scene's sounds
constexpr int16_t kSpeechSample = -2;   // the sample index of a channel that speaks
constexpr int16_t kNoSample = -1;
// A spoken line holds at most 60 s of 22050 Hz 16-bit mono, behind its sample header.
constexpr uint32_t kSpeechCapacity = 12 + 60 * 22050 * 2;

// One of channels 1 to 4, kept under its own number; playing and the silence test go through
// MapChannel.
struct EffectChannel {
  int16_t sample = kNoSample;
  int16_t volume = 0;
  uint8_t locked = 0;       // forced by an effect; UNLOCKCANAL, scene start and the sweep clear it
  uint8_t speech = 0;       // a spoken line plays here; the end of the talk clears it
  uint8_t replaceable = 0;  // an effect that the next one may cut
};

struct EffectState {
  EffectChannel channels[kEffectChannels + 1];  // 1..4
  // The scene's samples (owned by the scene tables) and their names, for the trace.
  const uint8_t* samples[kMaxEffectSamples] = {};
  const char* names[kMaxEffectSamples] = {};
  int sampleCount = 0;
  int8_t lastChannel[kMaxEffectSamples] = {};  // 0: never played
  float talkDuration = 0;                      // seconds of the last line started
  int sceneArchive = -1, globalArchive = -1;   // where spoken lines are looked up
  // One buffer per channel, so that a line decoded for one channel never rewrites the bytes
  // another is playing from.
  std::unique_ptr<uint8_t[]> speechBuffers[kEffectChannels + 1];
};
extern EffectState effects;

// Scene start: the channels' marks and records, the samples and their channels, all cleared.
void ResetEffects();
// The scene's sound `index`: its sample (none when it could not be loaded) and name.
void SetEffectSample(int index, const uint8_t* sample, const char* name);
// The once-per-frame sweep: a silent channel loses its lock and replaceable marks.
void SweepEffectChannels();
// Plays the scene's sound on a channel of the side `channel` asks for (1 to 4), or forced on
// channel - 10 with its lock (11 to 14), at volume 0..64. The channel used, or 0.
int PlayEffect(int channel, int index, int volume, bool replaceable);
// PlayEffect's choice of a channel (setting the lock and replaceable marks it sets); 0: none.
int ChooseEffectChannel(int channel, bool replaceable);
// Plays a spoken line on channel 1 or 3 (left) or 2 or 4 (right). Volume 0..64, plus 100 to
// look in "GLOBAL.PAK" too; fromGlobal plays the member of that very name from "GLOBAL.PAK" as
// a finished sample. 1 when a line started.
int PlaySpeech(int channel, const char* name, int volume, bool fromGlobal);
// The end of a talk: the channels that speak stop and lose their speech marks.
void StopSpeech();
// The channel the sound last played on while it still carries that sound, else 0.
int EffectChannelOf(int index);
// The channel volume an effect volume gives (doubled, capped at 64, scaled by the effects
// volume, doubled again by the channel); -1 for a volume that plays nothing.
int EffectChannelVolume(int volume);
