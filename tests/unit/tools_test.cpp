// The hero's tools: the tool and gun commands on the slots and the hand, the put-back that keeps
// a tool it cannot place, the tools' display texts and the tooltip panel's fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "draw/blitters.h"
#include "draw/font.h"
#include "draw/sprites.h"
#include "draw/text.h"
#include "headless_fixture.h"
#include "resources/pak_archive.h"
#include "script/click_commands.h"
#include "script/interpreter.h"
#include "walker_fixture.h"
#include "world/interaction.h"
#include "world/tools.h"
#include "world/tooltip.h"

namespace {

class ToolTest : public WalkerTest {
 protected:
  void SetUp() override {
    WalkerTest::SetUp();
    ResetTools();
    // MARZECZY picks the part of the slots that the tool screen shows. Here 1 selects the front
    // part (slots 0 up to kHeroToolSlots), and 0 would select the back part (kHeroToolSlots up to
    // kToolSlots).
    marzeczy_ = AddVariable("MARZECZY", 1);
    // Two visible entries, DESK as a 10×10 picture of 0x1234 and SPINKA.BM as 4×3 of 0x4321, so
    // that TAKE and HAVETOOL can find them by name.
    scene.view.entryCount = 2;
    std::strcpy(scene.entries[0].name, "DESK");
    scene.entries[0].picture16 = Solid(10, 10, 0x1234);
    std::strcpy(scene.entries[1].name, "SPINKA.BM");
    scene.entries[1].picture16 = Solid(4, 3, 0x4321);
    scene.entries[0].hidden = scene.entries[1].hidden = 0;
    gameLoop.cursorMode = gameLoop.cursorModeBase = kModePointer;
  }
  void TearDown() override {
    // Dropping the entries' pictures keeps them from outliving the test.
    for (SceneEntry& e : scene.entries) e.picture16.reset();
    ResetTools();
    WalkerTest::TearDown();
  }
  static Picture16Ptr Solid(int w, int h, uint16_t colour) {
    Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    for (int i = 0; i < w * h; ++i) p->Pixels()[i] = colour;
    return p;
  }
  static void Run(const char* source) {
    // Both counts are cleared before compiling, so each script becomes the only macro A.
    // RunMacroStep is then called a fixed eight times on macro 0.
    macroTables.macroCount = macroTables.commandCount = 0;
    Compile(source);
    ActivateMacro("A");
    for (int i = 0; i < 8; ++i) RunMacroStep(0);
  }
  static void FillPart(bool front) {
    // The front part fills slots 0 to kHeroToolSlots − 1, and the back part fills kHeroToolSlots
    // to kToolSlots − 1, each slot named FILL with the same 2×2 picture.
    int first = front ? 0 : kHeroToolSlots, end = front ? kHeroToolSlots : kToolSlots;
    Picture16Ptr p = Solid(2, 2, 7);
    for (int slot = first; slot < end; ++slot) StoreTool(slot, "FILL", *p);
  }
  int marzeczy_ = -1;
};

TEST_F(ToolTest, HaveToolFillsThePartTheScreenShows) {
  Run("[A] HAVETOOL DESK");
  ASSERT_TRUE(tools.used[0]);
  EXPECT_STREQ(tools.names[0], "DESK");
  // The stored picture keeps DESK's size and colour: width 10, and pixel 99, the last of 100, is
  // 0x1234.
  const Picture16* p = SlotPicture(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 10);
  EXPECT_EQ(p->Pixels()[99], 0x1234);
  // With MARZECZY at 0, HAVETOOL places the tool in the back part, whose first slot is
  // kHeroToolSlots.
  SetVariable(marzeczy_, 0);
  Run("[A] HAVETOOL SPINKA.BM");
  EXPECT_TRUE(tools.used[kHeroToolSlots]);
  EXPECT_STREQ(tools.names[kHeroToolSlots], "SPINKA.BM");
  // A full part takes nothing, and the other part is not used instead.
  FillPart(false);
  // The back part is full and still the one shown, so DESK is refused. Front slot 1 stays empty
  // and the last back slot keeps FILL.
  Run("[A] HAVETOOL DESK");
  EXPECT_FALSE(tools.used[1]);
  EXPECT_STREQ(tools.names[kToolSlots - 1], "FILL");
}

TEST_F(ToolTest, OversizedPicturesAreRefused) {
  // 1768 pixels fit the 3540-byte store; 1769 do not.
  scene.entries[0].picture16 = Solid(34, 52, 1);
  scene.entries[1].picture16 = Solid(61, 29, 1);
  Run("[A] HAVETOOL DESK HAVETOOL SPINKA.BM");
  EXPECT_TRUE(tools.used[0]);
  EXPECT_FALSE(tools.used[1]);
  // Taken into the hand it is carried, but it cannot be put back: it stays in hand.
  Run("[A] TAKE SPINKA.BM");
  EXPECT_STREQ(tools.heldName, "SPINKA.BM");
  // PutHeldToolBack reports false and keeps the tool in hand, the tool cursor mode set, and slot 1
  // empty.
  EXPECT_FALSE(PutHeldToolBack());
  EXPECT_STREQ(tools.heldName, "SPINKA.BM");
  EXPECT_EQ(gameLoop.cursorMode, kModeTool);
  EXPECT_FALSE(tools.used[1]);
}

TEST_F(ToolTest, NoHaveToolTakesTheCarriedToolFirst) {
  // The two DESK copies land in slots 0 and 1, then SPINKA.BM goes into the hand.
  Run("[A] HAVETOOL DESK HAVETOOL DESK TAKE SPINKA.BM");
  ASSERT_EQ(gameLoop.cursorMode, kModeTool);
  // When the name matches the held tool, NOHAVETOOL clears the hand and sets both cursor fields
  // back to pointer mode, without touching the slots.
  Run("[A] NOHAVETOOL SPINKA.BM");
  EXPECT_EQ(tools.heldName[0], 0);
  EXPECT_EQ(gameLoop.cursorMode, kModePointer);
  EXPECT_EQ(gameLoop.cursorModeBase, kModePointer);
  EXPECT_TRUE(tools.used[0] && tools.used[1]);
  // With a name stored twice, only its first copy is removed.
  Run("[A] NOHAVETOOL DESK");
  EXPECT_FALSE(tools.used[0]);
  EXPECT_TRUE(tools.used[1]);
}

TEST_F(ToolTest, MouseToToolAndAFullPocket) {
  // MOUSETOTOOL moves the held tool into the first free front slot and returns the cursor to
  // pointer mode.
  Run("[A] TAKE DESK MOUSETOTOOL");
  EXPECT_EQ(tools.heldName[0], 0);
  EXPECT_STREQ(tools.names[0], "DESK");
  EXPECT_EQ(gameLoop.cursorMode, kModePointer);
  // With every front slot taken the tool stays in hand, and so does a TAKE's entry.
  FillPart(true);
  // A successful TAKE hides the entry it takes, as the check on entry 1 below relies on, so DESK's
  // entry is made visible before taking it again.
  scene.entries[0].hidden = 0;
  Run("[A] TAKE DESK");
  ASSERT_STREQ(tools.heldName, "DESK");
  Run("[A] MOUSETOTOOL");
  EXPECT_STREQ(tools.heldName, "DESK");
  EXPECT_EQ(gameLoop.cursorMode, kModeTool);
  // While a tool is in hand, another TAKE does nothing: the hand keeps DESK and SPINKA.BM's entry
  // stays visible.
  Run("[A] TAKE SPINKA.BM");
  EXPECT_STREQ(tools.heldName, "DESK");
  EXPECT_EQ(scene.entries[1].hidden, 0);
  // The back part is the one the screen shows while MARZECZY is 0: the tool goes there.
  SetVariable(marzeczy_, 0);
  // The first back slot is free, so DESK lands in slot kHeroToolSlots.
  EXPECT_TRUE(PutHeldToolBack());
  EXPECT_STREQ(tools.names[kHeroToolSlots], "DESK");
}

TEST_F(ToolTest, HeldToolOutlivesTheEntryItCameFrom) {
  Run("[A] TAKE DESK");
  scene.entries[0].picture16.reset();  // the scene goes
  // The held picture stays readable after the entry drops its own. Putting it back stores the same
  // 10-wide picture with colour 0x1234.
  ASSERT_NE(tools.heldPicture, nullptr);
  EXPECT_EQ(tools.heldPicture->Pixels()[0], 0x1234);
  EXPECT_TRUE(PutHeldToolBack());
  EXPECT_STREQ(tools.names[0], "DESK");
  EXPECT_EQ(SlotPicture(0)->width, 10);
  EXPECT_EQ(SlotPicture(0)->Pixels()[0], 0x1234);
}

TEST_F(ToolTest, ExtraElevenMovesTheBackPartForward) {
  Picture16Ptr p = Solid(2, 2, 9);
  // A goes in front slot 0, and B and C go in back slots 70 and 80.
  StoreTool(0, "A", *p);
  StoreTool(70, "B", *p);
  StoreTool(80, "C", *p);
  // EXTRA 11 moves each used back slot, in order, into the next free front slot: B to 1 and C to
  // 2, emptying 70 and 80. Pixel 3, the last of the 2×2 picture, keeps colour 9.
  Run("[A] EXTRA 11 EXTRA 4");
  EXPECT_STREQ(tools.names[1], "B");
  EXPECT_STREQ(tools.names[2], "C");
  EXPECT_FALSE(tools.used[70] || tools.used[80]);
  EXPECT_EQ(SlotPicture(2)->Pixels()[3], 9);
}

TEST_F(ToolTest, ItemPresentReadsTheSlotsOnly) {
  // TAKE puts DESK in the hand, which ITEMPRESENT does not count, so X is 0. After MOUSETOTOOL
  // stores it in a slot, X becomes 1.
  Run("[A] TAKE DESK ITEMPRESENT DESK X");
  EXPECT_EQ(GetVariableByName("X"), 0);
  Run("[A] MOUSETOTOOL ITEMPRESENT DESK X");
  EXPECT_EQ(GetVariableByName("X"), 1);
}

TEST_F(ToolTest, GunCommandsSetGunAndLeaveTheShootingMode) {
  // The selector's pictures come from the demo's global archive.
  globalArchives.globalPak = OpenPak(RV_DEMO_GAME_DIR "/GLOBAL.PAK");
  ASSERT_GE(globalArchives.globalPak, 0);
  // HAVEGUN writes the entry that variables.gun refers to, so GUN is registered here so its value
  // can be read back.
  variables.gun = AddVariable("GUN", 0);
  Run("[A] HAVEGUN");
  EXPECT_EQ(GetVariable(variables.gun), 1);
  EXPECT_EQ(cursor.withGun, 1);
  EXPECT_TRUE(cursor.selectorPictures[0]);
  // From shoot mode, NOHAVEGUN sets both cursor fields back to pointer mode and keeps the selector
  // pictures loaded.
  gameLoop.cursorMode = gameLoop.cursorModeBase = kModeShoot;
  Run("[A] NOHAVEGUN");
  EXPECT_EQ(GetVariable(variables.gun), 0);
  EXPECT_EQ(cursor.withGun, 0);
  EXPECT_TRUE(cursor.selectorPictures[0]);
  EXPECT_EQ(gameLoop.cursorMode, kModePointer);
  EXPECT_EQ(gameLoop.cursorModeBase, kModePointer);
  // EXTRA 1 sets the gun variable to 1 again.
  Run("[A] EXTRA 1");
  EXPECT_EQ(GetVariable(variables.gun), 1);
  gameLoop.cursorMode = gameLoop.cursorModeBase = kModeHit;
  // Outside shoot mode, NOHAVEGUN leaves the cursor mode as it is, as hit mode shows.
  Run("[A] NOHAVEGUN");
  EXPECT_EQ(gameLoop.cursorMode, kModeHit);
  // The reference goes back to the spare entry and the archive is closed, so later tests neither
  // write GUN nor find a global archive open.
  variables.gun = kSpareVariable;
  ClosePak(globalArchives.globalPak);
  globalArchives.globalPak = -1;
}

TEST(ToolText, LookUp) {
  auto bytes = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  // Each entry is a number, then a text with underscores read as spaces, then a name. Spaces, tabs
  // and CRLF all separate them.
  std::vector<uint8_t> list = bytes(
      "1 Shop_key KLUCZ\n2  Jeweller's_card\tWIZYTOWKA\r\n3 First SPINKA 4 Second SPINKA 5 Cut");
  struct Case {
    const char* name;
    const char* text;
  };
  for (Case c :
       {Case{"KLUCZ", "Shop key"}, Case{"WIZYTOWKA", "Jeweller's card"}, Case{"SPINKA", "First"},
        Case{"NONE", "???"}, Case{"Cut", "???"}, Case{"", "???"}}) {
    EXPECT_EQ(LookUpToolText(list, c.name), c.text) << c.name;
  }
  // Only the given bytes are read: the same list without its last word has no KLUCZ after all.
  EXPECT_EQ(LookUpToolText(std::span(list).first(15), "KLUCZ"), "???");
  // The first 16 bytes, "1 Shop_key KLUCZ", end exactly on the name, while 15 bytes cut it to
  // "KLUC".
  EXPECT_EQ(LookUpToolText(std::span(list).first(16), "KLUCZ"), "Shop key");
}

class TooltipTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ClearSprites();
    // The 0x8410 fill is the colour DrawnAt assumes behind the panel, and the same picture serves
    // as both the background and the capture background.
    background_ = NewPicture16(1024, 480);
    for (int i = 0; i < 1024 * 480; ++i) background_->Pixels()[i] = 0x8410;
    compositor.background = compositor.captureBackground = background_.get();
  }
  void TearDown() override {
    // Fading the tooltip out before clearing the sprites leaves no tooltip state behind for the
    // next test.
    FadeTooltipOut(nullptr);
    ClearSprites();
    compositor.background = compositor.captureBackground = nullptr;
    HeadlessTest::TearDown();
  }
  Picture16Ptr background_;
};

// The panel's picture holds what lies below it with the text blended in at `level`.
bool DrawnAt(int level) {
  const Picture16& panel = *tooltip.panel;
  Picture16Ptr expected = NewPicture16(panel.width, panel.height);
  for (int i = 0; i < panel.width * panel.height; ++i) expected->Pixels()[i] = 0x8410;
  BlendPicture16(level, tooltip.text.get(), AreaOf(expected.get()));
  return std::memcmp(expected->Pixels(), panel.Pixels(), 2u * panel.width * panel.height) == 0;
}

TEST_F(TooltipTest, FadesInByTwoAndOutByOne) {
  // The panel is centred on the 640-wide screen, so screenX = (640 − width) / 2, and x adds the
  // given offset of 100. The sprite starts hidden at level 1.
  ShowTooltipPanel(400, "Hairpin", 100);
  ASSERT_EQ(tooltip.state, kTooltipFadingIn);
  EXPECT_EQ(tooltip.level, 1);
  EXPECT_EQ(tooltip.x, tooltip.screenX + 100);
  EXPECT_EQ(tooltip.screenX, (640 - tooltip.panel->width) / 2);
  int index = FindSprite(tooltip.sprite);
  ASSERT_GE(index, 0);
  EXPECT_EQ(spriteList.sprites[index].depth, kTooltipDepth);
  EXPECT_FALSE(spriteList.sprites[index].visible);
  // Each fade-in step raises the level by 2, through 3, 5 … 31, redrawing the panel and showing
  // the sprite. The step after 31 only switches to shown.
  for (int level = 3; level <= 31; level += 2) {
    TooltipFadeInStep();
    ASSERT_EQ(tooltip.state, kTooltipFadingIn) << level;
    EXPECT_EQ(tooltip.level, level);
    EXPECT_TRUE(DrawnAt(level)) << level;
    EXPECT_TRUE(spriteList.sprites[FindSprite(tooltip.sprite)].visible);
  }
  TooltipFadeInStep();
  EXPECT_EQ(tooltip.state, kTooltipShown);
  EXPECT_TRUE(DrawnAt(31)) << "the last step draws nothing";
  TooltipFadeInStep();  // a shown panel stays
  EXPECT_EQ(tooltip.state, kTooltipShown);
  // The slot is set here so the check below can see the final fade-out step reset it to -1.
  tooltip.slot = 4;
  // Fading out lowers the level by 1 per step, from 32 down to 1. The step after that deletes the
  // sprite, drops both pictures, and resets slot and sprite to -1.
  for (int level = 32; level >= 1; --level) {
    TooltipFadeOutStep();
    ASSERT_NE(tooltip.state, kTooltipNone) << level;
    EXPECT_TRUE(DrawnAt(level)) << level;
  }
  int before = spriteList.count;
  TooltipFadeOutStep();
  EXPECT_EQ(tooltip.state, kTooltipNone);
  EXPECT_EQ(tooltip.slot, -1);
  EXPECT_EQ(tooltip.sprite, -1);
  EXPECT_EQ(spriteList.count, before - 1);
  EXPECT_FALSE(tooltip.panel || tooltip.text);
}

TEST_F(TooltipTest, WidthsAreEvenAndWithinTheScreen) {
  for (const char* text : {"i", "ii", "Hairpin", "Jeweller's card", "W"}) {
    int width = StringWidth(kSmallFont, text);
    // An odd width is rounded up to even, so 7 pixels give 8, while 8 stays 8.
    EXPECT_EQ(TooltipWidth(text), width + (width & 1)) << text;
  }
  std::string wide(300, 'W');
  ASSERT_GT(StringWidth(kSmallFont, wide.c_str()), 640);
  // Text wider than 640 clamps the panel to 640 at screenX 0. With offset 376, x is 376, and 376 +
  // 640 = 1016.
  ShowTooltipPanel(400, wide.c_str(), 376);
  ASSERT_NE(tooltip.state, kTooltipNone);
  EXPECT_EQ(tooltip.panel->width, 640);
  EXPECT_EQ(tooltip.screenX, 0);
  EXPECT_EQ(tooltip.x + tooltip.panel->width, 1016);
  TooltipFadeInStep();
}

TEST_F(TooltipTest, AFullSpriteListLeavesThePanelOut) {
  while (spriteList.count < kMaxSprites) CreateSprite(nullptr, 5, kKeepStep, 0, 0, 1016, 480, 0);
  ShowTooltipPanel(400, "Hairpin", 0);
  EXPECT_EQ(tooltip.state, kTooltipNone);
  EXPECT_EQ(tooltip.sprite, -1);
  TooltipFadeInStep();
  TooltipFadeOutStep();
}

}  // namespace
