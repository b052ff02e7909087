// Clicks on a small fixture scene: the hot spot per mode, reaction names, the areas' flags, the
// click's order (areas, sprites, walk), one action per press, the edge walk and the commands of
// clicks and exits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "draw/view.h"
#include "script/click_commands.h"
#include "script/dialogue.h"
#include "walker_fixture.h"
#include "world/clicks.h"
#include "world/interaction.h"

namespace {

// Fixture on top of WalkerTest. Each test starts in pointer mode with nothing in hand, no lock and
// no pending reply. The click state is cleared, the hero stands at (320, 300), and three
// rectangular areas are laid out, all active, pointable, not quiet and not exits.
class ClickTest : public WalkerTest {
 protected:
  void SetUp() override {
    WalkerTest::SetUp();
    OpenFloor();
    // DOOR (0) on the left, WINDOW (1) on the right, the second DOOR (2) at the bottom.
    SetArea(0, 0, 0, 100, 100);
    SetArea(1, 500, 0, 600, 100);
    SetArea(2, 0, 400, 100, 480);
    // SetArea writes only the triangles, so the flags are set here for every area, including any
    // beyond the three laid out.
    for (ClickArea& a : scene.areas) a.active = a.pointable = 1, a.quiet = 0, a.exit = false;
    DropHeldTool();
    gameLoop.cursorMode = gameLoop.cursorModeBase = kModePointer;
    gameLoop.controlLocked = 0;
    gameLoop.playerHasActed = 0;
    dialogue.replyPending = false;
    // Value-initialising the click state clears the hot spot and modeAnimation, which some tests
    // leave set.
    clicks = ClickState{};
    hero.x = 320;
    hero.y = 300;
    compositor.underCursorCount = 0;
  }
  // The hand and the reply are cleared before the base teardown. Every area is blanked so the
  // triangles and flags laid out here reach no later test.
  void TearDown() override {
    DropHeldTool();
    dialogue.replyPending = false;
    for (ClickArea& a : scene.areas) a = ClickArea{};
    WalkerTest::TearDown();
  }
  // A rectangle of two triangles, the second listed right to left as an unsorted file has it.
  static void SetArea(int i, int left, int top, int right, int bottom) {
    // The first triangle is top-left, top-right, bottom-left and the second is bottom-right,
    // top-right, bottom-left. Together they cover the rectangle, split along the diagonal from
    // top-right to bottom-left.
    ClickArea& a = scene.areas[i];
    a.triangleCount = 2;
    a.triangles[0][0] = {static_cast<int16_t>(left), static_cast<int16_t>(top)};
    a.triangles[0][1] = {static_cast<int16_t>(right), static_cast<int16_t>(top)};
    a.triangles[0][2] = {static_cast<int16_t>(left), static_cast<int16_t>(bottom)};
    a.triangles[1][0] = {static_cast<int16_t>(right), static_cast<int16_t>(bottom)};
    a.triangles[1][1] = {static_cast<int16_t>(right), static_cast<int16_t>(top)};
    a.triangles[1][2] = {static_cast<int16_t>(left), static_cast<int16_t>(bottom)};
  }
  // Writes the hot spot directly instead of going through UpdateHotSpot, so the given point is
  // tested with no per-mode offset. The base mode passed on is whatever the test left in
  // cursorModeBase.
  static ClickOutcome ClickAt(int x, int y, int mode = kModePointer) {
    gameLoop.cursorMode = static_cast<int16_t>(mode);
    clicks.hotX = x;
    clicks.hotY = y;
    return Click({mode, gameLoop.cursorModeBase, false, false});
  }
  // False both for an inactive macro and for a name that no compiled macro has, since
  // FindMacroByName then answers a negative index.
  static bool Active(const char* name) {
    int m = FindMacroByName(name);
    return m >= 0 && macroTables.macros[m].active;
  }
  // Sets only the held name, cut to the buffer and always terminated; no picture is attached.
  static void Hold(const char* tool) {
    std::snprintf(tools.heldName, sizeof tools.heldName, "%s", tool);
  }
};

// Each case gives the offset from the pointer at (300, 200) to the hot spot for one mode. Mode 4,
// for example, lands at (290, 208), while modes 3, 5, 20 and 21 put it on the pointer itself.
TEST_F(ClickTest, HotSpotPerMode) {
  struct Case {
    int mode, dx, dy;
  };
  for (Case c :
       {Case{0, -9, -12}, Case{1, -4, -4}, Case{2, -7, -10}, Case{3, 0, 0}, Case{4, -10, 8},
        Case{5, 0, 0}, Case{10, -9, -12}, Case{17, -9, -12}, Case{20, 0, 0}, Case{21, 0, 0}}) {
    UpdateHotSpot(c.mode, 300, 200);
    EXPECT_EQ(clicks.hotX, 300 + c.dx) << c.mode;
    EXPECT_EQ(clicks.hotY, 200 + c.dy) << c.mode;
  }
  clicks.modeAnimation = 1;  // the animation keeps the hot spot
  UpdateHotSpot(kModePointer, 10, 10);
  EXPECT_EQ(clicks.hotX, 300);  // where mode 21 left it
}

// A reaction name is the mode's prefix, a dash and the area's name. In tool mode the prefix is the
// held tool's name, and a tool with no macro of its own for the area falls back to PIERDOLA with
// that area.
TEST_F(ClickTest, ReactionNamesWithToolAndCatchAll) {
  Compile(
      "[POKAZANIE-DOOR] DONOTHING 0 [PATRZENIE-DESK] DONOTHING 0 [ZAPALKI.BM-DESK] DONOTHING 0 "
      "[PIERDOLA-WINDOW] DONOTHING 0");
  EXPECT_EQ(ModeMacroName(kModeExamine, 0, ""), "PATRZENIE");
  EXPECT_EQ(ModeMacroName(17, kModePointer, ""), "POKAZANIE");  // an arrow keeps the base
  EXPECT_EQ(ModeMacroName(kModeTool, 0, "ZAPALKI.BM"), "ZAPALKI.BM");
  EXPECT_EQ(FindReaction("POKAZANIE", "DOOR", false), "POKAZANIE-DOOR");
  EXPECT_EQ(FindReaction("PATRZENIE", "DOOR", false), "");
  EXPECT_EQ(FindReaction("ZAPALKI.BM", "DESK", true), "ZAPALKI.BM-DESK");
  EXPECT_EQ(FindReaction("ZAPALKI.BM", "WINDOW", true), "PIERDOLA-WINDOW");
  EXPECT_EQ(FindReaction("ZAPALKI.BM", "DOOR", true), "");
  EXPECT_EQ(FindReaction("POKAZANIE", "WINDOW", false), "");  // no catch-all without a tool
  // The first macro compiled, POKAZANIE-DOOR, is blocked, and a blocked macro is no longer found.
  macroTables.macros[0].blocked = 1;
  EXPECT_EQ(FindReaction("POKAZANIE", "DOOR", false), "");
}

// The table shows the rule: an inactive area is never hit, and an active one that is not pointable
// is missed in mode 0 but still hit in modes 1 and 4.
TEST_F(ClickTest, AreaFlagsByMode) {
  struct Case {
    uint8_t active, pointable;
    int mode;
    bool hit;
  };
  for (Case c :
       {Case{1, 1, 0, true}, Case{1, 1, 1, true}, Case{1, 0, 0, false}, Case{1, 0, 1, true},
        Case{1, 0, 4, true}, Case{0, 1, 0, false}, Case{0, 1, 2, false}, Case{0, 0, 3, false}}) {
    ClickArea& a = scene.areas[0];
    a.active = c.active;
    a.pointable = c.pointable;
    EXPECT_EQ(AreaHit(a, c.mode, 50, 50), c.hit) << int(c.active) << int(c.pointable) << c.mode;
  }
  // The unsorted second triangle is hit as its sorted form.
  scene.areas[0].active = scene.areas[0].pointable = 1;
  // (90, 90) lies only in the second triangle, since 90 + 90 is past the first triangle's
  // diagonal, so this passes only if the unsorted triangle is handled.
  EXPECT_TRUE(AreaHit(scene.areas[0], 0, 90, 90));
  // (150, 50) is right of the rectangle's edge at x 100.
  EXPECT_FALSE(AreaHit(scene.areas[0], 0, 150, 50));
  // A quiet area leaves the pointer inactive but still takes the click.
  Compile("[POKAZANIE-WINDOW] DONOTHING 5");
  scene.areas[1].quiet = 1;
  clicks.hotX = 550;
  clicks.hotY = 50;
  // ReactionUnderHotSpot reports nothing for the quiet window even though POKAZANIE-WINDOW exists.
  EXPECT_FALSE(ReactionUnderHotSpot(kModePointer, kModePointer));
  EXPECT_EQ(ClickAt(550, 50), ClickOutcome::kReaction);
}

// A macro under the examine prefix does not answer a pointer click, so the click on the door goes
// on to a walk and marks the player as having acted.
TEST_F(ClickTest, AreaWithoutMacroFallsThroughToWalk) {
  Compile("[PATRZENIE-DOOR] DONOTHING 0");
  EXPECT_EQ(ClickAt(50, 50), ClickOutcome::kWalk);
  EXPECT_TRUE(hero.walking);
  EXPECT_EQ(gameLoop.playerHasActed, 1);
}

TEST_F(ClickTest, AreaReactionStartsAndWalkAreaNeverWalks) {
  Compile("[POKAZANIE-DOOR] DONOTHING 5");
  EXPECT_EQ(ClickAt(50, 50), ClickOutcome::kReaction);
  EXPECT_TRUE(Active("POKAZANIE-DOOR"));
  EXPECT_FALSE(hero.walking);
  // An area named WALKAREA takes the click and ends it: no reaction and no walk.
  std::strcpy(scene.areas[1].name, "WALKAREA");
  EXPECT_EQ(ClickAt(550, 50), ClickOutcome::kConsumed);
  EXPECT_FALSE(hero.walking);
  std::strcpy(scene.areas[1].name, "WINDOW");
}

// With ZAPALKI.BM in hand, the door has neither ZAPALKI.BM-DOOR nor PIERDOLA-DOOR, so the click
// asks for a reply. The window has the catch-all, which starts without setting a reply.
TEST_F(ClickTest, ToolWithNothingAsksForTheReplyAndCatchAllAnswers) {
  Compile("[PIERDOLA-WINDOW] DONOTHING 5");
  Hold("ZAPALKI.BM");
  EXPECT_EQ(ClickAt(50, 50, kModeTool), ClickOutcome::kReply);
  EXPECT_TRUE(dialogue.replyPending);
  // Cleared here so the last check shows that the catch-all click itself leaves no reply pending.
  dialogue.replyPending = false;
  EXPECT_EQ(ClickAt(550, 50, kModeTool), ClickOutcome::kReaction);
  EXPECT_TRUE(Active("PIERDOLA-WINDOW"));
  EXPECT_FALSE(dialogue.replyPending);
}

// A lock and the scroll-right mode both stop the click before any reaction or walk.
TEST_F(ClickTest, NothingHappensWhileLockedOrAtAnEdge) {
  Compile("[POKAZANIE-DOOR] DONOTHING 5");
  gameLoop.controlLocked = 1;
  EXPECT_EQ(ClickAt(50, 50), ClickOutcome::kNone);
  gameLoop.controlLocked = 0;
  EXPECT_EQ(ClickAt(50, 50, kModeScrollRight), ClickOutcome::kNone);
  EXPECT_FALSE(Active("POKAZANIE-DOOR"));
  EXPECT_FALSE(hero.walking);
}

// StepClick's second argument is the button state; the button stays down for 30 frames.
TEST_F(ClickTest, AHeldButtonActsOnce) {
  Compile("[POKAZANIE-DOOR] DONOTHING 100");
  clicks.hotX = clicks.hotY = 50;
  int started = 0;
  for (int frame = 0; frame < 30; ++frame) {
    if (StepClick({0, 0, false, false}, true) == ClickOutcome::kReaction) ++started;
    // The macro is deactivated each frame, so a second start during the hold would be counted
    // again.
    macroTables.macros[0].active = 0;
  }
  EXPECT_EQ(started, 1);
  // One frame with the button up ends the press, and the next press acts again.
  StepClick({0, 0, false, false}, false);
  EXPECT_EQ(StepClick({0, 0, false, false}, true), ClickOutcome::kReaction);
}

// Going left answers 0 once the hero is at or past the right trigger. Going right answers 1 once
// he is at or before the left one. Between the triggers, or while an animation plays, it answers
// -1.
TEST_F(ClickTest, EdgeWalkTargets) {
  view.triggerLeftX = 200;
  view.triggerRightX = 800;
  struct Case {
    bool left;
    float heroX;
    bool animation;
    int target;
  };
  // On a trigger point counts as beyond it: walked onto the right point, he can be walked back.
  for (Case c : {Case{true, 900, false, 0}, Case{true, 800, false, 0}, Case{true, 500, false, -1},
                 Case{false, 100, false, 1}, Case{false, 200, false, 1},
                 Case{false, 500, false, -1}, Case{false, 100, true, -1}})
    EXPECT_EQ(EdgeWalkTarget(c.left, c.heroX, c.animation), c.target) << c.heroX;
  // With the left trigger unset, a rightward edge walk has no target even at x 100.
  view.triggerLeftX = kUnsetTrigger;
  EXPECT_EQ(EdgeWalkTarget(false, 100, false), -1);
  // Resetting for a new scene unsets the triggers.
  ResetClicksForScene();
  EXPECT_EQ(view.triggerRightX, kUnsetTrigger);
}

// The name is cut at its first dot after the first character and given .CCG. So "A.B.C" becomes
// "A.CCG", while ".X.Y" keeps its leading dot and becomes ".X.CCG".
TEST_F(ClickTest, SceneNamesForGotoScene) {
  char out[kSceneNameSize];
  for (auto [in, want] : {std::pair{"SC035.XYZ", "SC035.CCG"}, std::pair{"SC035", "SC035.CCG"},
                          std::pair{".X.Y", ".X.CCG"}, std::pair{"A.B.C", "A.CCG"}}) {
    SceneFileFromName(in, out, sizeof out);
    EXPECT_STREQ(out, want) << in;
  }
  Compile("[A] GOTOSCENE SC035");
  ActivateMacro("A");
  // GOTOSCENE completes in one step, storing the file name built as above and raising the request
  // flag.
  RunMacroStep(0);
  EXPECT_STREQ(gameLoop.nextSceneFile, "SC035.CCG");
  EXPECT_EQ(gameLoop.sceneChangeRequested, 1);
  // Lowered so no scene change stays requested after the test.
  gameLoop.sceneChangeRequested = 0;
}

// The five commands run one per step. Variables 1 and 2 start at 7, so a zero shows that PINAREA
// wrote them.
TEST_F(ClickTest, AreaSwitchesAndPinArea) {
  Compile(
      "[A] SETAREA WINDOW 0 0 SETSPECAREA DOOR 1 0 IGNOREAREA DOOR 0 PINAREA ROOK WINDOW 0 X "
      "PINAREA NOBODY WINDOW 0 Y");
  // The hero stands inside the window, so PINAREA ROOK tests him against it.
  hero.x = 550;
  hero.y = 50;
  SetVariable(1, 7);
  SetVariable(2, 7);
  ActivateMacro("A");
  for (int i = 0; i < 5; ++i) RunMacroStep(0);
  // The window became non-pointable, the second door inactive and the first door quiet.
  EXPECT_EQ(scene.areas[1].pointable, 0);
  EXPECT_EQ(scene.areas[2].active, 0);
  EXPECT_EQ(scene.areas[0].quiet, 1);
  EXPECT_EQ(GetVariable(1), 0);  // not pointable in mode 0
  EXPECT_EQ(GetVariable(2), 0);  // no such person
  // In examine mode the window still counts for the hero, even though it is no longer pointable.
  gameLoop.cursorMode = kModeExamine;
  EXPECT_TRUE(PersonInArea(kHeroPerson, 1, kModeExamine));
  walkers.persons[0].x = 550;
  walkers.persons[0].y = 50;
  // Person 0, placed in the window, is missed in pointer mode but found in examine mode, and area
  // -1 never holds anyone.
  EXPECT_FALSE(PersonInArea(0, 1, kModePointer));
  EXPECT_TRUE(PersonInArea(0, 1, kModeExamine));
  EXPECT_FALSE(PersonInArea(0, -1, kModeExamine));
}

// Each command takes one step. NOHAVE empties the hand and drops both modes to pointer, CURSORAS
// sets both to the shoot mode, and each SETPOSSCROLL sets one trigger point.
TEST_F(ClickTest, NoHaveCursorAsAndScrollPoints) {
  Hold("ZAPALKI.BM");
  gameLoop.cursorMode = kModeTool;
  Compile("[A] NOHAVE CURSORAS X SETPOSSCROLL L 120 300 SETPOSSCROLL R 900 310");
  ActivateMacro("A");
  RunMacroStep(0);
  EXPECT_EQ(tools.heldName[0], 0);
  EXPECT_EQ(gameLoop.cursorMode, kModePointer);
  EXPECT_EQ(gameLoop.cursorModeBase, kModePointer);
  RunMacroStep(0);
  EXPECT_EQ(gameLoop.cursorMode, kModeShoot);
  EXPECT_EQ(gameLoop.cursorModeBase, kModeShoot);
  RunMacroStep(0);
  RunMacroStep(0);
  EXPECT_EQ(view.triggerLeftX, 120);
  EXPECT_EQ(view.triggerRightY, 310);
}

// The mouse at 50 and the hot spot at 150 lie on opposite sides of 100, so X staying 0 shows the
// condition was tested against the hot spot.
TEST_F(ClickTest, IfMouseXReadsTheHotSpot) {
  Compile("[A] IFMOUSEXM 100 LET X 1 ENDIF");
  input.mouseX = 50;
  clicks.hotX = 150;
  SetVariable(1, 0);
  ActivateMacro("A");
  for (int i = 0; i < 4; ++i) RunMacroStep(0);
  EXPECT_EQ(GetVariable(1), 0);
}

}  // namespace

namespace {

// TAKE acts in one step. It hides the entry, puts its name and picture in hand, switches to tool
// mode and cancels the pending reply. It also starts the mode animation with the cursor growing
// from 0.2, and the tool held before goes back to a hero slot.
TEST_F(ClickTest, TakeCarriesTheEntryAndCancelsTheReply) {
  scene.view.entryCount = 1;
  SceneEntry& desk = scene.entries[0];
  std::strcpy(desk.name, "DESK");
  desk.picture16 = NewPicture16(4, 4);
  desk.hidden = 0;
  dialogue.replyPending = true;
  Hold("OLD.BM");
  Compile("[A] TAKE DESK HIDEE DESK SHOWE DESK");
  ActivateMacro("A");
  RunMacroStep(0);
  EXPECT_EQ(desk.hidden, 1);
  EXPECT_STREQ(tools.heldName, "DESK");
  EXPECT_EQ(tools.heldPicture, desk.picture16.get());
  EXPECT_EQ(gameLoop.cursorMode, kModeTool);
  EXPECT_FALSE(dialogue.replyPending);
  EXPECT_EQ(takeOwner, 0);
  EXPECT_TRUE(SomeMacroTookThisFrame());  // the control stays with the player this frame
  EXPECT_EQ(clicks.modeAnimation, 1);
  EXPECT_FLOAT_EQ(cursor.growth, 0.2f);
  int slot = 0;
  while (slot < kHeroToolSlots && std::strcmp(tools.names[slot], "OLD.BM") != 0) ++slot;
  EXPECT_LT(slot, kHeroToolSlots) << "the tool in hand went back first";
  // The slot OLD.BM went back to is emptied so the hero's tools are as before.
  tools.used[slot] = 0;
  tools.names[slot][0] = 0;
  // HIDEE keeps the entry hidden; the next step, SHOWE, shows it again.
  RunMacroStep(0);
  EXPECT_EQ(desk.hidden, 1);
  RunMacroStep(0);
  EXPECT_EQ(desk.hidden, 0);
  // The picture is released, and modeAnimation and growth are put back by hand, since SetUp clears
  // the click state but not cursor.growth.
  desk.picture16.reset();
  clicks.modeAnimation = 0;
  cursor.growth = 1.0f;
}

}  // namespace
