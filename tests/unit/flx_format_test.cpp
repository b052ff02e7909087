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
      {"wider than the screen", [](std::vector<uint8_t>& f, size_t) { f[6] = 0x81, f[7] = 2; },
       FlxCheck::TooLarge},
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

// Four 40 x 3 frames where only a few pixels change from one to the next, so the writer picks
// delta chunks for them.
std::vector<FlxFrame> FewChanges() {
  std::vector<FlxFrame> frames(4, FlxFrame(120, 9));
  for (size_t f = 1; f < frames.size(); ++f) {
    frames[f] = frames[f - 1];
    frames[f][f * 7] = uint8_t(f);
    frames[f][100 + f] = 255;
  }
  return frames;
}

std::vector<uint8_t> ChunkTypes(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> types;
  for (size_t at = kFlxHead; at + kFlxChunkHead <= file.size();) {
    types.push_back(file[at]);
    at += file[at + 2] | file[at + 3] << 8 | file[at + 4] << 16 | size_t(file[at + 5]) << 24;
  }
  return types;
}

// The stepping player shows the same frames as the whole-file decoder, one frame chunk a step
// (the palette goes with the first), and starts again after the last frame.
TEST(FlxAnimation, StepsThroughTheSameFramesAndLoops) {
  Sample s = MakeSample();
  std::vector<uint8_t> deltas = WriteFlx(40, 3, s.palette, FewChanges(), true);
  EXPECT_EQ(ChunkTypes(deltas),
            (std::vector<uint8_t>{kFlxPalette, kFlxKey, kFlxDelta, kFlxDelta, kFlxDelta}));
  for (const std::vector<uint8_t>* file : {&s.file, &deltas}) {
    std::vector<std::vector<uint16_t>> frames;
    ASSERT_EQ(DecodeFlx(file->data(), file->size(), frames), FlxCheck::Ok);
    FlxAnimation a;
    ASSERT_TRUE(OpenFlxAnimation(a, file->data(), file->size()));
    for (size_t step = 0; step < 3 * frames.size(); ++step) {
      ASSERT_TRUE(StepFlxAnimation(a)) << "step " << step;
      ASSERT_EQ(a.frame, frames[step % frames.size()]) << "step " << step;
    }
    EXPECT_FALSE(a.stopped);
  }
}

// Hostile files: each stops on its last good frame, and no step loops or reads past the end.
TEST(FlxAnimation, HostileFilesStopOnTheLastGoodFrame) {
  Sample s = MakeSample();
  std::vector<uint8_t> good = WriteFlx(40, 3, s.palette, FewChanges(), true);
  std::vector<std::vector<uint16_t>> frames;
  ASSERT_EQ(DecodeFlx(good.data(), good.size(), frames), FlxCheck::Ok);
  auto chunkAt = [](const std::vector<uint8_t>& f, int n) {
    size_t at = kFlxHead;
    for (int i = 0; i < n; ++i) at += f[at + 2] | f[at + 3] << 8 | f[at + 4] << 16;
    return at;
  };
  struct Case {
    const char* what;
    void (*damage)(std::vector<uint8_t>&, size_t second, size_t third);
    int goodFrames;  // frames shown before it stops; -1: opening refuses it
  };
  const Case cases[] = {
      {"chunk size 0", [](std::vector<uint8_t>& f, size_t at, size_t) { f[at + 2] = 0; }, 1},
      {"chunk past the end", [](std::vector<uint8_t>& f, size_t, size_t at) { f[at + 4] = 0x7f; },
       2},
      {"runs past the picture",
       [](std::vector<uint8_t>& f, size_t at, size_t) { f[at + kFlxChunkHead + 1] = 0x10; }, 1},
      {"a run longer than its chunk",
       [](std::vector<uint8_t>& f, size_t at, size_t) { f[at + kFlxChunkHead + 5] = 200; }, 1},
      {"last chunk cut short",
       [](std::vector<uint8_t>& f, size_t, size_t) { f.resize(f.size() - 2); }, 3},
      {"short palette",
       [](std::vector<uint8_t>& f, size_t, size_t) {
         f[kFlxHead + 2] = 100;
         f[kFlxHead + 3] = 0;
       },
       0},
      {"unknown chunk", [](std::vector<uint8_t>& f, size_t, size_t at) { f[at] = 7; }, 2},
      {"zero frames", [](std::vector<uint8_t>& f, size_t, size_t) { f[4] = f[5] = 0; }, -1},
      {"height 0", [](std::vector<uint8_t>& f, size_t, size_t) { f[8] = f[9] = 0; }, -1},
      {"higher than the screen", [](std::vector<uint8_t>& f, size_t, size_t) { f[9] = 0xFF; }, -1},
      {"head only", [](std::vector<uint8_t>& f, size_t, size_t) { f.resize(12); }, -1},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = good;
    c.damage(file, chunkAt(good, 2), chunkAt(good, 3));
    FlxAnimation a;
    bool opened = OpenFlxAnimation(a, file.data(), file.size());
    EXPECT_EQ(opened, c.goodFrames >= 0) << c.what;
    int shown = 0;
    for (int step = 0; step < 50; ++step) shown += StepFlxAnimation(a) ? 1 : 0;
    EXPECT_TRUE(a.stopped) << c.what;
    if (c.goodFrames < 0) continue;
    EXPECT_EQ(shown, c.goodFrames) << c.what;
    EXPECT_NE(a.check, FlxCheck::Ok) << c.what;
    if (shown > 0) {
      EXPECT_EQ(a.frame, frames[size_t(shown - 1)]) << c.what;
    }
  }
}

}  // namespace
