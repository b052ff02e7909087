// FLX animations: what the writer packs the decoder plays back pixel for pixel, and damaged
// files are refused with the reason.
#include <gtest/gtest.h>

#include "formats/flx_format.h"

namespace {

struct Sample {
  uint16_t palette[256] = {};
  std::vector<FlxFrame> frames;
  std::vector<uint8_t> file;
};

// Three 300 x 2 frames: long runs of one index (packed), the escape index 255 itself, and
// rows of changing indices that no run packs; more than 255 pixels, so runs cross rows.
Sample MakeSample() {
  Sample s;
  for (int i = 0; i < 256; ++i) s.palette[i] = uint16_t(i * 257);
  FlxFrame flat(600, 7), escapes(600, 255), mixed(600);
  for (size_t i = 0; i < mixed.size(); ++i) mixed[i] = uint8_t(i * 37 % 256);
  s.frames = {flat, escapes, mixed};
  s.file = WriteFlx(300, 2, s.palette, s.frames);
  return s;
}

TEST(FlxFormat, DecodesWhatWasWritten) {
  Sample s = MakeSample();
  std::vector<std::vector<uint16_t>> frames;
  ASSERT_EQ(DecodeFlx(s.file.data(), s.file.size(), frames), FlxCheck::Ok);
  ASSERT_EQ(frames.size(), s.frames.size());
  for (size_t f = 0; f < frames.size(); ++f)
    for (size_t i = 0; i < frames[f].size(); ++i)
      ASSERT_EQ(frames[f][i], s.palette[s.frames[f][i]]) << "frame " << f << " pixel " << i;
  // The flat frame packs to far fewer bytes than its pixels.
  EXPECT_LT(s.file.size(), kFlxHead + kFlxChunkHead + kFlxPaletteBytes + 3 * 600 + 200);
}

TEST(FlxFormat, RefusesDamagedFiles) {
  const Sample s = MakeSample();
  const size_t firstFrame = kFlxHead + kFlxChunkHead + kFlxPaletteBytes;
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&, size_t firstFrame);
    FlxCheck expected;
  };
  const Case cases[] = {
      {"short head", [](std::vector<uint8_t>& f, size_t) { f.resize(10); }, FlxCheck::ShortHead},
      {"zero width", [](std::vector<uint8_t>& f, size_t) { f[6] = f[7] = 0; }, FlxCheck::ZeroSize},
      {"truncated", [](std::vector<uint8_t>& f, size_t) { f.resize(f.size() - 5); },
       FlxCheck::BadChunk},
      {"unknown chunk", [](std::vector<uint8_t>& f, size_t at) { f[at] = 9; }, FlxCheck::BadChunk},
      {"wrong decoded size", [](std::vector<uint8_t>& f, size_t at) { ++f[at + kFlxChunkHead]; },
       FlxCheck::BadRuns},
      {"start past the frame",
       [](std::vector<uint8_t>& f, size_t at) { f[at + kFlxChunkHead + 5] = 1; },
       FlxCheck::PastFrame},
      {"frame count", [](std::vector<uint8_t>& f, size_t) { f[4] = 2; }, FlxCheck::FrameCount},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = s.file;
    c.damage(file, firstFrame);
    std::vector<std::vector<uint16_t>> frames;
    EXPECT_EQ(DecodeFlx(file.data(), file.size(), frames), c.expected) << c.what;
  }
}

}  // namespace
