// FLX animations: writing key frames and decoding every chunk kind with bounds checks.
#include "formats/flx_format.h"
#include "formats/byte_order.h"
#include "formats/delta_stream.h"

#include <algorithm>
#include <cstring>

namespace {

void PutChunk(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& data) {
  out.push_back(type);
  out.push_back(0);
  AppendLe32(out, uint32_t(kFlxChunkHead + data.size()));
  out.insert(out.end(), data.begin(), data.end());
}

// Runs that paint every pixel: no skips, at most 255 indices each.
std::vector<uint8_t> FullRuns(const FlxFrame& frame) {
  std::vector<uint8_t> runs;
  for (size_t i = 0; i < frame.size(); i += 255) {
    size_t n = std::min<size_t>(255, frame.size() - i);
    runs.push_back(0);
    runs.push_back(uint8_t(n));
    runs.insert(runs.end(), frame.begin() + long(i), frame.begin() + long(i + n));
  }
  return runs;
}

// Applies runs (skip, count, indices) from a start pixel, as a stream's delta pairs are. Without
// a frame (null) the runs are only checked.
FlxCheck ApplyRuns(const uint8_t* runs, size_t size, uint32_t start, const uint16_t* palette,
                   uint16_t* frame, size_t pixels) {
  switch (ApplyDeltaPairs(runs, size, start, frame, pixels, palette)) {
    case StreamCheck::Ok:
      return FlxCheck::Ok;
    case StreamCheck::PastPicture:
      return FlxCheck::PastFrame;
    default:
      return FlxCheck::BadRuns;
  }
}

// Checks the runs first and draws them only when all of them hold, so a bad chunk leaves the
// frame as it was.
FlxCheck CheckedRuns(const uint8_t* runs, size_t size, uint32_t start, const uint16_t* palette,
                     std::vector<uint16_t>& frame) {
  FlxCheck check = ApplyRuns(runs, size, start, palette, nullptr, frame.size());
  if (check == FlxCheck::Ok) ApplyRuns(runs, size, start, palette, frame.data(), frame.size());
  return check;
}

// The chunk at `at`: its type and its body, checked against the bytes left.
struct Chunk {
  uint8_t type = 0;
  const uint8_t* body = nullptr;
  size_t bodySize = 0, size = 0;
};

FlxCheck ReadChunkHead(const uint8_t* data, size_t size, size_t at, Chunk& c) {
  if (at > size || size - at < kFlxChunkHead) return FlxCheck::BadChunk;
  c.type = data[at];
  uint32_t chunk = ReadLe32(data + at + 2);
  if (chunk < kFlxChunkHead || chunk > size - at) return FlxCheck::BadChunk;
  c.body = data + at + kFlxChunkHead;
  c.bodySize = chunk - kFlxChunkHead;
  c.size = chunk;
  if (c.type != kFlxPalette && c.type != kFlxKey && c.type != kFlxDelta) return FlxCheck::BadChunk;
  return FlxCheck::Ok;
}

// One frame chunk (key or delta) drawn onto the frame with the palette; `scratch` holds a key
// frame's unpacked runs. The frame is untouched unless the whole chunk holds.
FlxCheck DrawFrameChunk(const Chunk& c, const uint16_t* palette, std::vector<uint16_t>& frame,
                        std::vector<uint8_t>& scratch) {
  if (c.type == kFlxKey) {
    if (c.bodySize < 8) return FlxCheck::BadChunk;
    uint32_t decodedSize = ReadLe32(c.body), start = ReadLe32(c.body + 4);
    int64_t n = UnpackFlxKey(c.body + 8, c.bodySize - 8, nullptr, SIZE_MAX);
    if (n < 0 || decodedSize != 8 + uint64_t(n)) return FlxCheck::BadRuns;
    scratch.resize(size_t(n));
    UnpackFlxKey(c.body + 8, c.bodySize - 8, scratch.data(), scratch.size());
    return CheckedRuns(scratch.data(), scratch.size(), start, palette, frame);
  }
  // A delta record ends where its chunk ends.
  if (c.bodySize < 4) return FlxCheck::BadChunk;
  return CheckedRuns(c.body + 4, c.bodySize - 4, ReadLe32(c.body), palette, frame);
}

FlxCheck ReadPalette(const Chunk& c, uint16_t* palette) {
  if (c.bodySize < kFlxPaletteBytes) return FlxCheck::BadChunk;
  for (int i = 0; i < 256; ++i) palette[i] = uint16_t(ReadLe16(c.body + 2 * i));
  return FlxCheck::Ok;
}

}  // namespace

std::vector<uint8_t> PackFlxKey(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < bytes.size();) {
    size_t n = 1;
    while (i + n < bytes.size() && n < 255 && bytes[i + n] == bytes[i]) ++n;
    if (n >= 4 || bytes[i] == kFlxEscape) {
      out.insert(out.end(), {kFlxEscape, bytes[i], uint8_t(n)});
    } else {
      out.insert(out.end(), bytes.begin() + long(i), bytes.begin() + long(i + n));
    }
    i += n;
  }
  return out;
}

int64_t UnpackFlxKey(const uint8_t* packed, size_t size, uint8_t* out, size_t capacity) {
  size_t written = 0;
  for (size_t i = 0; i < size;) {
    uint8_t b = packed[i];
    if (b != kFlxEscape) {
      // Literals up to the next escape, byte by byte: the spans are mostly short.
      if (written >= capacity) return -1;
      if (out) out[written] = b;
      ++written, ++i;
      continue;
    }
    if (size - i < 3) return -1;
    size_t n = packed[i + 2];
    if (n > capacity - written) return -1;
    if (out) {
      uint8_t value = packed[i + 1];
      for (size_t k = 0; k < n; ++k) out[written + k] = value;
    }
    written += n;
    i += 3;
  }
  return int64_t(written);
}

const char* FlxCheckText(FlxCheck check) {
  switch (check) {
    case FlxCheck::Ok:
      return "ok";
    case FlxCheck::ShortHead:
      return "shorter than its head";
    case FlxCheck::ZeroSize:
      return "width or height 0";
    case FlxCheck::TooLarge:
      return "larger than the screen";
    case FlxCheck::BadChunk:
      return "a chunk of unknown type or past the end";
    case FlxCheck::BadRuns:
      return "run data that end inside a run";
    case FlxCheck::PastFrame:
      return "runs past the frame";
    case FlxCheck::FrameCount:
      return "frame count does not match the frames";
  }
  return "?";
}

namespace {

std::vector<uint8_t> KeyChunkData(const FlxFrame& frame) {
  std::vector<uint8_t> runs = FullRuns(frame), data;
  AppendLe32(data, uint32_t(8 + runs.size()));
  AppendLe32(data, 0);
  std::vector<uint8_t> packed = PackFlxKey(runs);
  data.insert(data.end(), packed.begin(), packed.end());
  return data;
}

// The pixels that differ from the frame before, as skips and runs from pixel 0.
std::vector<uint8_t> DeltaChunkData(const FlxFrame& before, const FlxFrame& frame) {
  std::vector<uint8_t> data;
  AppendLe32(data, 0);
  size_t skip = 0;
  for (size_t i = 0; i < frame.size();) {
    if (frame[i] == before[i]) {
      ++skip, ++i;
      continue;
    }
    for (; skip > 255; skip -= 255) data.insert(data.end(), {255, 0});
    size_t n = 0;
    while (i + n < frame.size() && n < 255 && frame[i + n] != before[i + n]) ++n;
    data.push_back(uint8_t(skip));
    data.push_back(uint8_t(n));
    data.insert(data.end(), frame.begin() + long(i), frame.begin() + long(i + n));
    skip = 0;
    i += n;
  }
  return data;
}

}  // namespace

std::vector<uint8_t> WriteFlx(uint16_t width, uint16_t height, const uint16_t (&palette)[256],
                              const std::vector<FlxFrame>& frames, bool deltas) {
  std::vector<uint8_t> out(4, 0);
  out[0] = 'F', out[1] = 'L', out[2] = 'X';
  AppendLe16(out, uint32_t(frames.size()));
  AppendLe16(out, width);
  AppendLe16(out, height);
  out.resize(kFlxHead, 0);
  std::vector<uint8_t> colours;
  for (uint16_t c : palette) AppendLe16(colours, c);
  PutChunk(out, kFlxPalette, colours);
  for (size_t f = 0; f < frames.size(); ++f) {
    std::vector<uint8_t> key = KeyChunkData(frames[f]);
    // The first frame is always whole, so the loop back to the first chunk redraws everything.
    if (deltas && f > 0 && frames[f - 1].size() == frames[f].size()) {
      std::vector<uint8_t> delta = DeltaChunkData(frames[f - 1], frames[f]);
      if (delta.size() < key.size()) {
        PutChunk(out, kFlxDelta, delta);
        continue;
      }
    }
    PutChunk(out, kFlxKey, key);
  }
  return out;
}

FlxCheck DecodeFlx(const uint8_t* data, size_t size, std::vector<std::vector<uint16_t>>& frames) {
  frames.clear();
  if (size < kFlxHead) return FlxCheck::ShortHead;
  uint32_t count = ReadLe16(data + 4), width = ReadLe16(data + 6), height = ReadLe16(data + 8);
  if (width == 0 || height == 0) return FlxCheck::ZeroSize;
  if (width > kFlxMaxWidth || height > kFlxMaxHeight) return FlxCheck::TooLarge;
  uint16_t palette[256] = {};
  std::vector<uint16_t> frame(size_t(width) * height, 0);
  std::vector<uint8_t> scratch;
  for (size_t at = kFlxHead; at < size;) {
    Chunk c;
    FlxCheck check = ReadChunkHead(data, size, at, c);
    if (check == FlxCheck::Ok)
      check = c.type == kFlxPalette ? ReadPalette(c, palette)
                                    : DrawFrameChunk(c, palette, frame, scratch);
    if (check != FlxCheck::Ok) return check;
    if (c.type != kFlxPalette) frames.push_back(frame);
    at += c.size;
  }
  return frames.size() == count ? FlxCheck::Ok : FlxCheck::FrameCount;
}

bool OpenFlxAnimation(FlxAnimation& a, const uint8_t* data, size_t size) {
  a = FlxAnimation{};
  a.data = data;
  a.size = size;
  if (!data || size < kFlxHead) {
    a.check = FlxCheck::ShortHead;
    return false;
  }
  a.frameCount = uint16_t(ReadLe16(data + 4));
  a.width = uint16_t(ReadLe16(data + 6));
  a.height = uint16_t(ReadLe16(data + 8));
  if (a.width == 0 || a.height == 0 || a.frameCount == 0) {
    a.check = a.frameCount == 0 ? FlxCheck::FrameCount : FlxCheck::ZeroSize;
    return false;
  }
  if (a.width > kFlxMaxWidth || a.height > kFlxMaxHeight) {
    a.check = FlxCheck::TooLarge;
    return false;
  }
  a.frame.assign(size_t(a.width) * a.height, 0);
  a.stopped = false;
  return true;
}

bool StepFlxAnimation(FlxAnimation& a) {
  if (a.stopped) return false;
  if (a.at >= a.size) a.at = kFlxHead, a.framesShown = 0;  // the loop back to the first chunk
  Chunk c;
  FlxCheck check = ReadChunkHead(a.data, a.size, a.at, c);
  bool drew = false;
  if (check == FlxCheck::Ok && c.type == kFlxPalette) {
    // A palette goes with the frame chunk after it: both in one step.
    uint16_t palette[256];
    check = ReadPalette(c, palette);
    Chunk next;
    size_t after = a.at + c.size;
    if (check == FlxCheck::Ok && after < a.size) {
      check = ReadChunkHead(a.data, a.size, after, next);
      if (check == FlxCheck::Ok && next.type != kFlxPalette) {
        check = DrawFrameChunk(next, palette, a.frame, a.runs);
        drew = check == FlxCheck::Ok;
        c.size += next.size;
      }
    }
    if (check == FlxCheck::Ok) std::copy(palette, palette + 256, a.palette);
  } else if (check == FlxCheck::Ok) {
    check = DrawFrameChunk(c, a.palette, a.frame, a.runs);
    drew = check == FlxCheck::Ok;
  }
  if (check != FlxCheck::Ok) {
    // The last good frame stays; a chunk that cannot be read is never tried again.
    a.check = check;
    a.stopped = true;
    return false;
  }
  a.at += c.size;
  if (drew && ++a.framesShown >= a.frameCount) a.at = a.size;
  return drew;
}
