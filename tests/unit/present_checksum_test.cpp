// The checksum of a headless present: taken of the 16-bit picture, row by row, with only the
// changed rows hashed again; whatever way a picture was reached, it checksums the same.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/common/view_copy.h"
#include "platform/host/headless/headless_host.h"

namespace {

constexpr int kPitch = 1024;

std::vector<uint16_t> Picture(uint32_t seed) {
  std::vector<uint16_t> p(kPitch * host::kViewHeight);
  for (size_t i = 0; i < p.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    p[i] = static_cast<uint16_t>(seed >> 16);
  }
  return p;
}

uint32_t PresentOnFreshBackend(const std::vector<uint16_t>& p) {
  headless::Backend& b = headless::TheBackend();
  b.Reset({});
  b.Present(p.data(), kPitch, false);
  return b.Presents().back().crc;
}

TEST(PresentChecksum, Xxh64KnownValues) {
  EXPECT_EQ(host::Xxh64("", 0), 0xEF46DB3751D8E999ull);
  EXPECT_EQ(host::Xxh64("abc", 3), 0x44BC2CF5AD770999ull);
  // A row's length, through the four-lane loop: the value xxhsum -H1 gives for these bytes.
  std::vector<uint8_t> row(1280);
  for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 7 + 3);
  EXPECT_EQ(host::Xxh64(row.data(), row.size()), 0xBCC2FD16BA5C8898ull);
}

// Rows hashed together (four at a time where the processor has the vector multiply) give each
// row's own XXH64, for any count of rows and any row length.
TEST(PresentChecksum, RowsHashedTogetherEqualEachRowAlone) {
  std::vector<uint16_t> picture = Picture(5);
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(picture.data());
  for (size_t size : {size_t{0}, size_t{7}, size_t{31}, size_t{32}, size_t{45}, size_t{1280}})
    for (int count : {1, 3, 4, 5, 8, 11}) {
      std::vector<const uint8_t*> rows;
      for (int r = 0; r < count; ++r) rows.push_back(bytes + 997 * r);
      std::vector<uint64_t> hashes(static_cast<size_t>(count));
      host::HashRows(rows.data(), count, size, hashes.data());
      for (int r = 0; r < count; ++r)
        EXPECT_EQ(hashes[size_t(r)], host::Xxh64(rows[size_t(r)], size))
            << size << " bytes, row " << r << " of " << count;
    }
}

// Pictures one pixel, one swap or one view offset apart all checksum differently; a picture
// reached through other pictures checksums as on a fresh backend and as computed whole.
TEST(PresentChecksum, DifferentPicturesDifferEqualPicturesAgree) {
  std::vector<uint16_t> base = Picture(1);
  struct Case {
    const char* name;
    std::vector<uint16_t> picture;
    int offset = 0;  // where the view starts in the buffer
  };
  std::vector<Case> cases;
  cases.push_back({"base", base});
  auto changed = [&](const char* name, auto edit) {
    Case c{name, base};
    edit(c.picture);
    cases.push_back(c);
  };
  changed("first pixel", [](auto& p) { p[0] ^= 1; });
  changed("last pixel", [](auto& p) { p[479 * kPitch + 639] ^= 0x8000; });
  changed("middle row", [](auto& p) { p[240 * kPitch + 320] += 1; });
  changed("two pixels swapped", [](auto& p) { std::swap(p[10 * kPitch + 4], p[10 * kPitch + 5]); });
  changed("two rows swapped", [](auto& p) {
    std::swap_ranges(p.begin() + 20 * kPitch, p.begin() + 20 * kPitch + 640,
                     p.begin() + 21 * kPitch);
  });
  changed("outside the view only", [](auto& p) { p[5 * kPitch + 700] ^= 0xFFFF; });
  cases.push_back({"view moved right", base, 1});
  std::vector<uint16_t> black(kPitch * host::kViewHeight, 0);
  cases.push_back({"black", black});

  std::vector<uint32_t> fresh;
  for (const Case& c : cases) {
    const uint16_t* view = c.picture.data() + c.offset;
    uint32_t whole = host::ViewChecksum(view, kPitch);
    fresh.push_back(whole);
    headless::Backend& b = headless::TheBackend();
    b.Reset({});
    b.Present(view, kPitch, false);
    EXPECT_EQ(b.Presents().back().crc, whole) << c.name;
  }
  // A change outside the 640 columns of the view does not show; every other case differs.
  auto outside = [&](size_t i) { return std::string(cases[i].name) == "outside the view only"; };
  for (size_t i = 0; i < cases.size(); ++i)
    for (size_t j = i + 1; j < cases.size(); ++j) {
      if (outside(j))
        EXPECT_EQ(fresh[j] == fresh[i], i == 0) << cases[i].name << " / " << cases[j].name;
      else
        EXPECT_NE(fresh[i], fresh[j]) << cases[i].name << " / " << cases[j].name;
    }

  // Every picture after every other on one backend: the incremental checksum is the fresh one.
  headless::Backend& b = headless::TheBackend();
  b.Reset({});
  for (size_t i = 0; i < cases.size(); ++i)
    for (size_t j = 0; j < cases.size(); ++j) {
      b.Present(cases[i].picture.data() + cases[i].offset, kPitch, false);
      b.Present(cases[j].picture.data() + cases[j].offset, kPitch, false);
      ASSERT_EQ(b.Presents().back().crc, fresh[j]) << cases[j].name << " after " << cases[i].name;
      for (int y : {0, 239, 479})
        for (int x : {0, 320, 639}) {
          uint16_t c = cases[j].picture[cases[j].offset + y * kPitch + x];
          host::Rgb888 want = host::Rgb565(c), got = b.ScreenPixel(x, y);
          ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b)
              << "the kept picture is the presented one at " << x << "," << y;
        }
    }
  EXPECT_EQ(PresentOnFreshBackend(black), fresh.back());
}

// The changed band and count tell a real backend what to upload; an unchanged present has none.
TEST(PresentChecksum, ViewCopyReportsTheChangedRows) {
  host::ViewCopy copy;
  std::vector<uint16_t> p = Picture(5);
  EXPECT_EQ(copy.Take(p.data(), kPitch), 480) << "the first picture is all new";
  EXPECT_EQ(copy.Take(p.data(), kPitch), 0);
  EXPECT_EQ(copy.FirstChanged(), copy.LastChanged());
  p[100 * kPitch + 3] ^= 1;
  p[140 * kPitch + 600] ^= 1;
  EXPECT_EQ(copy.Take(p.data(), kPitch), 2);
  EXPECT_EQ(copy.FirstChanged(), 100);
  EXPECT_EQ(copy.LastChanged(), 141);
  copy.Forget();
  EXPECT_EQ(copy.Take(p.data(), kPitch), 480) << "a forgotten copy takes every row again";
  EXPECT_EQ(copy.Checksum(), host::ViewChecksum(p.data(), kPitch));
}

}  // namespace
