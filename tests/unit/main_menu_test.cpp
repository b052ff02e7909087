// The front end's pieces: the pointer's tilt, the logo list and texts per language, a fade that
// the quit test cuts short, and the dissolve that reaches every pixel once.
#include <gtest/gtest.h>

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

}  // namespace
