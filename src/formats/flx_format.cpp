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

// Applies runs (skip, count, indices) from a start pixel, as a stream's delta pairs are.
FlxCheck ApplyRuns(const uint8_t* runs, size_t size, uint32_t start, const uint16_t* palette,
                   std::vector<uint16_t>& frame) {
  switch (ApplyDeltaPairs(runs, size, start, frame.data(), frame.size(), palette)) {
    case StreamCheck::Ok:
      return FlxCheck::Ok;
    case StreamCheck::PastPicture:
      return FlxCheck::PastFrame;
    default:
      return FlxCheck::BadRuns;
  }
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

std::vector<uint8_t> WriteFlx(uint16_t width, uint16_t height, const uint16_t (&palette)[256],
                              const std::vector<FlxFrame>& frames) {
  std::vector<uint8_t> out(4, 0);
  out[0] = 'F', out[1] = 'L', out[2] = 'X';
  AppendLe16(out, uint32_t(frames.size()));
  AppendLe16(out, width);
  AppendLe16(out, height);
  out.resize(kFlxHead, 0);
  std::vector<uint8_t> colours;
  for (uint16_t c : palette) AppendLe16(colours, c);
  PutChunk(out, kFlxPalette, colours);
  for (const FlxFrame& frame : frames) {
    std::vector<uint8_t> runs = FullRuns(frame), data;
    AppendLe32(data, uint32_t(8 + runs.size()));
    AppendLe32(data, 0);
    std::vector<uint8_t> packed = PackFlxKey(runs);
    data.insert(data.end(), packed.begin(), packed.end());
    PutChunk(out, kFlxKey, data);
  }
  return out;
}

FlxCheck DecodeFlx(const uint8_t* data, size_t size, std::vector<std::vector<uint16_t>>& frames) {
  frames.clear();
  if (size < kFlxHead) return FlxCheck::ShortHead;
  uint32_t count = ReadLe16(data + 4), width = ReadLe16(data + 6), height = ReadLe16(data + 8);
  if (width == 0 || height == 0) return FlxCheck::ZeroSize;
  uint16_t palette[256] = {};
  std::vector<uint16_t> frame(size_t(width) * height, 0);
  for (size_t at = kFlxHead; at < size;) {
    if (at + kFlxChunkHead > size) return FlxCheck::BadChunk;
    uint8_t type = data[at];
    uint32_t chunk = ReadLe32(data + at + 2);
    if (chunk < kFlxChunkHead || chunk > size - at) return FlxCheck::BadChunk;
    const uint8_t* body = data + at + kFlxChunkHead;
    size_t bodySize = chunk - kFlxChunkHead;
    if (type == kFlxPalette) {
      if (bodySize < kFlxPaletteBytes) return FlxCheck::BadChunk;
      for (int i = 0; i < 256; ++i) palette[i] = uint16_t(ReadLe16(body + 2 * i));
    } else if (type == kFlxKey) {
      if (bodySize < 8) return FlxCheck::BadChunk;
      uint32_t decodedSize = ReadLe32(body), start = ReadLe32(body + 4);
      int64_t n = UnpackFlxKey(body + 8, bodySize - 8, nullptr, SIZE_MAX);
      if (n < 0) return FlxCheck::BadRuns;
      std::vector<uint8_t> runs(size_t(n), 0);
      UnpackFlxKey(body + 8, bodySize - 8, runs.data(), runs.size());
      if (decodedSize != 8 + runs.size()) return FlxCheck::BadRuns;
      FlxCheck check = ApplyRuns(runs.data(), runs.size(), start, palette, frame);
      if (check != FlxCheck::Ok) return check;
      frames.push_back(frame);
    } else if (type == kFlxDelta) {
      if (bodySize < 4) return FlxCheck::BadChunk;
      FlxCheck check = ApplyRuns(body + 4, bodySize - 4, ReadLe32(body), palette, frame);
      if (check != FlxCheck::Ok) return check;
      frames.push_back(frame);
    } else {
      return FlxCheck::BadChunk;
    }
    at += chunk;
  }
  return frames.size() == count ? FlxCheck::Ok : FlxCheck::FrameCount;
}
