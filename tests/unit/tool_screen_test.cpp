// The tool screen's own loop, played on the demo's office: a pick-up with the button still down
// is not put back, a tool on another without a combination stays in hand with the screen open, a
// put-down fills the empty cell, the back part shows from
// its own row and closing gives the grid its row back.
#include <gtest/gtest.h>

#include <string>

#include "frontend/ingame_menu.h"
#include "platform/input.h"
#include "script/game_loop_state.h"
#include "script/variables.h"
#include "session/session_state.h"
#include "session/tool_screen.h"
#include "session_fixture.h"
#include "world/interaction.h"
#include "world/tools.h"

namespace {

struct Seen {
  bool open = false;
  std::string held;
  bool used[3] = {};
  int firstRow = -1;
  uint8_t menuOpen = 0;
  uint8_t selectorOpen = 0;
};

Seen Look() {
  Seen s;
  s.open = ToolScreenOpen();
  s.held = tools.heldName;
  for (int i = 0; i < 3; ++i) s.used[i] = tools.used[i] != 0;
  s.firstRow = tools.firstRow;
  s.menuOpen = inGameMenu.menuOpen;
  s.selectorOpen = selector.open;
  return s;
}

class ToolScreenTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_EQ(InitInput(PumpMessages), 0);
  }
  void TearDown() override {
    ReleaseInput();
    SessionTest::TearDown();
  }
  // The middle button, held for a tenth of a second: it opens the screen and closes it.
  static void Middle() {
    b().Button(2, true);
    b().Schedule(b().VirtualNow() + 100'000'000, [] { b().Button(2, false); });
  }
  static void Press(int x, int y) {
    b().MouseMove(x, y);
    b().Button(0, true);
  }
  static void Release() { b().Button(0, false); }
};

// Cells of the first row: (110, 200), (158, 200), (206, 200); the options plate at (175, 100).
TEST_F(ToolScreenTest, PickUpCombineAndPutDownInTheScreensLoop) {
  Seen pickedHeld, afterRelease, noCombination, putDown, closed;
  PlaySession(32000, {{22500,
                       [] {
                         // The player is in control, and the client quiet, by then. The card and
                         // the hairpin in the first two pockets; the hairpin on the card makes the
                         // lock pick, the card on the hairpin nothing.
                         const Picture16& p = *cursor.pointers[0];
                         StoreTool(0, "SPINKA.BM", p);
                         StoreTool(1, "WIZYTOWKA.BM", p);
                         ClearToolSlot(2);
                         Middle();
                       }},
                      {25100, [] { b().MouseMove(158, 200); }},
                      {25500, [] { Press(158, 200); }},
                      {25900, [&] { pickedHeld = Look(); }},  // the button is still down
                      {26000, [] { Release(); }},
                      {26200, [&] { afterRelease = Look(); }},
                      {26400, [] { Press(110, 200); }},
                      {26500, [] { Release(); }},
                      {26700, [&] { noCombination = Look(); }},
                      {26900, [] { Press(206, 200); }},
                      {27000, [] { Release(); }},
                      {27200, [&] { putDown = Look(); }},
                      {27400, [] { Middle(); }},
                      {27900, [&] { closed = Look(); }}});
  EXPECT_TRUE(pickedHeld.open);
  EXPECT_EQ(pickedHeld.held, "WIZYTOWKA.BM");
  EXPECT_FALSE(pickedHeld.used[1]) << "a held button put the tool straight back";
  EXPECT_EQ(afterRelease.held, "WIZYTOWKA.BM");
  EXPECT_TRUE(noCombination.open) << "no combination: the screen stays";
  EXPECT_EQ(noCombination.held, "WIZYTOWKA.BM");
  EXPECT_TRUE(noCombination.used[0]);
  EXPECT_TRUE(putDown.open);
  EXPECT_EQ(putDown.held, "");
  EXPECT_TRUE(putDown.used[2]);
  EXPECT_FALSE(closed.open);
  EXPECT_TRUE(closed.used[2]);
}

TEST_F(ToolScreenTest, TheBackPartShowsFromItsOwnRow) {
  Seen during, closed;
  PlaySession(28000, {{22500,
                       [] {
                         StoreTool(kBackFirstRow * kToolColumns, "SPINKA.BM", *cursor.pointers[0]);
                         tools.firstRow = 3;
                         SetVariableByName("MARZECZY", 0);  // the back part
                         Middle();
                       }},
                      {25000, [&] { during = Look(); }},
                      {25500, [] { Middle(); }},
                      {26500, [&] { closed = Look(); }}});
  EXPECT_TRUE(during.open);
  EXPECT_EQ(during.firstRow, kBackFirstRow);
  EXPECT_FALSE(closed.open);
  EXPECT_EQ(closed.firstRow, 3) << "closing gives the grid its row back";
}

}  // namespace
