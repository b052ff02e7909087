// The blitters: table values, the documented edge cases, clipping, and golden checksums of every
// member over seeded pseudo-random pictures.
#include "draw/blitters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/display.h"
#include "platform/host/common/process_lock.h"

namespace {

// Packs 5-6-5 components: red in the top five bits, green in the middle six, blue in the low five,
// so Rgb(31, 63, 31) is 0xFFFF.
uint16_t Rgb(int r, int g, int b) {
  return static_cast<uint16_t>(r << 11 | g << 5 | b);
}
constexpr uint16_t kWhite = 0xFFFF;

// A deterministic generator for test pictures.
struct Seeded {
  uint32_t s;
  // A linear congruential step; the low eight bits, which repeat soonest, are dropped, leaving a
  // 24-bit value.
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
};

// A 16-bit picture with about a quarter of its pixels transparent.
Picture16Ptr RandomPicture16(int w, int h, uint32_t seed) {
  Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  Seeded r{seed};
  // One draw in four gives a transparent zero; otherwise a second draw, cut to 16 bits, is the
  // colour and may itself be zero.
  for (int i = 0; i < w * h; ++i)
    p->Pixels()[i] = (r.Next() & 3) == 0 ? 0 : static_cast<uint16_t>(r.Next());
  return p;
}

// Colour entries 1 to 127 get random odd values, never zero; pixel bytes are even numbers from 0
// to 254.
Picture8Ptr RandomPicture8(int w, int h, uint32_t seed) {
  Picture8Ptr p = NewPicture8(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  Seeded r{seed};
  for (int i = 1; i < 128; ++i) p->colours[i] = static_cast<uint16_t>(r.Next() | 1);
  for (int i = 0; i < w * h; ++i) p->Pixels()[i] = static_cast<uint8_t>((r.Next() % 128) * 2);
  return p;
}

// Every test of this fixture draws in 5-6-5 into a zeroed back buffer with the draw target locked.
class BlitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    display.use555 = 0;
    LockDrawTarget();
    std::fill(std::begin(backBuffer), std::end(backBuffer), 0);
  }
  // use555 is reset so a test that switches to 5-5-5 does not carry it into the next.
  void TearDown() override { display.use555 = 0; }
};

TEST(ShadeAndBlendTables, KnownAnswers) {
  // Shading white by 16 halves each channel, rounding down: 31 becomes 15 and 63 becomes 31.
  EXPECT_EQ(ShadeColour(kWhite, 16), Rgb(15, 31, 15));
  // Level 32 takes every channel to 0, and blue is then raised to 1.
  EXPECT_EQ(ShadeColour(kWhite, 32), Rgb(0, 0, 1));
  EXPECT_EQ(ShadeColour(Rgb(0, 0, 1), 16), Rgb(0, 0, 1)) << "0.5 rounds down, then blue 0 -> 1";
  EXPECT_EQ(ShadeColour(Rgb(3, 3, 3), 16), Rgb(1, 1, 1)) << "1.5 rounds down";
  EXPECT_EQ(BlendColour(kWhite, 0, 16), Rgb(16, 32, 16)) << "15.5 and 31.5 round to even";
  EXPECT_EQ(BlendColour(Rgb(1, 1, 1), 0, 16), Rgb(0, 0, 0)) << "0.5 rounds to even";
  EXPECT_EQ(BlendColour(Rgb(3, 3, 3), 0, 16), Rgb(2, 2, 2)) << "1.5 rounds to even";
  EXPECT_EQ(BlendColour(0, Rgb(3, 3, 3), 16), Rgb(1, 1, 1)) << "falling: 3 - 1.5 -> 3 - 2";
  // Every seventh colour: shade level 0 returns the pixel with blue set to 1 if it was 0, blend
  // level 0 returns the second colour and level 32 the first, and no shade level leaves the low
  // five bits zero.
  for (uint32_t c = 0; c < 65536; c += 7) {
    uint16_t pixel = static_cast<uint16_t>(c);
    ASSERT_EQ(ShadeColour(pixel, 0), pixel | (pixel & 31 ? 0 : 1)) << c;
    ASSERT_EQ(BlendColour(pixel, 0x1234, 0), 0x1234);
    ASSERT_EQ(BlendColour(pixel, 0x1234, 32), pixel);
    for (int level = 0; level <= 32; level += 4) ASSERT_NE(ShadeColour(pixel, level) & 31, 0);
  }
}

// An all-zero source is fully transparent, so the copy leaves the target and the probe returns 0;
// with one opaque pixel the probe returns the OR of the target pixels it covered, here 0x1111, and
// writes the pixel.
TEST_F(BlitterTest, KeyedCopiesOfNothingChangeNothing) {
  std::vector<uint16_t> src(64, 0), dst(64, 0x1111);
  PixelArea s{src.data(), 8, 8}, d{dst.data(), 8, 8};
  CopyRectKeyed(0, 0, 8, 8, s, 0, 0, d);
  EXPECT_EQ(dst, std::vector<uint16_t>(64, 0x1111));
  EXPECT_EQ(CopyRectKeyedProbe(0, 0, 8, 8, s, 0, 0, d), 0);
  src[9] = 5;
  EXPECT_EQ(CopyRectKeyedProbe(0, 0, 8, 8, s, 0, 0, d), 0x1111);
  EXPECT_EQ(dst[9], 5);
}

// The keyed copies run eight pixels at a time and do a row's last eight again; every width and
// place must still give the pixel rule, and the probe must count each covered pixel once. The
// target's pixels are single low bits and the opaque source pixels the top bit, so a pixel
// counted after it was written, or one missed, shows in the probe's answer.
TEST_F(BlitterTest, KeyedCopiesFollowThePixelRuleAtEveryWidth) {
  Picture16Ptr a = RandomPicture16(40, 6, 21);
  // Each opaque pixel becomes 0x8000 plus its index, so it carries the top bit and is never zero.
  for (int i = 0; i < 40 * 6; ++i)
    if (a->Pixels()[i]) a->Pixels()[i] = static_cast<uint16_t>(0x8000 | (i & 0x7FFF));
  std::vector<uint16_t> ground(44 * 8);
  // Target pixels are the single bits 1 << 0 to 1 << 14, never the top bit.
  for (int i = 0; i < 44 * 8; ++i) ground[i] = static_cast<uint16_t>(1 << (i % 15));
  // Widths 1 to 40 are tried at target x 0 and at the unaligned x 3.
  for (int width = 1; width <= 40; ++width)
    for (int targetX : {0, 3}) {
      std::vector<uint16_t> keyed = ground, probed = ground, expected = ground;
      uint16_t covered = 0;
      // The expected picture is built pixel by pixel: source rows 1 to 5 land on target rows 2 to
      // 6 at targetX, and each opaque pixel ORs the value it replaces into covered.
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < width; ++x) {
          uint16_t s = a->Pixels()[(y + 1) * 40 + x];
          uint16_t& d = expected[(y + 2) * 44 + targetX + x];
          if (s) covered |= d, d = s;
        }
      CopyRectKeyed(0, 1, width, 5, AreaOf(a.get()), targetX, 2, {keyed.data(), 44, 8});
      uint16_t got =
          CopyRectKeyedProbe(0, 1, width, 5, AreaOf(a.get()), targetX, 2, {probed.data(), 44, 8});
      ASSERT_EQ(keyed, expected) << "width " << width << " at " << targetX;
      ASSERT_EQ(probed, expected) << "width " << width << " at " << targetX;
      ASSERT_EQ(got, covered) << "width " << width << " at " << targetX;
    }
}

TEST_F(BlitterTest, ScaledDrawsStepAndMirror) {
  Picture8Ptr pic = NewPicture8(4, 2);
  // Colour entries 1 to 4 hold 100 to 103; the expected rows show byte 2 drawing 100 and byte 8
  // drawing 103.
  for (int i = 0; i < 4; ++i) pic->colours[i + 1] = static_cast<uint16_t>(100 + i);
  const uint8_t bytes[8] = {2, 4, 6, 8, 8, 6, 4, 2};
  std::copy(bytes, bytes + 8, pic->Pixels());
  std::vector<uint16_t> out(8 * 4, 0);
  PixelArea t{out.data(), 8, 4};
  // The plain draw gives the top row as 100 to 103, the one with -1 reverses it, and the 8x4 draw
  // with 0x8000 repeats each source pixel and row twice.
  DrawScaled8Keyed(4, 2, 0, 1, 0, 0, pic.get(), t, 0, 0);
  EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 4),
            (std::vector<uint16_t>{100, 101, 102, 103}));
  std::fill(out.begin(), out.end(), 0);
  DrawScaled8Keyed(4, 2, 0, -1, 0, 0, pic.get(), t, 0, 0);
  EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 4),
            (std::vector<uint16_t>{103, 102, 101, 100}));
  std::fill(out.begin(), out.end(), 0);
  DrawScaled8Keyed(8, 4, 0x8000, 0, 0, 0, pic.get(), t, 0, 0);
  EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 8),
            (std::vector<uint16_t>{100, 100, 101, 101, 102, 102, 103, 103}));
  EXPECT_EQ(out[8], 100) << "rows are doubled too";
  EXPECT_EQ(out[16], 103);
}

TEST_F(BlitterTest, BackBufferEdgesAnd555) {
  // Writes at x 640, x -1 and y 480 lie outside the buffer and are dropped, leaving it all zero.
  PutPixel(640, 0, kWhite);
  PutPixel(-1, 0, kWhite);
  PutPixel(0, 480, kWhite);
  for (uint16_t px : backBuffer) ASSERT_EQ(px, 0);
  // In 5-5-5 mode white is stored as 0x7FFF, and GrabRect reads it back as 5-6-5 with green's
  // lowest bit clear, 0xFFDF.
  display.use555 = 1;
  PutPixel(3, 4, kWhite);
  EXPECT_EQ(backBuffer[4 * kBufferWidth + 3], 0x7FFF) << "white stays white on 5-5-5";
  uint16_t grabbed = 0;
  GrabRect(3, 4, 1, 1, PixelArea{&grabbed, 1, 1}, 0, 0);
  EXPECT_EQ(grabbed, 0xFFDF) << "read back with the lowest green bit 0";
  EXPECT_EQ(To565to555(Rgb(31, 63, 31)), 0x7FFF);
  EXPECT_EQ(To565to555(Rgb(31, 1, 0)), 0x7C00) << "the lowest green bit is dropped";
  EXPECT_EQ(To555to565(0x03E0), Rgb(0, 62, 0));
  // Once the target is unlocked, pixel and picture draws leave the back buffer as it was.
  UnlockDrawTarget();
  PutPixel(5, 5, kWhite);
  DrawPicture16(0, 0, RandomPicture16(4, 4, 1).get());
  EXPECT_EQ(backBuffer[5 * kBufferWidth + 5], 0) << "nothing is drawn while unlocked";
}

// Whatever the caller asks, nothing outside the source or the target is touched.
TEST_F(BlitterTest, EveryMemberStaysInsideItsTarget) {
  // Each target is 16x12 with 64 guard words of 0xA5A5 on either side; the cases ask for negative
  // origins, sizes up to 400 and a step of 300, and every guard word must survive.
  constexpr int W = 16, H = 12, kGuard = 64;
  Picture16Ptr src16 = RandomPicture16(W, H, 7);
  Picture8Ptr src8 = RandomPicture8(W, H, 8);
  std::vector<uint16_t> sprite(W * H, 0xBEEF);
  struct Case {
    const char* name;
    std::function<void(PixelArea)> draw;
  };
  PixelArea s16 = AreaOf(src16.get());
  const Case cases[] = {
      {"CopyRect", [&](PixelArea t) { CopyRect(-3, 2, 40, 40, s16, 10, 9, t); }},
      {"CopyRectKeyed", [&](PixelArea t) { CopyRectKeyed(0, 0, 100, 100, s16, 12, 7, t); }},
      {"ShadeRect", [&](PixelArea t) { ShadeRect(5, 5, 50, 50, 9, s16, 14, 10, t); }},
      {"ClearRect", [&](PixelArea t) { ClearRect(-5, -5, 400, 400, t); }},
      {"DrawScaled8Keyed",
       [&](PixelArea t) { DrawScaled8Keyed(60, 60, 0x8000, 0, 0, 0, src8.get(), t, 5, 5); }},
      {"DrawScaled8 mirrored",
       [&](PixelArea t) { DrawScaled8(60, 60, 0x4000, -1, 3, 1, src8.get(), t, 9, 3); }},
      {"DrawScaled8 huge step",
       [&](PixelArea t) { DrawScaled8(40, 40, 0, 300, 0, 0, src8.get(), t, 0, 0); }},
      {"ShadeUnderMask",
       [&](PixelArea t) { ShadeUnderMask(90, 90, 0x3000, -2, 7, src8.get(), t); }},
      {"ShadeByMask", [&](PixelArea t) { ShadeByMask(src8.get(), 4, 10, 8, t); }},
      {"BlendPicture16", [&](PixelArea t) { BlendPicture16(12, src16.get(), t); }},
      {"BlendColourRect", [&](PixelArea t) { BlendColourRect(kWhite, 9, 99, 99, t); }},
      {"AverageScale16", [&](PixelArea t) { AverageScale16(99, 99, 0x8000, 0, src16.get(), t); }},
      {"SmoothEdges", [&](PixelArea t) { SmoothEdges(W, H, sprite.data(), 10, 8, t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint16_t> mem(kGuard + 16 * 12 + kGuard, 0xA5A5);
    PixelArea target{mem.data() + kGuard, 16, 12};
    c.draw(target);
    for (int i = 0; i < kGuard; ++i) {
      ASSERT_EQ(mem[i], 0xA5A5) << "before the target";
      ASSERT_EQ(mem[mem.size() - 1 - i], 0xA5A5) << "after the target";
    }
  }
}

// From black, the first pixel reaches white after exactly 32 FadeStep calls, and the second,
// already equal to the goal, is left unchanged.
TEST(FadeAndAverage, DocumentedCases) {
  Picture16Ptr goal = NewPicture16(2, 1), pic = NewPicture16(2, 1);
  goal->Pixels()[0] = kWhite;
  goal->Pixels()[1] = pic->Pixels()[1] = Rgb(4, 5, 6);
  int calls = 0;
  // The cap of 100 calls ends the loop should the pixel never arrive.
  while (pic->Pixels()[0] != kWhite && calls < 100) {
    FadeStep(goal.get(), pic.get());
    ++calls;
  }
  EXPECT_EQ(calls, 32);
  EXPECT_EQ(pic->Pixels()[1], Rgb(4, 5, 6));

  Picture16Ptr block = NewPicture16(2, 2);
  block->Pixels()[0] = Rgb(10, 20, 30);
  block->Pixels()[3] = Rgb(20, 40, 0);
  uint16_t out = 0xFFFF;
  // The 2x2 block averages into one pixel over its two non-zero pixels only: (10 + 20) / 2, (20 +
  // 40) / 2 and (30 + 0) / 2 give 15, 30 and 15.
  AverageScale16(1, 1, 0, 2, block.get(), PixelArea{&out, 1, 1});
  EXPECT_EQ(out, Rgb(15, 30, 15)) << "the two transparent pixels do not count";
  Picture16Ptr empty = NewPicture16(2, 2);
  // With every pixel transparent, the result is 0.
  AverageScale16(1, 1, 0, 2, empty.get(), PixelArea{&out, 1, 1});
  EXPECT_EQ(out, 0);
}

TEST(Conversions, RowsAndCoordinates) {
  const uint8_t rgb[6] = {255, 255, 255, 8, 4, 8};
  uint16_t row[2];
  display.use555 = 0;
  // In 5-6-5, the 24-bit 8, 4, 8 becomes 1, 1, 1: red and blue lose three bits, green two.
  ConvertRowRgb24(rgb, row, 2);
  EXPECT_EQ(row[0], kWhite);
  EXPECT_EQ(row[1], Rgb(1, 1, 1));
  display.use555 = 1;
  ConvertRowRgb24(rgb, row, 2);
  EXPECT_EQ(row[0], 0x7FFF);
  display.use555 = 0;
  // Negative coordinates clamp to 0, and 0x18001 gives 0x0001.
  EXPECT_EQ(ClampCoordinate(-5), 0);
  EXPECT_EQ(ClampCoordinate(0x18001), 0x0001);
}

// Golden checksums: a change in any member's output shows here.
TEST_F(BlitterTest, GoldenChecksums) {
  constexpr int W = 64, H = 48;
  Picture16Ptr a = RandomPicture16(W, H, 11), b = RandomPicture16(W, H, 12);
  Picture8Ptr p8 = RandomPicture8(W, H, 13);
  PixelArea sa = AreaOf(a.get());
  struct Case {
    const char* name;
    std::function<void(PixelArea)> draw;
    uint32_t crc;
  };
  const Case cases[] = {
      {"CopyRect", [&](PixelArea t) { CopyRect(3, 4, 50, 30, sa, 7, 9, t); }, 0xd4291d63},
      {"CopyRectKeyed", [&](PixelArea t) { CopyRectKeyed(0, 0, W, H, sa, 1, 2, t); }, 0x479464a6},
      {"DrawScaled8Keyed",
       [&](PixelArea t) { DrawScaled8Keyed(48, 36, 0xC000, 0, 2, 3, p8.get(), t, 4, 4); },
       0xb958f5e1},
      {"DrawScaled8 mirrored",
       [&](PixelArea t) { DrawScaled8(40, 30, 0x8000, -1, 1, 1, p8.get(), t, 0, 0); }, 0x2ca3a41c},
      {"DrawScaled8KeyedProbe",
       [&](PixelArea t) {
         // The probe's answer is written into the first target pixel, so it is part of the
         // checksum.
         t.pixels[0] = DrawScaled8KeyedProbe(30, 20, 0x4000, 1, 0, 0, p8.get(), t, 10, 10);
       },
       0xfff6e74b},
      {"ShadeRect", [&](PixelArea t) { ShadeRect(0, 0, W, H, 11, sa, 0, 0, t); }, 0x41e1943f},
      {"ShadeRectKeyed", [&](PixelArea t) { ShadeRectKeyed(0, 0, W, H, 23, sa, 0, 0, t); },
       0x52261874},
      {"ShadeUnderMask", [&](PixelArea t) { ShadeUnderMask(W, H, 0xE000, 0, 17, p8.get(), t); },
       0x8803aef6},
      {"ShadeByMask", [&](PixelArea t) { ShadeByMask(p8.get(), 9, 0, 0, t); }, 0xadceab2d},
      {"BlendPicture16", [&](PixelArea t) { BlendPicture16(13, a.get(), t); }, 0x5ab162d8},
      {"BlendPicture8", [&](PixelArea t) { BlendPicture8(21, p8.get(), t); }, 0xa1486f4c},
      {"BlendColourByMask", [&](PixelArea t) { BlendColourByMask(0xF81F, p8.get(), t); },
       0x2946d743},
      {"BlendColourRect", [&](PixelArea t) { BlendColourRect(0x07E0, 5, 40, 40, t); }, 0xc7687efc},
      {"AverageScale16", [&](PixelArea t) { AverageScale16(40, 30, 0x9999, 1, a.get(), t); },
       0x09b15713},
      {"AverageScale8 mirrored",
       [&](PixelArea t) { AverageScale8(30, 20, 0x2000, -2, p8.get(), t); }, 0x79a29cc0},
      {"SmoothEdges", [&](PixelArea t) { SmoothEdges(W, H, a->Pixels(), 0, 0, t); }, 0xed935e11},
  };
  // With RV_PRINT_GOLDEN set, each checksum is printed in the table's form instead of being
  // checked.
  bool print = std::getenv("RV_PRINT_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    // Every case starts from the same seeded target picture, so its checksum changes only with the
    // member's output.
    Picture16Ptr target = RandomPicture16(W, H, 99);
    (void)b;
    c.draw(AreaOf(target.get()));
    // The CRC covers all W * H pixels as W * H * 2 bytes.
    uint32_t crc = host::Crc32(target->Pixels(), W * H * 2);
    if (print)
      std::printf("%s 0x%08x\n", c.name, crc);
    else
      EXPECT_EQ(crc, c.crc) << c.name;
  }
}

}  // namespace

// An outline found once and applied as a list softens exactly what SmoothEdges softens, wherever
// the sprite lies: well inside the target, touching each of its borders, or partly outside.
TEST(SmoothEdgeList, EqualsSmoothEdgesAtEveryPlace) {
  constexpr int W = 24, H = 20, TW = 40, TH = 30;
  Picture16Ptr sprite = RandomPicture16(W, H, 21), ground = RandomPicture16(TW, TH, 22);
  std::vector<SpriteEdge> edges;
  // The outline is found once and reused at every position.
  FindEdges(W, H, sprite->Pixels(), edges);
  ASSERT_FALSE(edges.empty());
  // The positions cover partly outside, flush with each border, one pixel either side of it, and
  // well inside, in both directions.
  for (int y : {-3, 0, 1, 5, TH - H - 1, TH - H, TH - H + 1, TH - 4})
    for (int x : {-3, 0, 1, 7, TW - W - 1, TW - W, TW - W + 1, TW - 4}) {
      std::vector<uint16_t> a(ground->Pixels(), ground->Pixels() + TW * TH), b = a;
      SmoothEdges(W, H, sprite->Pixels(), x, y, {a.data(), TW, TH});
      SmoothEdgeList(edges, x, y, {b.data(), TW, TH});
      ASSERT_EQ(a, b) << "at " << x << "," << y;
    }
}

// The rectangle shading computes what the table holds, for every colour at every level.
TEST(ShadeRectAll, MatchesTheTable) {
  std::vector<uint16_t> colours(65536), shaded(65536);
  // Every 16-bit colour is laid out once as a 256x256 picture, so one ShadeRect per level covers
  // them all.
  for (int c = 0; c < 65536; ++c) colours[static_cast<size_t>(c)] = static_cast<uint16_t>(c);
  PixelArea source{colours.data(), 256, 256}, target{shaded.data(), 256, 256};
  // Levels -1 and 33 lie just outside 0 to 32, so out-of-range levels must match ShadeColour too.
  for (int level = -1; level <= 33; ++level) {
    ShadeRect(0, 0, 256, 256, level, source, 0, 0, target);
    for (int c = 0; c < 65536; ++c)
      ASSERT_EQ(shaded[static_cast<size_t>(c)], ShadeColour(static_cast<uint16_t>(c), level))
          << c << " at " << level;
  }
}
