// Delta-frame streams: the checking reader and the writer.
#include "formats/delta_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "formats/byte_order.h"
#include "formats/flx_format.h"

namespace {

// The chunk at `at`: its type and its length counted from the type byte. For a plain record
// (type 1) the length is the record's first value, two bytes further on.
struct Chunk {
  uint8_t type = 0;
  size_t length = 0;
};

StreamCheck ReadChunk(const uint8_t* data, size_t size, size_t at, Chunk& chunk) {
  if (at >= size || size - at < kStreamChunkHead) return StreamCheck::EndedEarly;
  chunk.type = data[at];
  chunk.length = ReadLe32(data + at + 2);
  if (chunk.length == 0 || chunk.length > size - at) return StreamCheck::BadChunk;
  switch (chunk.type) {
    case kStreamColours:
      if (chunk.length < kStreamChunkHead + kStreamColourBytes) return StreamCheck::ShortColours;
      return StreamCheck::Ok;
    case kStreamRect:
      return chunk.length < kStreamChunkHead + 8 ? StreamCheck::BadChunk : StreamCheck::Ok;
    case kStreamPacked:
      return chunk.length < kStreamChunkHead + kDeltaRecordHead ? StreamCheck::ShortRecord
                                                                : StreamCheck::Ok;
    case kStreamPlain:
      return chunk.length < 2 + kDeltaRecordHead ? StreamCheck::ShortRecord : StreamCheck::Ok;
    default:
      return StreamCheck::BadChunk;
  }
}

int16_t ReadSigned16(const uint8_t* p) {
  return static_cast<int16_t>(ReadLe16(p));
}

// The colours of four indices (the bytes of `b`, lowest first) as the four pixels in memory:
// one store for four, since the stores, not the lookups, bound a byte-by-byte loop.
inline uint64_t FourColours(uint32_t b, const uint16_t* table) {
  static_assert(std::endian::native == std::endian::little, "the first pixel is the lowest");
  return uint64_t{table[b & 0xFF]} | uint64_t{table[(b >> 8) & 0xFF]} << 16 |
         uint64_t{table[(b >> 16) & 0xFF]} << 32 | uint64_t{table[b >> 24]} << 48;
}

// Eight indices (the bytes of w, lowest first) as their colours at `to`.
inline void EightColours(uint64_t w, const uint16_t* table, uint16_t* to) {
  uint64_t low = FourColours(uint32_t(w), table), high = FourColours(uint32_t(w >> 32), table);
  std::memcpy(to, &low, 8);
  std::memcpy(to + 4, &high, 8);
}

void LookUpColours(const uint8_t* from, size_t n, uint16_t* to, const uint16_t* table) {
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t w;
    std::memcpy(&w, from + k, 8);
    EightColours(w, table, to + k);
  }
  for (; k < n; ++k) to[k] = table[from[k]];
}

}  // namespace

const char* StreamCheckText(StreamCheck check) {
  switch (check) {
    case StreamCheck::Ok:
      return "ok";
    case StreamCheck::ShortHead:
      return "shorter than its 20-byte head";
    case StreamCheck::ZeroSize:
      return "width or height 0";
    case StreamCheck::TooLarge:
      return "width x height beyond the frame picture";
    case StreamCheck::BadChunk:
      return "a chunk of unknown type, of length 0 or past the end";
    case StreamCheck::ShortColours:
      return "a colour chunk shorter than 512 bytes";
    case StreamCheck::BadRect:
      return "a frame rectangle outside the picture";
    case StreamCheck::ShortRecord:
      return "a delta record shorter than its head";
    case StreamCheck::PastPicture:
      return "skips and counts past the picture";
    case StreamCheck::BadPacking:
      return "packed runs that do not give the unpacked size";
    case StreamCheck::EndedEarly:
      return "the data end before the frame count";
  }
  return "?";
}

StreamCheck ReadStreamHead(const uint8_t* data, size_t size, size_t maxPixels, StreamHead& head) {
  head = StreamHead{};
  if (!data || size < kStreamHead) return StreamCheck::ShortHead;
  head.frameCount = static_cast<uint16_t>(ReadLe16(data + 4));
  head.width = static_cast<uint16_t>(ReadLe16(data + 6));
  head.height = static_cast<uint16_t>(ReadLe16(data + 8));
  head.mode = data[13];
  if (head.width == 0 || head.height == 0) return StreamCheck::ZeroSize;
  if (head.Pixels() > maxPixels) return StreamCheck::TooLarge;
  return StreamCheck::Ok;
}

int64_t UnpackDeltaRecord(const uint8_t* packed, size_t packedSize, uint8_t* target,
                          size_t capacity, StreamCheck* check) {
  StreamCheck ignored;
  StreamCheck& result = check ? *check : ignored;
  result = StreamCheck::ShortRecord;
  if (!packed || packedSize < kDeltaRecordHead) return -1;
  uint32_t unpacked = ReadLe32(packed);
  if (unpacked < kDeltaRecordHead) return -1;
  result = StreamCheck::BadPacking;
  if (unpacked > capacity || !target) return -1;
  std::memcpy(target, packed, kDeltaRecordHead);
  size_t body = unpacked - kDeltaRecordHead;
  int64_t written = UnpackFlxKey(packed + kDeltaRecordHead, packedSize - kDeltaRecordHead,
                                 target + kDeltaRecordHead, body);
  if (written != int64_t(body)) return -1;
  result = StreamCheck::Ok;
  return unpacked;
}

StreamCheck ApplyDeltaPairs(const uint8_t* pairs, size_t size, size_t start, uint16_t* pixels,
                            size_t pixelCount, const uint16_t* colourTable) {
  size_t pixel = start;
  if (pixel > pixelCount) return StreamCheck::PastPicture;
  for (size_t i = 0; i < size;) {
    if (size - i < 2) return StreamCheck::BadPacking;  // a skip without its count
    pixel += pairs[i];
    size_t count = pairs[i + 1];
    i += 2;
    if (count > size - i) return StreamCheck::BadPacking;
    if (pixel > pixelCount || count > pixelCount - pixel) return StreamCheck::PastPicture;
    // Without a picture the pairs are only checked.
    if (pixels) LookUpColours(pairs + i, count, pixels + pixel, colourTable);
    pixel += count;
    i += count;
  }
  return StreamCheck::Ok;
}

StreamCheck ApplyDeltaRecord(const uint8_t* record, size_t size, uint16_t* pixels,
                             size_t pixelCount, const uint16_t* colourTable) {
  if (!record || size < kDeltaRecordHead) return StreamCheck::ShortRecord;
  size_t recorded = ReadLe32(record);
  if (recorded < kDeltaRecordHead) return StreamCheck::ShortRecord;
  size_t end = std::min(recorded, size);
  return ApplyDeltaPairs(record + kDeltaRecordHead, end - kDeltaRecordHead, ReadLe32(record + 4),
                         pixels, pixelCount, colourTable);
}

namespace {

// The unpacked bytes of a packed record's body, read from the packed bytes as they are needed.
struct PackedBytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  size_t runLeft = 0;  // bytes still to come from the run read last
  uint8_t runValue = 0;

  // The next run, when the packed bytes hold one at `at`; false when they end inside its head.
  bool StartRun() {
    if (size - at < 3) return false;
    runValue = data[at + 1];
    runLeft = data[at + 2];
    at += 3;
    return true;
  }
  bool Next(uint8_t& b) {
    while (runLeft == 0) {
      if (at >= size) return false;
      if (data[at] != kDeltaEscape) {
        b = data[at++];
        return true;
      }
      if (!StartRun()) return false;
    }
    --runLeft;
    b = runValue;
    return true;
  }
  // Whether nothing but empty runs is left: more would overrun the unpacked size.
  bool Spent() {
    if (runLeft) return false;
    for (; at < size; at += 3)
      if (data[at] != kDeltaEscape || size - at < 3 || data[at + 2] != 0) return false;
    return true;
  }
};

// The first byte of w (in memory order) that is an escape, or 8 when none is.
int FirstEscape(uint64_t w) {
  uint64_t x = ~w;  // escapes become zero bytes; the lowest one flagged is exact
  uint64_t zero = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  return zero ? __builtin_ctzll(zero) >> 3 : 8;
}

// The literals at `from` before the first escape, from n on, at most `limit`.
size_t LiteralSpan(const uint8_t* from, size_t n, size_t limit) {
  for (; n + 8 <= limit; n += 8) {
    uint64_t w;
    std::memcpy(&w, from + n, 8);
    int escape = FirstEscape(w);
    if (escape < 8) return n + size_t(escape);
  }
  while (n < limit && from[n] != kDeltaEscape) ++n;
  return n;
}

// `count` pixels from the packed bytes as their colours: a run fills its colour, a span of
// literals is looked up in one go.
bool TakePixels(PackedBytes& in, size_t count, uint16_t* to, const uint16_t* colourTable) {
  size_t k = 0;
  while (k < count) {
    if (in.runLeft) {
      size_t n = std::min(in.runLeft, count - k);
      std::fill_n(to + k, n, colourTable[in.runValue]);
      k += n;
      in.runLeft -= n;
      continue;
    }
    if (in.at >= in.size) return false;
    if (in.data[in.at] == kDeltaEscape) {
      if (!in.StartRun()) return false;
      continue;
    }
    // A literal span, up to the next escape within the count and the data. Its first eight
    // bytes are looked up at once whatever they are: what the bytes from an escape on wrote lies
    // within the count and is written again further on. A longer span is found first and then
    // looked up, so that the lookups do not wait on the search.
    const uint8_t* from = in.data + in.at;
    size_t limit = std::min(count - k, in.size - in.at), n = 0;
    if (limit >= 16) {
      uint64_t w[2];
      std::memcpy(w, from, 16);
      EightColours(w[0], colourTable, to + k);
      EightColours(w[1], colourTable, to + k + 8);
      n = size_t(FirstEscape(w[0]));  // at least 1: the first byte is a literal
      if (n == 8) n += size_t(FirstEscape(w[1]));
    } else if (limit >= 8) {
      uint64_t w;
      std::memcpy(&w, from, 8);
      EightColours(w, colourTable, to + k);
      n = size_t(FirstEscape(w));  // at least 1: the first byte is a literal
    } else {
      n = LiteralSpan(from, 1, limit);
      LookUpColours(from, n, to + k, colourTable);
    }
    k += n;
    in.at += n;
  }
  return true;
}

// The record applied from its packed bytes; false at the first thing amiss (the two passes then
// tell what).
bool ApplyPackedInOnePass(const uint8_t* packed, size_t packedSize, size_t capacity,
                          uint16_t* pixels, size_t pixelCount, const uint16_t* colourTable) {
  if (!packed || packedSize < kDeltaRecordHead) return false;
  uint32_t unpacked = ReadLe32(packed);
  if (unpacked < kDeltaRecordHead || unpacked > capacity) return false;
  size_t body = unpacked - kDeltaRecordHead;
  size_t pixel = ReadLe32(packed + 4);
  if (pixel > pixelCount) return false;
  PackedBytes in{packed + kDeltaRecordHead, packedSize - kDeltaRecordHead};
  for (size_t read = 0; read < body;) {
    uint8_t skip, count;
    if (body - read < 2 || !in.Next(skip) || !in.Next(count)) return false;
    read += 2;
    pixel += skip;
    if (count > body - read || pixel > pixelCount || count > pixelCount - pixel) return false;
    if (count && !TakePixels(in, count, pixels + pixel, colourTable)) return false;
    pixel += count;
    read += count;
  }
  return in.Spent();
}

}  // namespace

StreamCheck ApplyPackedDeltaRecord(const uint8_t* packed, size_t packedSize, size_t capacity,
                                   uint16_t* pixels, size_t pixelCount, const uint16_t* colourTable,
                                   std::vector<uint8_t>& scratch) {
  if (ApplyPackedInOnePass(packed, packedSize, capacity, pixels, pixelCount, colourTable))
    return StreamCheck::Ok;
  // A damaged record: the two passes give the fault.
  if (!packed || packedSize < kDeltaRecordHead) return StreamCheck::ShortRecord;
  uint32_t unpacked = ReadLe32(packed);
  if (unpacked > capacity) return StreamCheck::BadPacking;
  if (scratch.size() < unpacked) scratch.resize(unpacked);
  StreamCheck check;
  if (UnpackDeltaRecord(packed, packedSize, scratch.data(), unpacked, &check) < 0) return check;
  return ApplyDeltaRecord(scratch.data(), unpacked, pixels, pixelCount, colourTable);
}

size_t UnpackLimit(const StreamHead& head) {
  // A pair for every pixel and its index: more than any sensible record needs.
  return kDeltaRecordHead + 3 * head.Pixels() + 512;
}

StreamCheck ReadStreamFrame(const uint8_t* data, size_t size, const StreamHead& head,
                            StreamCursor& cursor, uint16_t* pixels,
                            std::vector<uint8_t>* chunkTypes) {
  if (chunkTypes) chunkTypes->clear();
  for (;;) {
    size_t at = cursor.position;
    Chunk chunk;
    StreamCheck check = ReadChunk(data, size, at, chunk);
    if (check != StreamCheck::Ok) return check;
    if (chunkTypes) chunkTypes->push_back(chunk.type);
    const uint8_t* body = data + at + kStreamChunkHead;
    switch (chunk.type) {
      case kStreamColours:
        for (int i = 0; i < 256; ++i)
          cursor.colours[i] = static_cast<uint16_t>(ReadLe16(body + 2 * i));
        break;
      case kStreamRect: {
        StreamRect r{ReadSigned16(body), ReadSigned16(body + 2), ReadSigned16(body + 4),
                     ReadSigned16(body + 6)};
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > head.width ||
            r.y + r.height > head.height)
          return StreamCheck::BadRect;
        cursor.rect = r;
        break;
      }
      case kStreamPacked: {
        check = ApplyPackedDeltaRecord(body, chunk.length - kStreamChunkHead, UnpackLimit(head),
                                       pixels, head.Pixels(), cursor.colours, cursor.scratch);
        if (check != StreamCheck::Ok) return check;
        cursor.position = at + chunk.length;
        return StreamCheck::Ok;
      }
      case kStreamPlain:
        // The record's first value is also the chunk's length from the type byte: the record
        // is applied up to the chunk's end, two bytes short of its recorded size.
        check = ApplyDeltaRecord(data + at + 2, chunk.length - 2, pixels, head.Pixels(),
                                 cursor.colours);
        if (check != StreamCheck::Ok) return check;
        cursor.position = at + chunk.length;
        return StreamCheck::Ok;
    }
    cursor.position = at + chunk.length;
  }
}

// --- The writer ---------------------------------------------------------------------------

namespace {

void PutChunk(std::vector<uint8_t>& out, uint8_t type, const std::vector<uint8_t>& body) {
  out.push_back(type);
  out.push_back(0);
  AppendLe32(out, uint32_t(kStreamChunkHead + body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// The pixels of `next` that differ from `shown` as a plain record: pairs of a skip (runs of
// (255, 0) for longer ones) and a count of at most 255 indices.
std::vector<uint8_t> DeltaRecord(const std::vector<uint16_t>& shown,
                                 const std::vector<uint16_t>& wanted,
                                 const std::vector<uint8_t>& indices, bool complete) {
  size_t n = wanted.size();
  auto changed = [&](size_t i) { return complete || shown[i] != wanted[i]; };
  size_t start = 0;
  while (start < n && !changed(start)) ++start;
  if (start == n) start = 0;
  std::vector<uint8_t> record;
  AppendLe32(record, 0);
  AppendLe32(record, uint32_t(start));
  size_t pixel = start;
  for (;;) {
    size_t next = pixel;
    while (next < n && !changed(next)) ++next;
    if (next == n) break;
    size_t skip = next - pixel;
    for (; skip > 255; skip -= 255) record.insert(record.end(), {255, 0});
    size_t count = 0;
    // A run takes in gaps of one unchanged pixel: cheaper than a new pair.
    while (count < 255 && next + count < n &&
           (changed(next + count) ||
            (next + count + 1 < n && changed(next + count + 1) && count + 1 < 255)))
      ++count;
    record.push_back(uint8_t(skip));
    record.push_back(uint8_t(count));
    record.insert(record.end(), indices.begin() + long(next), indices.begin() + long(next + count));
    pixel = next + count;
  }
  uint32_t length = uint32_t(record.size());
  record[0] = uint8_t(length), record[1] = uint8_t(length >> 8);
  record[2] = uint8_t(length >> 16), record[3] = uint8_t(length >> 24);
  return record;
}

}  // namespace

std::vector<uint8_t> PackDeltaRecord(const std::vector<uint8_t>& record) {
  std::vector<uint8_t> body(record.begin() + kDeltaRecordHead, record.end());
  std::vector<uint8_t> packed(record.begin(), record.begin() + kDeltaRecordHead);
  std::vector<uint8_t> runs = PackFlxKey(body);
  packed.insert(packed.end(), runs.begin(), runs.end());
  return packed;
}

std::vector<uint8_t> WriteDeltaStream(uint16_t width, uint16_t height, uint8_t mode,
                                      const std::vector<DeltaStreamFrame>& frames) {
  std::vector<uint8_t> out(4, 0);
  out[0] = 'F', out[1] = 'L', out[2] = 'X';
  AppendLe16(out, uint32_t(frames.size()));
  AppendLe16(out, width);
  AppendLe16(out, height);
  out.resize(kStreamHead, 0);
  out[13] = mode;
  const size_t n = size_t{width} * height;
  std::vector<uint16_t> shown(n, 0);
  const std::array<uint16_t, 256>* table = nullptr;
  for (size_t f = 0; f < frames.size(); ++f) {
    const DeltaStreamFrame& frame = frames[f];
    if (!table || *table != frame.colours) {
      std::vector<uint8_t> body;
      for (uint16_t c : frame.colours) AppendLe16(body, c);
      PutChunk(out, kStreamColours, body);
    }
    table = &frame.colours;
    // The rectangle of the visible pixels (a frame with none keeps one pixel).
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (frame.colours[frame.indices[size_t(y) * width + x]] != 0) {
          left = std::min(left, x), right = std::max(right, x + 1);
          top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    if (right <= left) left = top = 0, right = bottom = 1;
    std::vector<uint8_t> rect;
    for (int v : {left, top, right - left, bottom - top}) AppendLe16(rect, uint32_t(v));
    PutChunk(out, kStreamRect, rect);
    // The frame picture as the player will hold it, and its indices.
    std::vector<uint8_t> indices(n, 0);
    if (mode == kStreamFromCorner) {
      for (int y = top; y < bottom; ++y)
        std::copy_n(frame.indices.begin() + long(size_t(y) * width + left), right - left,
                    indices.begin() + long(size_t(y - top) * width));
    } else {
      indices = frame.indices;
    }
    std::vector<uint16_t> next(n);
    for (size_t i = 0; i < n; ++i) next[i] = frame.colours[indices[i]];
    std::vector<uint8_t> record = DeltaRecord(shown, next, indices, f == 0);
    std::vector<uint8_t> packed = PackDeltaRecord(record);
    if (kStreamChunkHead + packed.size() < 2 + record.size()) {
      PutChunk(out, kStreamPacked, packed);
    } else {
      // A plain record's first value counts from the chunk's type byte.
      uint32_t length = uint32_t(2 + record.size());
      out.push_back(kStreamPlain);
      out.push_back(0);
      AppendLe32(out, length);
      out.insert(out.end(), record.begin() + 4, record.end());
    }
    shown = next;
  }
  // Whoever reads a plain record to its recorded size meets a harmless (0, 0) pair here.
  out.insert(out.end(), {0, 0});
  return out;
}

StreamCheck DecodeDeltaStream(const uint8_t* data, size_t size, size_t maxPixels,
                              DecodedStream& out) {
  out = DecodedStream{};
  StreamCheck check = ReadStreamHead(data, size, maxPixels, out.head);
  if (check != StreamCheck::Ok) return check;
  StreamCursor cursor;
  std::vector<uint16_t> picture(out.head.Pixels(), 0);
  for (int f = 0; f < out.head.frameCount; ++f) {
    std::vector<uint8_t> types;
    check = ReadStreamFrame(data, size, out.head, cursor, picture.data(), &types);
    if (check != StreamCheck::Ok) return check;
    out.pictures.push_back(picture);
    out.rects.push_back(cursor.rect);
    out.chunkTypes.push_back(std::move(types));
  }
  return StreamCheck::Ok;
}
