// Delta-frame streams: the two decoders on small hand-made records, the reader's refusals of
// damaged streams, and what the writer packs the reader plays back pixel for pixel.
#include "formats/delta_stream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "formats/byte_order.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint16_t kUntouched = 0xAAAA;

// Index i has colour 0x100 + i, except index 0, whose colour is 0.
std::array<uint16_t, 256> Table() {
  std::array<uint16_t, 256> t{};
  for (int i = 1; i < 256; ++i) t[size_t(i)] = uint16_t(0x100 + i);
  return t;
}

// A plain record: its size, its start, then the pairs and indices.
Bytes Record(uint32_t start, const Bytes& pairs) {
  Bytes r;
  AppendLe32(r, uint32_t(kDeltaRecordHead + pairs.size()));
  AppendLe32(r, start);
  r.insert(r.end(), pairs.begin(), pairs.end());
  return r;
}

void Chunk(Bytes& out, uint8_t type, const Bytes& body) {
  out.push_back(type);
  out.push_back(0);
  AppendLe32(out, uint32_t(kStreamChunkHead + body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// A type-1 chunk: the record's size is the chunk's length from the type byte.
void Plain(Bytes& out, uint32_t start, const Bytes& pairs) {
  out.push_back(kStreamPlain);
  out.push_back(0);
  Bytes r = Record(start, pairs);
  uint32_t length = uint32_t(2 + r.size());
  r[0] = uint8_t(length), r[1] = uint8_t(length >> 8), r[2] = r[3] = 0;
  out.insert(out.end(), r.begin(), r.end());
}

Bytes Head(uint16_t frames, uint16_t w, uint16_t h, uint8_t mode = 0) {
  Bytes b(4, 0);
  AppendLe16(b, frames);
  AppendLe16(b, w);
  AppendLe16(b, h);
  b.resize(kStreamHead, 0);
  b[13] = mode;
  return b;
}

Bytes ColourBody() {
  Bytes b;
  for (uint16_t c : Table()) AppendLe16(b, c);
  return b;
}

Bytes RectBody(int x, int y, int w, int h) {
  Bytes b;
  for (int v : {x, y, w, h}) AppendLe16(b, uint32_t(uint16_t(v)));
  return b;
}

TEST(DeltaRecord, AppliesHandMadeRecords) {
  // A 300 x 2 picture, so that skips can run across the row end.
  constexpr size_t kPixels = 600;
  struct Case {
    const char* what;
    Bytes record;
    bool packed;
    std::vector<std::pair<size_t, uint16_t>> changed;  // every other pixel stays untouched
  };
  const Case cases[] = {
      {"(255, 0) pairs only skip", Record(0, {255, 0, 255, 0}), false, {}},
      {"a skip runs on across the row end",
       Record(0, {255, 0, 43, 4, 1, 2, 3, 4}),
       false,
       {{298, 0x101}, {299, 0x102}, {300, 0x103}, {301, 0x104}}},
      {"index 0 writes colour 0", Record(0, {0, 2, 0, 5}), false, {{0, 0}, {1, 0x105}}},
      {"the start offset", Record(310, {0, 1, 7, 2, 1, 8}), false, {{310, 0x107}, {313, 0x108}}},
      {"a packed run and literals",
       // Unpacked: (0, 6, 9 9 9 9 9, 0xFF) then (1, 1, 3); the 0xFF index is itself escaped.
       [] {
         Bytes r;
         AppendLe32(r, 8 + 11);
         AppendLe32(r, 20);
         r.insert(r.end(), {0, 6, kDeltaEscape, 9, 5, kDeltaEscape, 0xFF, 1, 1, 1, 3});
         return r;
       }(),
       true,
       {{20, 0x109}, {21, 0x109}, {22, 0x109}, {23, 0x109}, {24, 0x109}, {25, 0x1FF}, {27, 0x103}}},
  };
  const std::array<uint16_t, 256> table = Table();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> pixels(kPixels, kUntouched);
    Bytes record = c.record;
    if (c.packed) {
      Bytes unpacked(64, 0xEE);
      StreamCheck check;
      int64_t n =
          UnpackDeltaRecord(record.data(), record.size(), unpacked.data(), unpacked.size(), &check);
      ASSERT_EQ(check, StreamCheck::Ok);
      ASSERT_EQ(n, 8 + 11);
      EXPECT_EQ(unpacked[n], 0xEE) << "nothing written past the unpacked size";
      record.assign(unpacked.begin(), unpacked.begin() + n);
    }
    ASSERT_EQ(ApplyDeltaRecord(record.data(), record.size(), pixels.data(), kPixels, table.data()),
              StreamCheck::Ok);
    std::vector<uint16_t> expected(kPixels, kUntouched);
    for (auto [at, colour] : c.changed) expected[at] = colour;
    EXPECT_EQ(pixels, expected);
  }
}

// The one-pass reader of packed records against unpacking first and applying after: the same
// answer for sound and damaged records, and on Ok the same pixels. Its eight-at-a-time path meets
// escapes at every place in the eight, runs that run on into the next pair's head, and counts
// that end inside a run.
TEST(DeltaRecord, OnePassAnswersAsTwoPasses) {
  constexpr size_t kPixels = 700;
  auto packed = [](uint32_t start, const Bytes& pairs) {
    return PackDeltaRecord(Record(start, pairs));
  };
  uint32_t seed = 5;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 16; };
  // Pairs whose indices mix literals with runs of every length, index 0xFF among them.
  auto mixed = [&](size_t pairs) {
    Bytes b;
    for (size_t p = 0; p < pairs; ++p) {
      uint8_t count = uint8_t(1 + next() % 60);
      b.push_back(uint8_t(next() % 3 == 0 ? 0 : next() % 9));
      b.push_back(count);
      for (size_t k = 0; k < count;) {
        uint8_t v = uint8_t(next() % 4 == 0 ? 0xFF : next() % 256);
        for (size_t run = next() % 2 ? 1 : 1 + next() % 12; run && k < count; --run, ++k)
          b.push_back(v);
      }
    }
    return b;
  };
  auto raw = [](std::initializer_list<uint8_t> body, uint32_t unpacked, uint32_t start = 0) {
    Bytes r;
    AppendLe32(r, unpacked);
    AppendLe32(r, start);
    r.insert(r.end(), body);
    return r;
  };
  struct Case {
    const char* what;
    Bytes record;
    StreamCheck expected;
  };
  Bytes sound = packed(3, mixed(10));
  Bytes ends = {255, 0, 255, 0, 10, 180};
  ends.resize(ends.size() + 180, 0xFF);
  Bytes toEnd = packed(0, ends);
  Bytes cutShort(sound.begin(), sound.end() - 1), extra = sound;
  extra.push_back(7);
  Bytes emptyRunAfter = sound;
  emptyRunAfter.insert(emptyRunAfter.end(), {kDeltaEscape, 4, 0});
  const Case cases[] = {
      {"mixed literals and runs", sound, StreamCheck::Ok},
      {"(255, 0) skips, then a run of 0xFF to the picture's end", toEnd, StreamCheck::Ok},
      {"a run on into the next pair's head", raw({0, 4, kDeltaEscape, 0, 5, 2, 9, 9}, 8 + 10),
       StreamCheck::Ok},
      {"an empty run after the end", emptyRunAfter, StreamCheck::Ok},
      {"the data end inside a literal span", cutShort, StreamCheck::BadPacking},
      {"a literal past the unpacked size", extra, StreamCheck::BadPacking},
      {"a run past the unpacked size", raw({0, 2, kDeltaEscape, 3, 5}, 8 + 4),
       StreamCheck::BadPacking},
      {"an escape without its count", raw({0, 2, 1, kDeltaEscape, 3}, 8 + 4),
       StreamCheck::BadPacking},
      {"a skip without its count", raw({0, 1, 5, 3}, 8 + 4), StreamCheck::BadPacking},
      {"a count past the record", raw({0, 9, 1, 2}, 8 + 4), StreamCheck::BadPacking},
      {"a count past the picture",
       raw({kDeltaEscape, 255, 1, 0, kDeltaEscape, 255, 1, 0, 200, 9, kDeltaEscape, 1, 9}, 8 + 15),
       StreamCheck::PastPicture},
      {"a start past the picture", raw({0, 1, 5}, 8 + 3, 701), StreamCheck::PastPicture},
      {"an unpacked size below its head", raw({0, 1, 5}, 7), StreamCheck::ShortRecord},
      {"a record shorter than its head", Bytes{11, 0, 0, 0, 0}, StreamCheck::ShortRecord},
      {"an unpacked size beyond the limit", raw({0, 1, 5}, 1u << 30), StreamCheck::BadPacking},
  };
  const std::array<uint16_t, 256> table = Table();
  StreamHead head;
  head.width = 70, head.height = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint16_t> once(kPixels, kUntouched), twice(kPixels, kUntouched);
    Bytes scratch, unpacked(UnpackLimit(head));
    EXPECT_EQ(ApplyPackedDeltaRecord(c.record.data(), c.record.size(), UnpackLimit(head),
                                     once.data(), kPixels, table.data(), scratch),
              c.expected);
    StreamCheck check;
    int64_t n = UnpackDeltaRecord(c.record.data(), c.record.size(), unpacked.data(),
                                  unpacked.size(), &check);
    if (n >= 0)
      check = ApplyDeltaRecord(unpacked.data(), size_t(n), twice.data(), kPixels, table.data());
    EXPECT_EQ(check, c.expected);
    if (c.expected == StreamCheck::Ok) {
      EXPECT_EQ(once, twice);
    }
  }
}

// The record of a type-1 chunk ends with the chunk, two bytes before its recorded size: what
// follows is the next chunk, not more pairs.
TEST(DeltaRecord, PlainChunkReadAsRecorded) {
  Bytes s = Head(2, 10, 2);
  Chunk(s, kStreamColours, ColourBody());
  Chunk(s, kStreamRect, RectBody(0, 0, 10, 2));
  Plain(s, 4, {1, 2, 7, 8});
  size_t second = s.size();
  Chunk(s, kStreamRect, RectBody(2, 0, 3, 1));  // read as a pair this would be (3, 0)
  Plain(s, 0, {0, 1, 9});
  StreamHead head;
  ASSERT_EQ(ReadStreamHead(s.data(), s.size(), 20, head), StreamCheck::Ok);
  StreamCursor cursor;
  std::vector<uint16_t> pixels(20, kUntouched);
  ASSERT_EQ(ReadStreamFrame(s.data(), s.size(), head, cursor, pixels.data()), StreamCheck::Ok);
  EXPECT_EQ(cursor.position, second);
  std::vector<uint16_t> expected(20, kUntouched);
  expected[5] = 0x107, expected[6] = 0x108;
  EXPECT_EQ(pixels, expected);
  ASSERT_EQ(ReadStreamFrame(s.data(), s.size(), head, cursor, pixels.data()), StreamCheck::Ok);
  expected[0] = 0x109;
  EXPECT_EQ(pixels, expected);
  EXPECT_EQ(cursor.rect.x, 2);
  EXPECT_EQ(cursor.position, s.size());
}

// A stream of two frames of 8 x 4 with one packed record, and the damage of every kind the
// reader refuses: the head at once, the frames at the first bad chunk.
TEST(DeltaStream, RefusesDamagedStreams) {
  struct Layout {
    Bytes bytes;
    size_t colours, rect, first, second;
  };
  auto make = [] {
    Layout l;
    l.bytes = Head(2, 8, 4);
    l.colours = l.bytes.size();
    Chunk(l.bytes, kStreamColours, ColourBody());
    l.rect = l.bytes.size();
    Chunk(l.bytes, kStreamRect, RectBody(1, 1, 6, 2));
    l.first = l.bytes.size();
    Bytes packed;
    AppendLe32(packed, 8 + 2 + 32);
    AppendLe32(packed, 0);
    packed.insert(packed.end(), {0, 32, kDeltaEscape, 3, 32});
    Chunk(l.bytes, kStreamPacked, packed);
    l.second = l.bytes.size();
    Plain(l.bytes, 9, {0, 2, 4, 5});
    l.bytes.insert(l.bytes.end(), {0, 0});
    return l;
  };
  auto set32 = [](Bytes& b, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(v >> (8 * k));
  };
  struct Case {
    const char* what;
    std::function<void(Layout&)> damage;
    StreamCheck expected;
    size_t goodFrames;  // frames read before the fault
  };
  const Case cases[] = {
      {"intact", [](Layout&) {}, StreamCheck::Ok, 2},
      {"head of 19 bytes", [](Layout& l) { l.bytes.resize(19); }, StreamCheck::ShortHead, 0},
      {"width 0", [](Layout& l) { l.bytes[6] = l.bytes[7] = 0; }, StreamCheck::ZeroSize, 0},
      {"height 0", [](Layout& l) { l.bytes[8] = l.bytes[9] = 0; }, StreamCheck::ZeroSize, 0},
      {"beyond the film buffer", [](Layout& l) { l.bytes[7] = l.bytes[9] = 0x7F; },
       StreamCheck::TooLarge, 0},
      {"chunk length 0", [&](Layout& l) { set32(l.bytes, l.rect + 2, 0); }, StreamCheck::BadChunk,
       0},
      {"chunk past the end", [&](Layout& l) { set32(l.bytes, l.second + 2, 5000); },
       StreamCheck::BadChunk, 1},
      {"colours shorter than 512 bytes", [&](Layout& l) { set32(l.bytes, l.colours + 2, 6 + 510); },
       StreamCheck::ShortColours, 0},
      {"unknown chunk type", [](Layout& l) { l.bytes[l.second] = 7; }, StreamCheck::BadChunk, 1},
      {"rectangle outside the picture", [](Layout& l) { l.bytes[l.rect + 6] = 3; },
       StreamCheck::BadRect, 0},
      {"negative rectangle", [](Layout& l) { l.bytes[l.rect + 11] = 0xFF; }, StreamCheck::BadRect,
       0},
      {"record shorter than 8 bytes", [&](Layout& l) { set32(l.bytes, l.second + 2, 2 + 6); },
       StreamCheck::ShortRecord, 1},
      {"start past the picture", [&](Layout& l) { set32(l.bytes, l.second + 6, 33); },
       StreamCheck::PastPicture, 1},
      {"count past the picture", [](Layout& l) { l.bytes[l.second + 10] = 30; },
       StreamCheck::PastPicture, 1},
      {"a run past the unpacked size",
       [&](Layout& l) { set32(l.bytes, l.first + kStreamChunkHead, 8 + 2 + 31); },
       StreamCheck::BadPacking, 0},
      {"packed data that end first",
       [&](Layout& l) { set32(l.bytes, l.first + kStreamChunkHead, 8 + 2 + 33); },
       StreamCheck::BadPacking, 0},
      {"an unpacked size beyond any picture",
       [&](Layout& l) { set32(l.bytes, l.first + kStreamChunkHead, 0x7FFFFFFF); },
       StreamCheck::BadPacking, 0},
      {"a count that the record's end cuts", [&](Layout& l) { l.bytes[l.second + 11] = 3; },
       StreamCheck::BadPacking, 1},
      {"data end before the frame count", [](Layout& l) { l.bytes[4] = 3; },
       StreamCheck::EndedEarly, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Layout l = make();
    c.damage(l);
    DecodedStream decoded;
    EXPECT_EQ(DecodeDeltaStream(l.bytes.data(), l.bytes.size(), 1114999, decoded), c.expected);
    EXPECT_EQ(decoded.pictures.size(), c.goodFrames);
  }
}

// Frames of changing size, colours and tables through the writer and back: every frame
// picture as the writer meant it, the rectangle of its visible pixels, packed where it pays.
TEST(DeltaStream, WriterRoundTrip) {
  constexpr uint16_t w = 300, h = 20;
  std::vector<DeltaStreamFrame> frames(4);
  for (size_t f = 0; f < frames.size(); ++f) {
    DeltaStreamFrame& fr = frames[f];
    fr.colours = Table();
    if (f == 3) fr.colours[5] = 0x7777;  // a new table: unchanged indices change colour
    fr.indices.assign(size_t(w) * h, 0);
    for (int y = 2; y < 18; ++y)
      for (int x = 10 + int(f); x < 290; ++x)
        fr.indices[size_t(y) * w + size_t(x)] =
            uint8_t(f == 1 ? 5 : (x / 7 + y + (f == 2 && x % 3 == 0 ? 1 : 0)) % 256);
  }
  for (uint8_t mode : {uint8_t{0}, kStreamFromCorner, kStreamAtAnima}) {
    SCOPED_TRACE(mode);
    Bytes s = WriteDeltaStream(w, h, mode, frames);
    DecodedStream d;
    ASSERT_EQ(DecodeDeltaStream(s.data(), s.size(), 1114999, d), StreamCheck::Ok);
    EXPECT_EQ(d.head.mode, mode);
    ASSERT_EQ(d.pictures.size(), frames.size());
    for (size_t f = 0; f < frames.size(); ++f) {
      const StreamRect& r = d.rects[f];
      EXPECT_EQ(r.x, 10 + int(f));
      EXPECT_EQ(r.y, 2);
      EXPECT_EQ(r.width, 280 - int(f));
      EXPECT_EQ(r.height, 16);
      int fromX = mode == kStreamFromCorner ? 0 : r.x, fromY = mode == kStreamFromCorner ? 0 : r.y;
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
          size_t at = size_t(r.y + y) * w + size_t(r.x + x);
          ASSERT_EQ(d.pictures[f][size_t(fromY + y) * w + size_t(fromX + x)],
                    frames[f].colours[frames[f].indices[at]])
              << "frame " << f << " at " << x << ", " << y;
        }
    }
    // The first frame has a table and is complete; the one-colour frame packs; the table is
    // written again only where it changes.
    EXPECT_EQ(d.chunkTypes[0].front(), kStreamColours);
    EXPECT_EQ(d.chunkTypes[1].back(), kStreamPacked);
    EXPECT_EQ(d.chunkTypes[2].front(), kStreamRect);
    EXPECT_EQ(d.chunkTypes[3].front(), kStreamColours);
    EXPECT_EQ(s[s.size() - 1], 0);
    EXPECT_EQ(s[s.size() - 2], 0);
  }
}

}  // namespace
