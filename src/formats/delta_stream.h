// Delta-frame streams: the compressed animations that animas play in their stream modes. A
// 20-byte head (frame count, width, height, mode byte), then per frame the chunks of a colour
// table (type 4), the frame's rectangle (type 3) and its changed pixels as a delta record,
// run-length packed (type 2) or plain (type 1). One reader that checks every byte against the
// data and the buffers, and one writer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint32_t kStreamHead = 20, kStreamChunkHead = 6, kStreamColourBytes = 512;
constexpr uint32_t kDeltaRecordHead = 8;
constexpr uint8_t kStreamPlain = 1, kStreamPacked = 2, kStreamRect = 3, kStreamColours = 4;
constexpr uint8_t kDeltaEscape = 0xFF;  // in a packed record: escape, value, count
// The mode byte: 2 copies each frame from the picture's top-left corner, 3 shows the sprite at
// the anima's own place; anything else copies from and shows at the frame's x, y.
constexpr uint8_t kStreamFromCorner = 2, kStreamAtAnima = 3;

enum class StreamCheck {
  Ok,
  ShortHead,     // fewer than 20 bytes
  ZeroSize,      // width or height 0
  TooLarge,      // width x height beyond the frame picture's buffer
  BadChunk,      // a chunk length of 0 or past the end, or an unknown type
  ShortColours,  // a colour chunk with fewer than 512 bytes of colours
  BadRect,       // a rectangle outside the frame picture (or beyond the anima's buffer)
  ShortRecord,   // a record shorter than its 8-byte head
  PastPicture,   // skips and counts that run past width x height
  BadPacking,    // packed runs past the unpacked size, data that end first, or too large
  EndedEarly,    // the data end before the frame count
};
const char* StreamCheckText(StreamCheck check);

struct StreamHead {
  uint16_t frameCount = 0, width = 0, height = 0;
  uint8_t mode = 0;
  size_t Pixels() const { return size_t{width} * height; }
};
// Reads and checks the head; maxPixels is what the frame picture's buffer holds.
StreamCheck ReadStreamHead(const uint8_t* data, size_t size, size_t maxPixels, StreamHead& head);

// A packed record into target: its two head values copied, then exactly (unpacked size - 8)
// bytes from literals and runs (escape, then a 16-bit value: low byte the value, high byte the
// count). Returns the unpacked size, or -1 with *check set when it cannot be done within
// packedSize bytes and capacity bytes.
int64_t UnpackDeltaRecord(const uint8_t* packed, size_t packedSize, uint8_t* target,
                          size_t capacity, StreamCheck* check = nullptr);
// A record applied to a 16-bit picture of pixelCount pixels: from its start offset, pairs of a
// skip and a count, each count byte written as its colour from the table (0 included). The
// record ends at its recorded size or at `size`, whichever comes first.
StreamCheck ApplyDeltaRecord(const uint8_t* record, size_t size, uint16_t* pixels,
                             size_t pixelCount, const uint16_t* colourTable);

// A packed record (as UnpackDeltaRecord reads it) applied straight from its packed bytes, without
// unpacking it first: runs fill their looked-up colour, literal spans are looked up in bulk. The
// answer, and on Ok the pixels, are those of UnpackDeltaRecord (with UnpackLimit's capacity)
// followed by ApplyDeltaRecord; on a fault the pixels may differ from theirs.
StreamCheck ApplyPackedDeltaRecord(const uint8_t* packed, size_t packedSize, size_t capacity,
                                   uint16_t* pixels, size_t pixelCount, const uint16_t* colourTable,
                                   std::vector<uint8_t>& scratch);

// The pairs alone, from pixel `start` (a record without its head; the menu animation's runs);
// with no picture (null) they are only checked.
StreamCheck ApplyDeltaPairs(const uint8_t* pairs, size_t size, size_t start, uint16_t* pixels,
                            size_t pixelCount, const uint16_t* colourTable);

// What a frame's chunks set besides the pixels.
struct StreamRect {
  int16_t x = 0, y = 0, width = 0, height = 0;
};
// Where the reader stands and what it carries from frame to frame.
struct StreamCursor {
  size_t position = kStreamHead;
  uint16_t colours[256] = {};
  StreamRect rect;
  // The unpacked record of a type-2 chunk; it grows to at most UnpackLimit(head) bytes.
  std::vector<uint8_t> scratch;
};
// The largest unpacked record the reader accepts: every pixel written with room for its pairs.
size_t UnpackLimit(const StreamHead& head);
// Reads one frame's chunks (4 and 3 where present, then one 2 or 1) at the cursor and applies
// them to the frame picture of head.Pixels() pixels. On Ok the cursor stands at the next frame.
// chunkTypes, when given, receives the types of the chunks read.
StreamCheck ReadStreamFrame(const uint8_t* data, size_t size, const StreamHead& head,
                            StreamCursor& cursor, uint16_t* pixels,
                            std::vector<uint8_t>* chunkTypes = nullptr);

// One frame for the writer: a colour table and width x height colour indices.
struct DeltaStreamFrame {
  std::array<uint16_t, 256> colours{};
  std::vector<uint8_t> indices;
};
// The frames as a stream: a colour table in the first frame and wherever it changes, the
// rectangle of the visible pixels (colour not 0), the pixels changed since the frame before
// (the first frame complete), packed when that is smaller. With mode byte 2 each frame's
// visible rectangle is stored at the top-left corner of the frame picture.
std::vector<uint8_t> WriteDeltaStream(uint16_t width, uint16_t height, uint8_t mode,
                                      const std::vector<DeltaStreamFrame>& frames);
// Packs a plain record (its head copied), the inverse of UnpackDeltaRecord.
std::vector<uint8_t> PackDeltaRecord(const std::vector<uint8_t>& record);

// Plays a whole stream once: each frame picture (width x height colours) as the player leaves
// it, and the rectangles. Stops at the first fault.
struct DecodedStream {
  StreamHead head;
  std::vector<std::vector<uint16_t>> pictures;
  std::vector<StreamRect> rects;
  std::vector<std::vector<uint8_t>> chunkTypes;  // per frame, for `rvtool stream info`
};
StreamCheck DecodeDeltaStream(const uint8_t* data, size_t size, size_t maxPixels,
                              DecodedStream& out);
