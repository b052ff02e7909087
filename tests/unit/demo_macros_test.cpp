// The demo's office scripts run in a whole session: PRE sets the evening's state, INIT counts the
// visit and starts the clock, which ticks and chimes without taking the player's control.
#include "script/interpreter.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/session_state.h"
#include "session_fixture.h"

namespace {

class DemoMacrosTest : public SessionTest {};

TEST_F(DemoMacrosTest, TheOfficeClockRunsFrameByFrame) {
  struct Seen {
    int16_t visits = -1, lamp = -1, ticks = -1, chimes = -1, onFloor = -1, onDesk = -1;
    bool ambient = false, control = false;
  } seen;
  PlaySession(12000, {{11999, [&] {
                         seen.visits = GetVariableByName("VISITS");
                         seen.lamp = GetVariableByName("LAMPON");
                         seen.ticks = GetVariableByName("TICKS");
                         seen.chimes = GetVariableByName("CHIMES");
                         seen.onFloor = GetVariableByName("ONFLOOR");
                         seen.onDesk = GetVariableByName("ONDESK");
                         seen.ambient = macroTables.macros[FindMacroByName("AMBIENT")].active;
                         seen.control = gameLoop.playerHasControl && !gameLoop.controlLocked;
                       }}});
  EXPECT_EQ(seen.visits, 1);
  EXPECT_EQ(seen.lamp, 1) << "PRE: the hero came from the street (LAST 33)";
  EXPECT_TRUE(seen.ambient);
  EXPECT_GE(seen.chimes, 1) << "ten ticks of about a second each";
  EXPECT_GE(seen.ticks, 0);
  EXPECT_LE(seen.ticks, 9);
  EXPECT_TRUE(seen.control) << "the clock is unlocked";
  EXPECT_EQ(seen.onFloor, 1) << "INIT: the floor under the window is in the walk area";
  EXPECT_EQ(seen.onDesk, 1) << "INIT: the desk's middle is in its footprint";
}

}  // namespace
