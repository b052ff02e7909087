// The main menu's FLX animation files: a 20-byte head, then chunks of palettes and frames whose
// pixels are runs of colour indices; the writer and a decoder that checks every byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kFlxHead = 20, kFlxChunkHead = 6, kFlxPaletteBytes = 512;
constexpr uint8_t kFlxDelta = 1, kFlxKey = 2, kFlxPalette = 4;
constexpr uint8_t kFlxEscape = 255;  // in a key frame: escape, value, count

// One frame: width x height palette indices, row after row.
using FlxFrame = std::vector<uint8_t>;

// The head (frame count, width, height), one palette chunk, then a key frame chunk per frame;
// with deltas, every frame after the first is a delta or a key frame, whichever is smaller.
std::vector<uint8_t> WriteFlx(uint16_t width, uint16_t height, const uint16_t (&palette)[256],
                              const std::vector<FlxFrame>& frames, bool deltas = false);

enum class FlxCheck {
  Ok,
  ShortHead,
  ZeroSize,
  TooLarge,    // wider or higher than the screen it is drawn on
  BadChunk,    // a chunk of an unknown type, or one that runs past the end of the file
  BadRuns,     // run data that end inside a run, or a key frame's decoded size that is wrong
  PastFrame,   // runs that reach beyond width x height pixels
  FrameCount,  // the head's frame count is not the number of frame chunks
};
const char* FlxCheckText(FlxCheck check);
// The largest animation: the screen (a head asking for more would make every step cost as much).
constexpr uint32_t kFlxMaxWidth = 640, kFlxMaxHeight = 480;

// Key-frame packing, shared with the movies: four or more equal bytes, and every escape byte,
// become escape, value, count.
std::vector<uint8_t> PackFlxKey(const std::vector<uint8_t>& bytes);
// The reverse into out (capacity bytes; null only counts); the bytes written, or -1 when an
// escape is cut short or the output would not fit.
int64_t UnpackFlxKey(const uint8_t* packed, size_t size, uint8_t* out, size_t capacity);

// Plays the whole file once into 16-bit frames (each starts as a copy of the one before, the
// first one black).
FlxCheck DecodeFlx(const uint8_t* data, size_t size, std::vector<std::vector<uint16_t>>& frames);

// A stepping player over a file the caller keeps: one chunk per step (a palette together with
// the frame chunk after it), back to the first chunk after the last frame. A chunk that fails a
// check stops it on the last good frame.
struct FlxAnimation {
  const uint8_t* data = nullptr;
  size_t size = 0;
  uint16_t frameCount = 0, width = 0, height = 0;
  size_t at = kFlxHead;           // the next chunk
  uint16_t framesShown = 0;       // since the last loop back
  bool stopped = true;            // nothing (more) to show
  FlxCheck check = FlxCheck::Ok;  // why it stopped
  uint16_t palette[256] = {};
  std::vector<uint16_t> frame;  // width x height 5-6-5 pixels, black at first
  std::vector<uint8_t> runs;    // a key frame's unpacked runs
};
// False, and stopped, for a file whose head shows nothing (short, a size of 0, no frames).
bool OpenFlxAnimation(FlxAnimation& a, const uint8_t* data, size_t size);
// True when the step drew a frame.
bool StepFlxAnimation(FlxAnimation& a);
