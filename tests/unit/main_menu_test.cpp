// The front end's pieces: the pointer's tilt, the logo list and texts per language, a fade that
// the quit test cuts short, and the dissolve that reaches every pixel once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "draw/blitters.h"
#include "frontend/main_menu.h"
#include "headless_fixture.h"

namespace {

TEST(MainMenu, PointerTiltsWithTheMouse) {
  struct Case {
    const char* what;
    int startFrame;
    std::vector<int> checks;  // the mouse x at each seventh call
    int frame;
  };
  const Case cases[] = {
      {"right", 4, {10, 20, 30}, 7},
      {"right stops at 8", 7, {10, 20, 30, 40}, 8},
      {"left", 4, {-10, -20}, 2},
      {"left stops at 0", 1, {-10, -20, -30}, 0},
      {"at rest from the right", 8, {0, 0, 0}, 5},
      {"at rest from the left", 0, {0, 0, 0, 0, 0, 0}, 4},
      {"back and forth", 4, {10, 0, 10}, 5},
  };
  for (const Case& c : cases) {
    PointerTilt tilt;
    tilt.frame = c.startFrame;
    for (int x : c.checks) {
      // Six calls between two checks change nothing, whatever the mouse does.
      for (int i = 0; i < 6; ++i) TiltPointer(tilt, x + 1000 * (i + 1));
      EXPECT_EQ(tilt.calls % 7, 6) << c.what;
      TiltPointer(tilt, x);
    }
    EXPECT_EQ(tilt.frame, c.frame) << c.what;
  }
}

// The names compared as texts: equal literals need not share one address.
std::vector<std::string> LogoNames(char letter) {
  std::vector<std::string> names;
  for (const char* name : MenuLogos(letter)) names.emplace_back(name);
  return names;
}

TEST(MainMenu, LogosAndTextsPerLanguage) {
  EXPECT_EQ(LogoNames('P'), (std::vector<std::string>{"LOGOP1.BM", "LOGOP2.BM"}));
  for (char letter : {'E', 'D'})
    EXPECT_EQ(LogoNames(letter), (std::vector<std::string>{"LOGOP1.BM", "LOGO.BM", "LOGOP2.BM"}));
  EXPECT_EQ(MakeFrontTexts('E').title, "/2\x04=MAIN MENU=\x04");
  EXPECT_EQ(MakeFrontTexts('E').noIntro, "INTRODUCTION IS NOT AVAILABLE|IN THE DEMO.");
  // The umlaut in the menu font's code (437), the Polish letters in Mazovia.
  EXPECT_EQ(MakeFrontTexts('D').title, "/2\x04=SPIEL MEN\x9a=\x04");
  EXPECT_EQ(MakeFrontTexts('P').quit,
            "Wyj\x9e"
            "cie z gry");
  for (char letter : {'E', 'D', 'P'}) EXPECT_EQ(MakeFrontTexts(letter).ok, "   Ok   ");
}

class MainMenuFade : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(StartTestDisplay());
  }
};

int quitCalls = 0, quitAt = 0;
int QuitOnce() {
  return ++quitCalls == quitAt ? 1 : 0;
}

// The quit test answering once during a logo's fade ends that fade at that step; the next fade
// runs its 32 steps.
TEST_F(MainMenuFade, QuitEndsOnlyTheCurrentFade) {
  Picture16Ptr goal = NewPicture16(640, 480), screen = NewPicture16(640, 480);
  Picture16Ptr expected = NewPicture16(640, 480);
  for (int i = 0; i < 640 * 480; ++i) goal->Pixels()[i] = uint16_t(0xFFFF - i % 7);
  quitCalls = 0;
  quitAt = 5;
  EXPECT_EQ(FadeScreen(goal.get(), screen.get(), 32, 50, QuitOnce, nullptr), 5);
  for (int i = 0; i < 5; ++i) FadeStep(goal.get(), expected.get());
  EXPECT_EQ(std::memcmp(screen->Pixels(), expected->Pixels(), 640 * 480 * 2), 0);
  double before = NowMs();
  EXPECT_EQ(FadeScreen(goal.get(), screen.get(), 32, 30, QuitOnce, nullptr), 32);
  // Each step waited its 30 ms.
  EXPECT_GE(NowMs() - before, 32 * 30);
}

TEST(MainMenu, DissolveReachesEveryPixelOnce) {
  Picture16Ptr from = NewPicture16(640, 480), screen = NewPicture16(640, 480);
  for (int i = 0; i < 640 * 480; ++i) from->Pixels()[i] = uint16_t(i % 65535 + 1);
  std::vector<uint16_t> target(1024 * 480, 0);
  // Half of it: about half the pixels, spread over the whole picture.
  DissolvePixels(from.get(), screen.get(), target.data(), 1024, 0, 153600);
  int set = 0, setInTopHalf = 0;
  for (int i = 0; i < 640 * 480; ++i)
    if (screen->Pixels()[i]) ++set, setInTopHalf += i < 640 * 240;
  EXPECT_EQ(set, 153600);
  EXPECT_NEAR(setInTopHalf, 76800, 2000);
  DissolvePixels(from.get(), screen.get(), target.data(), 1024, 153600, 153600);
  EXPECT_EQ(std::memcmp(screen->Pixels(), from->Pixels(), 640 * 480 * 2), 0);
  for (int row = 0; row < 480; ++row)
    ASSERT_EQ(std::memcmp(&target[size_t(row) * 1024], from->Pixels() + row * 640, 640 * 2), 0)
        << "row " << row;
}

// The dissolve steps its runs band by band; each piece must still write exactly the pixels
// i * 49 mod 307200 of its indices, in both pictures, whatever its start and length.
TEST(MainMenu, DissolvePiecesWriteTheirOwnPixels) {
  Picture16Ptr from = NewPicture16(640, 480);
  for (int i = 0; i < 640 * 480; ++i) from->Pixels()[i] = uint16_t(i % 65535 + 1);
  const struct {
    int first, count;
  } pieces[] = {{0, 1},      {0, 6400},   {6400, 6400},     {300800, 6400}, {5, 6268},
                {6268, 2},   {0, 307200}, {100000, 307200}, {17, 400000},   {307199, 1},
                {153600, 0}, {9, -4},     {250000, 100000}};
  for (const auto& piece : pieces) {
    Picture16Ptr screen = NewPicture16(640, 480), expected = NewPicture16(640, 480);
    std::fill_n(screen->Pixels(), 640 * 480, uint16_t{0});
    std::fill_n(expected->Pixels(), 640 * 480, uint16_t{0});
    std::vector<uint16_t> target(1024 * 480, 0), expectedTarget(1024 * 480, 0);
    for (int64_t i = piece.first; i < int64_t{piece.first} + piece.count; ++i) {
      uint32_t at = uint32_t(i * 49 % 307200);
      expected->Pixels()[at] = from->Pixels()[at];
      expectedTarget[at / 640 * 1024 + at % 640] = from->Pixels()[at];
    }
    DissolvePixels(from.get(), screen.get(), target.data(), 1024, piece.first, piece.count);
    EXPECT_EQ(std::memcmp(screen->Pixels(), expected->Pixels(), 640 * 480 * 2), 0)
        << piece.first << " + " << piece.count;
    EXPECT_EQ(target, expectedTarget) << piece.first << " + " << piece.count;
  }
}

}  // namespace
