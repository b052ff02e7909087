// The stream player on a scene of one colour: frames copied and placed as each mode byte says,
// the mixing fade in and out, and damaged streams that stop the anima.
#include "anim/streams.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/animas.h"
#include "anim/stepping.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/working_block.h"
#include "formats/pak_format.h"
#include "headless_fixture.h"
#include "platform/display.h"
#include "platform/game_clock.h"
#include "resources/pak_archive.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "script/macro_compiler.h"
#include "script/tokenizer.h"
#include "session/game_init.h"
#include "stream_stage.h"
#include "world/scene.h"

namespace {

constexpr uint16_t kScene = 0x1234;
constexpr int kEntryX = 100, kEntryY = 50;
constexpr uint16_t kWidth = 40, kHeight = 10;

// Frame f: a bar of index 1 + f over columns f .. f + 9 of rows 2 .. 5; colour of index i is
// 0x0800 * i.
std::vector<DeltaStreamFrame> Bars(int count) {
  std::vector<DeltaStreamFrame> frames(static_cast<size_t>(count));
  for (int f = 0; f < count; ++f) {
    DeltaStreamFrame& fr = frames[size_t(f)];
    for (int i = 1; i < 256; ++i) fr.colours[size_t(i)] = uint16_t(0x0800 * i + 1);
    fr.indices.assign(size_t(kWidth) * kHeight, 0);
    for (int y = 2; y < 6; ++y)
      for (int x = f; x < f + 10; ++x) fr.indices[size_t(y) * kWidth + size_t(x)] = uint8_t(1 + f);
  }
  return frames;
}

class StreamTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    b().Show();
    InitDisplay(nullptr);
    ASSERT_EQ(SetupDisplay(kDisplayWindowed, 640, 480, 16, kBufferWidth, kBufferHeight, 0), 0);
    SetUpStreamStage(stage_, kEntryX, kEntryY, 20, kScene);
  }
  void TearDown() override {
    TearDownStreamStage(stage_);
    HeadlessTest::TearDown();
  }

  const Sprite& Shown() { return spriteList.sprites[FindSprite(scene.entries[0].sprite)]; }
  const Picture16* Picture() { return static_cast<const Picture16*>(Shown().picture); }
  uint16_t At(int x, int y) { return Picture()->Pixels()[y * Picture()->width + x]; }

  StreamStage stage_;
};

TEST_F(StreamTest, ModeBytesPlaceTheFrame) {
  const std::vector<DeltaStreamFrame> frames = Bars(3);
  for (uint8_t mode : {uint8_t{0}, kStreamFromCorner, kStreamAtAnima}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(SetUpStreamFrom(0, WriteDeltaStream(kWidth, kHeight, mode, frames)));
    for (int f = 0; f < 3; ++f) {
      ASSERT_TRUE(StepStream(0));
      EXPECT_EQ(Shown().x, kEntryX + (mode == kStreamAtAnima ? 0 : f));
      EXPECT_EQ(Shown().y, kEntryY + (mode == kStreamAtAnima ? 0 : 2));
      ASSERT_EQ(Picture()->width, 10);
      ASSERT_EQ(Picture()->height, 4);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(At(x, y), 0x0800 * (1 + f) + 1) << f;
    }
    EXPECT_TRUE(StreamEnded(0));
    RewindStream(0);
    EXPECT_FALSE(StreamEnded(0));
    ASSERT_TRUE(StepStream(0));
    EXPECT_EQ(At(0, 0), 0x0801) << "the first frame again after a rewind";
  }
}

// MIXING 8: the frames show at levels 8, 16, 24 and 32 over what lies beneath, then plainly.
// What lies beneath never holds the anima's own frame before.
TEST_F(StreamTest, FadeInBlendsOverTheBackground) {
  std::vector<DeltaStreamFrame> frames = Bars(6);
  // Every frame has a hole in its bar, where the frame before was opaque.
  for (int f = 0; f < 6; ++f) frames[size_t(f)].indices[3 * kWidth + size_t(f) + 5] = 0;
  ASSERT_TRUE(SetUpStreamFrom(0, WriteDeltaStream(kWidth, kHeight, 0, frames)));
  SetMixing(8);
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(StepStream(0));
    int level = std::min(8 * (f + 1), 32);
    uint16_t own = uint16_t(0x0800 * (1 + f) + 1);
    if (f < 4) {
      EXPECT_EQ(streamPlayer.fadeLevel, level);
      EXPECT_EQ(At(0, 0), BlendColour(own, kScene, level));
      EXPECT_EQ(At(5, 1), kScene) << "the hole shows the background, not the frame before";
    } else {
      EXPECT_FALSE(streamPlayer.fadeRunning);
      EXPECT_EQ(At(0, 0), own);
      EXPECT_EQ(At(5, 1), 0) << "plainly: the hole is transparent";
    }
  }
}

// An armed fade-out starts from full four frames before the end, takes the last four frames
// down to nothing, and ends with its arming: after a rewind the frames show plainly.
TEST_F(StreamTest, ArmedFadeOutTakesTheLastFramesDown) {
  ASSERT_TRUE(SetUpStreamFrom(0, WriteDeltaStream(kWidth, kHeight, 0, Bars(8))));
  SetMixing(0);
  const int levels[] = {-1, -1, -1, -1, 24, 16, 8, 0};  // -1: plain
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(StepStream(0));
    uint16_t own = uint16_t(0x0800 * (1 + f) + 1);
    EXPECT_EQ(At(0, 0), levels[f] < 0 ? own : BlendColour(own, kScene, levels[f]));
  }
  EXPECT_EQ(At(0, 0), kScene) << "the last frame at level 0: background only";
  EXPECT_FALSE(streamPlayer.fadeArmed);
  RewindStream(0);
  ASSERT_TRUE(StepStream(0));
  EXPECT_EQ(At(0, 0), 0x0801);
  // A fade-out armed while a fade-in runs starts from the level reached.
  SetMixing(8);
  ASSERT_TRUE(StepStream(0));
  SetMixing(0);
  EXPECT_EQ(streamPlayer.fadeLevel, 8);
  EXPECT_FALSE(streamPlayer.fadeRunning);
}

// Through the anima's step: mode 6 loops, mode 5 ends its owner's run; a frame larger than the
// work buffer stops the stream as if it had ended.
TEST_F(StreamTest, StepAnimasLoopsAndStops) {
  Anima& a = scene.animas[0];
  a.run.mode = 6;
  a.stopped = 0;
  ASSERT_TRUE(SetUpStreamFrom(0, WriteDeltaStream(kWidth, kHeight, 0, Bars(3))));
  for (int step = 0; step < 7; ++step) {
    gameClock.animaFrameTimers[0] = 0;
    StepAnimas();
    EXPECT_EQ(a.currentFrame, step % 3);
  }
  EXPECT_FALSE(a.stopped);
  a.run.mode = 5;
  for (int step = 0; step < 3; ++step) {
    gameClock.animaFrameTimers[0] = 0;
    StepAnimas();
  }
  EXPECT_TRUE(a.stopped) << "mode 5 stops at the end";

  a.workBufferSize = 4 + 10 * 4 * 2 - 2;  // one pixel short of the frame
  a.stopped = 0;
  ASSERT_TRUE(SetUpStreamFrom(0, WriteDeltaStream(kWidth, kHeight, 0, Bars(3))));
  gameClock.animaFrameTimers[0] = 0;
  StepAnimas();
  EXPECT_TRUE(a.stopped);
  EXPECT_EQ(streamPlayer.anima, -1);
  a.workBufferSize = 20 * 200;
}

TEST_F(StreamTest, SetUpRefusesABadHead) {
  std::vector<uint8_t> s = WriteDeltaStream(kWidth, kHeight, 0, Bars(1));
  std::vector<uint8_t> shortHead(s.begin(), s.begin() + 19);
  EXPECT_FALSE(SetUpStreamFrom(0, shortHead));
  s[6] = s[7] = 0;
  EXPECT_FALSE(SetUpStreamFrom(0, s));
  EXPECT_EQ(streamPlayer.anima, -1);
  EXPECT_FALSE(StepStream(0));
  EXPECT_TRUE(StreamEnded(0));
}

// The street's way with its sign as fixture macros: "INIT" starts the stream from the scene's
// archive and fades it in; a later "FUSE" arms the fade-out, which takes the last four frames
// of the loop down to nothing; the loop then goes on plainly.
TEST_F(StreamTest, FixtureMacrosFadeTheSignInAndOut) {
  std::string dir =
      (std::filesystem::temp_directory_path() / ("rv_streams_" + std::to_string(getpid())))
          .string();
  std::filesystem::create_directories(dir);
  std::vector<uint8_t> pak;
  std::string error;
  ASSERT_TRUE(WritePak({{"T.FLX", WriteDeltaStream(kWidth, kHeight, 0, Bars(8))}}, pak, error));
  std::ofstream(dir + "/T.PAK", std::ios::binary)
      .write(reinterpret_cast<const char*>(pak.data()), std::streamsize(pak.size()));
  sceneArchive = OpenPak((dir + "/T.PAK").c_str());
  ASSERT_GE(sceneArchive, 0);
  std::strcpy(scene.animas[0].frames[1].name, "T.FLX");
  const std::string source = "[INIT]\n  MIXING 8\n  ANIMA FLXT 0 0 6 0 +\n[FUSE]\n  MIXING 0\n";
  std::memcpy(TextBuffer, source.data(), source.size());
  TextLen = static_cast<int32_t>(source.size());
  TextPos = 0;
  CompileMacroText();
  ResetMacroStates();
  gameLoop.scriptsPaused = 0;
  // Frames of the game until the stream has shown `count` frames: the corner pixel of each.
  auto play = [&](int count) {
    std::vector<uint16_t> corners;
    for (int guard = 0; guard < 100 && int(corners.size()) < count; ++guard) {
      int before = streamPlayer.index;
      bool playing = streamPlayer.anima == 0;
      RunMacrosForFrame();
      gameClock.animaFrameTimers[0] = 0;
      StepAnimas();
      if (streamPlayer.anima == 0 && (!playing || streamPlayer.index != before))
        corners.push_back(At(0, 0));
    }
    return corners;
  };
  ActivateMacro("INIT");
  std::vector<uint16_t> in = play(8);
  ASSERT_EQ(in.size(), 8u);
  EXPECT_EQ(in[0], BlendColour(0x0801, kScene, 8));
  EXPECT_EQ(in[1], BlendColour(0x1001, kScene, 16));
  EXPECT_EQ(in[3], BlendColour(0x2001, kScene, 32));
  EXPECT_EQ(in[4], 0x2801) << "plainly once the fade-in is over";
  ActivateMacro("FUSE");
  std::vector<uint16_t> out = play(9);
  ASSERT_EQ(out.size(), 9u);
  // The loop's frames 0 to 3 plainly, 4 to 7 fading out, then frame 0 plainly again.
  EXPECT_EQ(out[3], 0x2001);
  EXPECT_EQ(out[4], BlendColour(0x2801, kScene, 24));
  EXPECT_EQ(out[7], kScene);
  EXPECT_EQ(out[8], 0x0801);
  ClosePak(sceneArchive);
  sceneArchive = -1;
  macroTables.macroCount = macroTables.commandCount = 0;
  std::filesystem::remove_all(dir);
}

}  // namespace
