// The AVX movie format: a 4-byte head, a first block of 2.5 s of stereo ADPCM, then pages of
// frame records. Each record may start a segment (a 20-byte header), may carry a palette, and
// holds a picture chunk in the FLX chunk layout and the slice of sound that continues the
// stream. One record parser and one run painter serve the player, rvtool and the generator.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/game_files.h"

constexpr uint32_t kAvxHeadBytes = 4;
constexpr uint8_t kAvxVersion = 16;  // byte 3 of the head
constexpr uint32_t kAvxFirstBlockBytes = 110272;
constexpr uint32_t kAvxFirstBlockData = 110248;  // after the 24-byte codec header
constexpr uint32_t kAvxFirstDecoded = 440992;    // 2.5 s of 44,100 Hz 16-bit stereo
constexpr uint32_t kAvxRingBytes = 882000;       // five seconds
constexpr uint32_t kAvxRingStart = kAvxFirstDecoded + 8;
constexpr uint32_t kAvxDecodeBytes = 88200;
constexpr uint32_t kAvxWorkPictureBytes = 614404;
constexpr uint32_t kAvxFrameBufferBytes = 1228800;
constexpr uint32_t kAvxSubtitleBytes = 409600;
constexpr uint32_t kAvxSubtitlePictureBytes = 102400;  // mode 1: one record's converted pixels
constexpr uint32_t kAvxSegmentHeadBytes = 20;
constexpr uint32_t kAvxChunkHead = 6;
constexpr uint8_t kAvxNoChange = 0, kAvxDelta = 1, kAvxKey = 2, kAvxPalette = 4;
constexpr int kAvxWidth = 640, kAvxHeight = 480;
constexpr int kAvxTicksPerSecond = 200;  // 5 ms clock ticks
constexpr uint32_t kAvxSampleRate = 44100;

struct AvxSegmentHead {
  uint16_t frames = 0;
  uint16_t rowLength = 0;
  uint16_t rate = 0;
  uint8_t paletteFormat = 0;  // 0 triples, else 5-6-5
};
AvxSegmentHead ReadAvxSegmentHead(const uint8_t* bytes);

// What a movie does that the player refuses.
enum class AvxCheck {
  Ok,
  BadHead,       // shorter than the head, or byte 3 is not 16
  NoSegments,    // the head counts 0 segments
  ShortSound,    // the first sound block is cut short or its codec header is not stereo ADPCM
  Truncated,     // a page or a record that the file cuts short
  PageTooLarge,  // a page larger than the page buffer, or below its own size field
  BadRecord,     // a record of size 0, or one that runs past its page
  BadChunk,      // a chunk of size 0 or one that runs past its record
  BadSound,      // a sound chunk below 4 bytes, not whole words, or above the decoding buffer
  RowTooLong,    // a row length above the mode's frame buffer rows, or 0
  ShortPalette,  // a palette chunk shorter than its 256 colours
  RunsTooLarge,  // key-frame runs that decode to more than the work picture or their size
  PastPicture,   // runs that write outside the frame
  BadPictureType,
  TooFewFrames,  // the pages end before the last segment's last frame
};
const char* AvxCheckText(AvxCheck check);

// A record split into its parts (the record's own size field not included).
struct AvxRecord {
  bool startsSegment = false;
  AvxSegmentHead segment;
  uint8_t extraType = 0;  // a chunk of a type above 2, or 0
  const uint8_t* extra = nullptr;
  uint32_t extraBytes = 0;
  uint8_t pictureType = 0;
  const uint8_t* picture = nullptr;  // the chunk's data
  uint32_t pictureBytes = 0;
  const uint8_t* sound = nullptr;  // ADPCM data
  uint32_t soundBytes = 0;
};
AvxCheck SplitAvxRecord(const uint8_t* body, uint32_t size, bool startsSegment, AvxRecord& out);

// A palette chunk's 256 colours as 5-6-5.
AvxCheck ReadAvxPalette(const uint8_t* data, uint32_t size, uint8_t format, uint16_t* out);
inline uint16_t AvxTripleTo565(uint8_t r, uint8_t g, uint8_t b) {
  return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
}

// Where a frame's pixels go: the 8-bit frame buffer (rowStride bytes a row) and, when target is
// set, 16-bit colours through the palette (targetPitch pixels a row, only the 640 visible
// columns). Offsets in the runs count pixels of rowLength a row.
struct AvxPaint {
  uint8_t* frame = nullptr;
  uint32_t frameBytes = 0;
  uint32_t rowStride = 0;
  uint32_t rowLength = 0;
  uint16_t* target = nullptr;
  uint32_t targetPitch = 0;
  uint32_t targetRows = 0;
  const uint16_t* palette = nullptr;
};
// Applies a delta record: a 4-byte start pixel, then runs of (skip, count, indices).
AvxCheck PaintAvxDelta(const uint8_t* delta, size_t size, const AvxPaint& paint);
// Unpacks a key frame's data into work (capacity bytes): the delta record it holds, and its
// size in *recordBytes.
AvxCheck UnpackAvxKey(const uint8_t* data, uint32_t size, uint8_t* work, uint32_t capacity,
                      uint32_t* recordBytes);

// The sound slice that frame k of a movie carries ends where the stream has followed the frames'
// whole durations: stereo frames of the stream behind the first block after `ticks` clock ticks,
// a multiple of 8.
inline uint32_t AvxSoundFramesAfter(uint64_t ticks) {
  return uint32_t(ticks * kAvxSampleRate / kAvxTicksPerSecond / 8 * 8);
}

// --- Writing ---------------------------------------------------------------------------------

struct AvxSegmentIn {
  uint16_t rate = 10;
  std::array<uint8_t, 768> palette{};        // red, green, blue 0..255
  std::vector<std::vector<uint8_t>> frames;  // 640 x 480 indices each, row after row
};
struct AvxMovieIn {
  bool mode1 = false;       // 640-pixel rows
  bool rgbPalette = false;  // triples instead of 5-6-5 colours
  std::vector<AvxSegmentIn> segments;
  std::vector<int16_t> pcm;  // 44,100 Hz stereo, interleaved
};
// The file, or empty with the reason in *error.
std::vector<uint8_t> WriteAvx(const AvxMovieIn& movie, std::string* error);

// --- Reading a whole file ------------------------------------------------------------------

struct AvxInfo {
  uint32_t segments = 0, pages = 0, largestPage = 0;
  std::vector<AvxSegmentHead> heads;
  std::vector<uint32_t> framesSeen;  // per segment
  uint64_t ticks = 0;                // the frames' whole durations
  uint64_t soundBytes = 0;           // compressed, the first block included
  uint64_t dataAfterEnd = 0;         // bytes after the last frame of the last segment
};
struct AvxFrameOut {
  uint32_t segment = 0, frame = 0;
  const std::vector<uint8_t>* indices = nullptr;  // frame buffer, rowStride bytes a row
  const uint16_t* palette = nullptr;              // 5-6-5
  const uint8_t* sound = nullptr;                 // the frame's ADPCM slice
  uint32_t soundBytes = 0;
};
// Walks the whole file with every check the player makes; mode 1 rows are 640 long. frameFn
// (optional) sees every frame after it is painted. Stops at the first problem; *where says
// where. The first block's ADPCM follows the head and its codec header.
AvxCheck ReadAvx(const uint8_t* data, size_t size, int mode, AvxInfo& info,
                 void (*frameFn)(const AvxFrameOut&, void*) = nullptr, void* user = nullptr,
                 std::string* where = nullptr);
