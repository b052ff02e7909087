// Conversations: line breaking, where talk texts stand and in which colours, the answer menu and
// its push buttons, mouth patterns, the dialogue commands and the one end of every talk.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "anim/faces.h"
#include "audio/effects.h"
#include "draw/font.h"
#include "draw/sprites.h"
#include "draw/text.h"
#include "draw/view.h"
#include "formats/picture_format.h"
#include "frame/configuration.h"
#include "frontend/talk_text.h"
#include "macro_fixture.h"
#include "packed_fixture.h"
#include "platform/display.h"
#include "platform/game_clock.h"
#include "platform/host/common/process_lock.h"
#include "script/dialogue.h"
#include "script/interpreter.h"
#include "session/game_init.h"
#include "session/scene_loop.h"
#include "session/session_state.h"
#include "world/clicks.h"

namespace {

// Wraps FilledPacked8 so each face picture in the fixture is one call: a width by height packed
// picture filled with a single value.
PackedPicture8 Packed(int width, int height, uint16_t colour) {
  return FilledPacked8(width, height, colour);
}

// A scene with three faces, lines 100.. and groups 1 (three lines), 2 (nine lines) and 3 (none),
// drawn over a plain background on a set-up display.
class TalkTest : public MacroTest {
 protected:
  // The display is started before anything that makes sprites, and CreateFaceSprites runs only
  // after all three faces and faceCount are set. The groups are added after both counts are
  // zeroed, so their first indexes start at 0.
  void SetUp() override {
    MacroTest::SetUp();
    ASSERT_TRUE(StartTestDisplay());
    AllocateWorkingBlock();
    background_ = NewPicture16(kBufferWidth, kBufferHeight);
    // One known value over the whole background, so drawing on it can be told from it.
    std::fill(background_->Pixels(), background_->Pixels() + kBufferWidth * kBufferHeight,
              uint16_t{0x4208});
    compositor.background = background_.get();
    InstallTalkTextHooks();
    InstallDialogueHooks();
    config.DialogOnOff = 1;
    config.TalkOnOff = 1;
    view.scrollX = 0;
    view.scrolledThisTick = 0;
    input.leftButton = 0;
    // Slot n of SceneTextColour maps to textColours[n - 1], so slot 1 gives 0x1000 and slot 6
    // gives 0x1005. A colour found in a picture then tells which slot was used.
    for (int i = 0; i < 6; ++i) scene.view.textColours[i] = static_cast<int16_t>(0x1000 + i);
    // TALKRANDOM writes its pick into RAND, and SHOWFACE for ROOK reads GUN, as the command tests
    // below show.
    variables.rand = AddVariable("RAND", 0);
    variables.gun = AddVariable("GUN", 0);
    for (int i = 0; i < 3; ++i) {
      Face& f = scene.faces[i];
      f = Face{};
      std::strcpy(f.name, i == 0 ? "ROOK" : i == 1 ? "ROOKWOJ" : "KLIENT");
      // The main pictures get distinct fills, 0x0101, 0x0202 and 0x0303, so the three faces
      // differ.
      f.main = Packed(128, 128, static_cast<uint16_t>(0x0101 * (i + 1)));
      for (auto& eye : f.eyePictures) eye = Packed(10, 4, 0xE000);
      for (auto& mouth : f.mouthPictures) mouth = Packed(16, 6, 0x00F0);
    }
    scene.faceCount = 3;
    CreateFaceSprites();
    ResetFaces();
    scene.lineCount = scene.groupCount = 0;
    AddGroup(1, {"When did you last see the key?", "Who else knew?", "Was anything taken?"});
    AddGroup(2, {"a", "b", "c", "d", "e", "f", "g", "h", "i"});
    AddGroup(3, {});
    AddLine(100, "I'll wait here.");
    ResetDialogue();
    ResetMacroStates();
  }
  // The compositor is detached here because background_ is freed with the fixture after TearDown.
  // The face sprites are removed before the faces are cleared.
  void TearDown() override {
    ResetDialogue();
    for (FaceFrame& f : faceFrames) RemoveSprite(f.sprite);
    for (int i = 0; i < 3; ++i) scene.faces[i] = Face{};
    compositor.background = nullptr;
    ResetMacroStates();
    input.leftButton = 0;
    view.scrollX = 0;
    MacroTest::TearDown();
  }

  // Returns the new line's index in scene.lines. snprintf cuts a text that is too long to fit
  // line.text.
  static int AddLine(int id, const char* text, int width = 300) {
    DialogueLine& line = scene.lines[scene.lineCount];
    line = DialogueLine{};
    line.id = static_cast<int16_t>(id);
    line.width = static_cast<int16_t>(width);
    std::snprintf(line.text, sizeof line.text, "%s", text);
    return scene.lineCount++;
  }
  // g.count++ yields the old count, so the k-th text gets id id * 10 + k. For example, group 2's
  // fourth text gets 23.
  static void AddGroup(int id, std::initializer_list<const char*> texts) {
    AnswerGroup& g = scene.groups[scene.groupCount++];
    g = AnswerGroup{};
    g.id = id;
    g.first = static_cast<int16_t>(scene.lineCount);
    for (const char* text : texts) AddLine(id * 10 + g.count++, text);
  }
  // One frame here means the talk timeout step, then one macro pass.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      StepTalkTimeout();
      RunMacrosForFrame();
    }
  }
  static const Macro& Named(const char* name) { return macroTables.macros[FindMacroByName(name)]; }
  static int16_t Var(const char* name) { return GetVariableByName(name); }
  // A sprite id missing from the list (FindSprite gives -1) counts as not shown, the same as a
  // hidden sprite.
  static bool SpriteShown(int id) {
    int i = FindSprite(id);
    return i >= 0 && spriteList.sprites[i].visible;
  }
  // The text of a menu position.
  static std::string MenuText(int k) { return answerMenu.lines[k].text; }

  // Owns the picture that compositor.background points at while a test runs.
  Picture16Ptr background_;
};

// --- Line breaking -------------------------------------------------------------------------

TEST(TalkLines, BreaksAtBlanksWithinTheWidthAndFiveLines) {
  // Five copies of "word " plus one pixel is a width that holds exactly five words per line.
  // twoWords is the exact width of two words without the trailing blank.
  int wordWidth = StringWidth(kLargeFont, "word ");
  int twoWords = StringWidth(kLargeFont, "word word");  // the last word has no blank
  std::string six;
  // Thirty words at five per line would need six lines.
  for (int i = 0; i < 30; ++i) six += "word ";
  std::string long79(79, 'x'), long80(80, 'x');
  struct Case {
    std::string text;
    int width;
    int count;
    std::vector<std::string> lines;
  };
  for (const Case& c : {
           // The line with its word must stay below the width: an exact fit breaks.
           Case{"word word", twoWords, 2, {"word", "word"}},
           Case{"word word", twoWords + 1, 1, {"word word"}},
           // A word wider than the box never fits: five empty lines and nothing else.
           Case{"unbreakable", 10, 5, {"", "", "", "", ""}},
           // Six lines' worth keeps five.
           Case{six, 5 * wordWidth + 1, 5, {"word word word word word"}},
           // 79 characters fit a line; the 80th does not.
           Case{long79, 5000, 1, {long79}},
           Case{long80, 5000, 5, {""}},
           // The trailing blank goes.
           Case{"word ", 500, 1, {"word"}},
           Case{"word", 0, 5, {""}},
           Case{"word", -5, 5, {""}},
           Case{"word", 5000, 1, {"word"}},
           Case{"", 300, 1, {""}},
       }) {
    // When nothing fits, the result has count 5 and every line is empty, as the unbreakable and
    // zero-width cases expect.
    TalkLines lines = BreakTalkLines(c.text.c_str(), c.width);
    EXPECT_EQ(lines.count, c.count) << c.text << " / " << c.width;
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(std::string(lines.lines[i]), c.lines[i]) << c.text << " line " << i;
    // This checks all the line buffers, used or not.
    for (const auto& line : lines.lines) EXPECT_LE(std::strlen(line), 79u);
  }
}

// --- Placement and colours ---------------------------------------------------------------------

TEST_F(TalkTest, TalkTextsStandBesideTheFacesOrAboveTheirPoint) {
  const char* three = "one two three four five six seven eight nine ten eleven twelve thirteen";
  struct Case {
    const char* what;
    int scroll;
    bool beside;
    int cx, y, width;
    const char* text;
    int x, top;
  };
  for (const Case& c : {
           // Beside a face, x is cx + 1 on the left and cx - width - 1 on the right, e.g. 640 -
           // 300 - 1 = 339. At scroll 376, cx 376 gives 377 and cx 1016 gives 715. Above a point,
           // the box is centred: 320 - 300 / 2 = 170. The text is kept on screen: with y 500, the
           // top comes out at 479 - 24.
           Case{"LEFT at scroll 0", 0, true, 0, 140, 300, "Hello.", 1, 140},
           Case{"RIGHT at scroll 0", 0, true, 640, 140, 300, "Hello.", 339, 140},
           Case{"LEFT at scroll 376", 376, true, 376, 140, 300, "Hello.", 377, 140},
           Case{"RIGHT at scroll 376", 376, true, 1016, 140, 300, "Hello.", 715, 140},
           // Three lines above a sprite top at y 30: the top would be 20 - 72, so it is 1.
           Case{"above a sprite top at 30", 0, false, 320, 20, 120, three, 260, 1},
           Case{"above, near the bottom", 0, false, 320, 500, 300, "Hi.", 170, 479 - 24},
       }) {
    // The scroll is set before each case, and the beside cases pass x values that already include
    // it.
    view.scrollX = c.scroll;
    if (c.beside)
      ShowFaceTalkText(c.cx, c.y, c.width, c.text);
    else
      ShowTalkTextAbove(c.cx, c.y, c.width, c.text);
    EXPECT_TRUE(talkText.shown) << c.what;
    EXPECT_EQ(talkText.x, c.x) << c.what;
    EXPECT_EQ(talkText.y, c.top) << c.what;
    EXPECT_TRUE(SpriteShown(talkText.sprite)) << c.what;
    // After hiding, the sprite is gone from the list, so each case starts with no text shown.
    HideTalkText();
    EXPECT_FALSE(talkText.shown);
    EXPECT_EQ(FindSprite(talkText.sprite), -1);
  }
}

// Placing with SETPOSXY, then TALK POS, needs two frames to run.
TEST_F(TalkTest, APositionTalkInAScrolledViewStandsWhereSetPosXYPutIt) {
  view.scrollX = 200;
  Compile("[A] SETPOSXY 520 180 TALK POS 100 0 +");
  ActivateMacro("A");
  Frames(2);
  // SETPOSXY takes the scroll off; drawing adds it back: the text is centred at 520.
  EXPECT_EQ(dialogue.posX, 320);
  ASSERT_TRUE(talkText.shown);
  EXPECT_EQ(talkText.x + talkText.picture->width / 2, 520);
  // Text lines are 24 pixels high, so a one-line text stands with its top 24 above the point.
  // Three lines stand 72 above, as in the earlier case.
  EXPECT_EQ(talkText.y, 180 - 24);
  // A POS talk uses no face frame.
  EXPECT_TRUE(talk.faceless);
}

TEST_F(TalkTest, FillColoursComeFromTheFaceOnThatSide) {
  // Slots outside 2 to 16, such as -1, 0, 1 and 17, all give 0xFFFF. Slots 2, 5 and 16 each give
  // their own value.
  for (auto [slot, colour] : std::vector<std::pair<int, uint16_t>>{{-1, 0xFFFF},
                                                                   {0, 0xFFFF},
                                                                   {1, 0xFFFF},
                                                                   {2, 0xAE1C},
                                                                   {5, 0xFC88},
                                                                   {16, 0x9F71},
                                                                   {17, 0xFFFF}})
    EXPECT_EQ(TalkColour(slot), colour) << slot;
  EXPECT_EQ(SceneTextColour(1), 0x1000);
  EXPECT_EQ(SceneTextColour(6), 0x1005);
  // KLIENT is face index 2. Its right-side text is filled with 0xAE1C, which is TalkColour(2), so
  // the fill follows the face shown on that side.
  ShowFace(2, 'R', false);
  ShowFaceTalkText(640, 140, 300, "Mm.");
  // The glyphs' fill: some pixel of the box has the right face's colour.
  auto hasColour = [](uint16_t colour) {
    // The picture is read on each call, so every check sees the most recent text.
    const Picture16* p = talkText.picture.get();
    return std::count(p->Pixels(), p->Pixels() + p->width * p->height, colour) > 0;
  };
  EXPECT_TRUE(hasColour(0xAE1C));
  EXPECT_TRUE(hasColour(0x1004)) << "the outline is the scene's fifth colour";
  dialogue.heroSide[kFaceRight] = true;
  ShowFaceTalkText(640, 140, 300, "Mm.");
  EXPECT_TRUE(hasColour(0xFFFF)) << "the hero's side speaks in white";
  EXPECT_FALSE(hasColour(0xAE1C));
  ShowTalkTextAbove(320, 200, 300, "Mm.");
  EXPECT_TRUE(hasColour(0x1005)) << "a talk above a point is filled in the sixth colour";
  HideTalkText();
  // With DialogOnOff 0, ShowFaceTalkText allocates no sprite at all, so talkText.sprite stays -1.
  config.DialogOnOff = 0;
  ShowFaceTalkText(640, 140, 300, "Mm.");
  EXPECT_FALSE(talkText.shown) << "with the texts off nothing is shown";
  EXPECT_EQ(talkText.sprite, -1);
}

// --- The answer menu ---------------------------------------------------------------------------

TEST_F(TalkTest, TheMenuListsVisibleLinesNarrowestFirst) {
  // Widths are measured; the lines are ordered by them whatever their order in the group.
  const AnswerGroup& g = scene.groups[0];
  // Opened at x 6 with a top of 392, which is 467 - 75. The SETDIALOG test expects 467 - 50 as the
  // top of a two-line menu.
  OpenAnswerMenu(6, 467 - 75, g.first, g.count, 0x1000, 0xFFE0);
  ASSERT_EQ(answerMenu.count, 3);
  std::vector<std::string> byWidth = {"Who else knew?", "Was anything taken?",
                                      "When did you last see the key?"};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(MenuText(k), byWidth[k]);
    // Each menu line is 24 pixels below the last, all at the same x.
    EXPECT_EQ(answerMenu.lines[k].y, 392 + 24 * k);
    EXPECT_EQ(answerMenu.lines[k].x, 6);
    EXPECT_EQ(answerMenu.lines[k].picture->width % 2, 0);
    EXPECT_TRUE(SpriteShown(answerMenu.lines[k].sprite));
  }
  // index is the position within the group: the narrowest text, "Who else knew?", is the group's
  // second line.
  EXPECT_EQ(answerMenu.lines[0].index, 1);
  EXPECT_EQ(answerMenu.highlighted, kNoHighlight);

  // Equal widths keep their order; hidden lines are left out; nine visible lines list eight.
  AnswerGroup& nine = scene.groups[1];
  // The third line, "c", is hidden, which leaves exactly eight visible lines.
  scene.lines[nine.first + 2].hidden = 1;
  OpenAnswerMenu(6, 200, nine.first, nine.count, 0x1000, 0xFFE0);
  EXPECT_EQ(answerMenu.count, 8);
  std::vector<std::string> expected;
  for (const char* t : {"a", "b", "d", "e", "f", "g", "h", "i"}) expected.push_back(t);
  std::stable_sort(
      expected.begin(), expected.end(), [](const std::string& x, const std::string& y) {
        // The width is measured the way the menu compares it, (width + 5) / 2. Texts that land on
        // the same value compare equal, and stable_sort keeps them in group order.
        auto w = [](const std::string& t) { return (StringWidth(kLargeFont, t.c_str()) + 5) / 2; };
        return w(x) < w(y);
      });
  for (int k = 0; k < answerMenu.count; ++k) EXPECT_EQ(MenuText(k), expected[k]) << k;
  // With all nine lines visible, the first eight in group order are taken before sorting, so "i"
  // never appears.
  scene.lines[nine.first + 2].hidden = 0;
  OpenAnswerMenu(6, 200, nine.first, nine.count, 0x1000, 0xFFE0);
  EXPECT_EQ(answerMenu.count, 8);
  for (int k = 0; k < answerMenu.count; ++k) EXPECT_NE(MenuText(k), "i") << "the first eight";
  CloseAnswerMenu();
}

// The menu order is narrowest first, so position 0 is group index 1, position 1 is index 2 and
// position 2 is index 0. That is why the cases expect 1, 2 and 0.
TEST_F(TalkTest, AMenuLineIsPickedLikeAPushButton) {
  const AnswerGroup& g = scene.groups[0];
  struct Event {
    int line;  // the menu position under the pointer, -1 off the menu
    bool button;
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
    int chosen;  // the index within the group, -1 for none
  };
  for (const Case& c : {
           Case{"press and release on a line", {{0, true}, {0, false}}, 1},
           // Sliding onto another line with the button held moves the press there.
           Case{"press on one, release on another", {{0, true}, {1, true}, {1, false}}, 2},
           Case{"press, move off and back, release",
                {{2, true}, {-1, true}, {2, true}, {2, false}},
                0},
           Case{"press off the menu, move on, release", {{-1, true}, {1, true}, {1, false}}, 2},
           Case{"release elsewhere keeps the highlight", {{0, true}, {-1, false}}, -1},
           Case{"only moving", {{0, false}, {1, false}}, -1},
       }) {
    OpenAnswerMenu(6, 392, g.first, g.count, 0x1000, 0xFFE0);
    int chosen = -1;
    for (const Event& e : c.events) {
      // The pointer goes 3 pixels right of and 10 below a line's top-left corner, or to (600,
      // 100), which is off the menu.
      input.mouseX = e.line >= 0 ? answerMenu.lines[e.line].x + 3 : 600;
      input.mouseY = e.line >= 0 ? answerMenu.lines[e.line].y + 10 : 100;
      input.leftButton = e.button;
      // The poll returns -1 until a line is picked, so the first pick ends the event list.
      chosen = PollAnswerMenu(3, 0xFFE0, 3, 0xFFFF);
      if (chosen >= 0) break;
    }
    EXPECT_EQ(chosen, c.chosen) << c.what;
    // After a pick the menu has closed itself: no lines, every sprite id is -1, and no sprite is
    // left in the menu's depth range.
    if (chosen >= 0) {
      EXPECT_EQ(answerMenu.count, 0) << c.what;
      for (const AnswerMenuLine& line : answerMenu.lines) EXPECT_EQ(line.sprite, -1);
      for (int i = 0; i < spriteList.count; ++i)
        EXPECT_FALSE(spriteList.sprites[i].depth >= kAnswerMenuDepth &&
                     spriteList.sprites[i].depth < kAnswerMenuDepth + kMaxMenuLines)
            << "no menu sprite is left";
    }
    // This also closes the menus that were never picked from, so the next case opens a fresh one.
    CloseAnswerMenu();
  }
  input.leftButton = 0;
}

// --- Mouth patterns ----------------------------------------------------------------------------

TEST(MouthPatterns, FromTheTableWithSpeechAndCyclingWithout) {
  // The result is the first talkSteps entries of talk.mouthShapes.
  auto pattern = [](const std::string& text, bool spoken) {
    BuildMouthPattern(text.c_str(), spoken);
    return std::vector<int>(talk.mouthShapes, talk.mouthShapes + talk.talkSteps);
  };
  // Spoken text gets two closed steps first and ten closed steps last. "Ma" adds one closed step
  // for M and two steps of shape 4 for a, so 2 + 1 + 2 + 10 = 15 steps.
  std::vector<int> ma = {0, 0, 0, 4, 4};
  ma.insert(ma.end(), 10, 0);
  EXPECT_EQ(pattern("Ma", true), ma);
  // An empty pattern is just the 2 leading and 10 trailing steps.
  std::vector<int> closed(12, 0);
  EXPECT_EQ(pattern("\xFA\xFB\xFC\xFD\xFE\xFF", true), closed) << "codes 250 to 255 add nothing";
  struct Code {
    uint8_t code, shape, count;
  };
  for (Code c : {Code{134, 1, 1}, Code{136, 2, 1}, Code{143, 4, 1}, Code{162, 4, 2},
                 Code{'u', 3, 2}, Code{'Y', 2, 2}, Code{'l', 2, 1}, Code{'W', 0, 1},
                 Code{'k', 1, 1}, Code{',', 0, 2}, Code{'!', 0, 1}, Code{200, 0, 1}}) {
    // MouthOf gives the shape for a code and how many steps it lasts.
    MouthEntry e = MouthOf(c.code);
    EXPECT_EQ(e.shape, c.shape) << int(c.code);
    EXPECT_EQ(e.count, c.count) << int(c.code);
  }
  // Without speech there is one step per character: twelve characters give twelve steps.
  EXPECT_EQ(pattern("abcdefghijkl", false), (std::vector<int>{0, 2, 4, 3, 1, 2, 4, 3, 1, 3, 0, 0}))
      << "the cycle, the last step closed";
  EXPECT_EQ(pattern("", false), (std::vector<int>{0})) << "one step even for no text";
  EXPECT_EQ(pattern("", true).size(), 12u);
  // Each A lasts two steps, so 279 of them give 2 + 558 + 10 = 570 steps.
  EXPECT_EQ(pattern(std::string(279, 'A'), true).size(), 2u + 2 * 279 + 10);
  // 2500 A's would need 5012 steps; the pattern stops at 2000.
  EXPECT_EQ(pattern(std::string(2500, 'A'), true).size(), 2000u) << "never past its end";
}

// --- Commands ----------------------------------------------------------------------------------

TEST_F(TalkTest, TalkAndRandomTalksSayTheirLinesOrNothing) {
  // A talks a line the scene lacks and then increments X. B picks from group 1, C from the empty
  // group 3 and then increments Y. D is the indexed form.
  Compile(
      "[A] TALK LEFT 999 0 + INC X "
      "[B] TALKRANDOM ANNA 1 2 + "
      "[C] TALKRANDOM ANNA 3 2 + INC Y "
      "[D] TALKRANDOMINDEX ROOK 2 4 1 +");
  ActivateMacro("A");
  Frames(3);
  EXPECT_FALSE(talk.talkActive) << "a line the scene does not have says nothing";
  // X reaching 1 shows that macro A went on after the talk that said nothing.
  EXPECT_EQ(Var("X"), 1);
  // RAND is preset to 77, so a value left unchanged shows that the empty group stored no pick.
  SetVariableByName("RAND", 77);
  ActivateMacro("C");
  Frames(3);
  EXPECT_FALSE(talk.talkActive) << "an empty group says nothing";
  EXPECT_EQ(Var("RAND"), 77);
  EXPECT_EQ(Var("Y"), 1);
  // The fixed seed makes the 60 draws repeatable. Each of group 1's three lines must come up at
  // least once.
  host::CrtSeed(5);
  std::vector<int> seen(3, 0);
  for (int i = 0; i < 60; ++i) {
    ActivateMacro("B");
    Frames(1);
    ASSERT_TRUE(dialogue.talking);
    int rand = Var("RAND");
    ASSERT_GE(rand, 0);
    ASSERT_LE(rand, 2);
    ++seen[rand];
  }
  for (int n : seen) EXPECT_GT(n, 0);
  ActivateMacro("D");
  Frames(1);
  // The indexed form also stores its index in RAND; here that index is 4.
  EXPECT_EQ(Var("RAND"), 4);
  EXPECT_TRUE(talk.faceless) << "the hero speaks without a frame";
}

TEST_F(TalkTest, SetDialogHidesAndShowsAndTheDialogPickIsSaidBeforeTheMacroGoesOn) {
  // SETDIALOG 1 0 0 hides group 1's first line, which the hidden check confirms. That leaves a
  // two-line menu, with its top at 467 - 50.
  Compile(
      "[A] SETDIALOG 1 0 0 DIALOG LEFT 1 "
      "IFANSWER 1 1 INC X ENDIF IFANSWER 1 2 INC Y ENDIF "
      "[E] SETDIALOG 3 0 1 DIALOG RIGHT 3 INC ZERO");
  const AnswerGroup& g = scene.groups[0];
  ActivateMacro("A");
  Frames(3);
  EXPECT_EQ(scene.lines[g.first].hidden, 1);
  ASSERT_TRUE(AnswerMenuOpen());
  EXPECT_EQ(answerMenu.count, 2);
  EXPECT_EQ(answerMenu.lines[0].y, 467 - 50);
  EXPECT_TRUE(Named("A").suspended);
  // This does what a pick from the menu would do: it records the answer as the group's lastAnswer
  // and starts the talk on the side given to DIALOG.
  SayChosenAnswer(2);
  CloseAnswerMenu();
  EXPECT_EQ(scene.groups[0].lastAnswer, 2);
  EXPECT_TRUE(talk.talkActive);
  EXPECT_EQ(talk.talkSide, 'L');
  // While the answer is being said, A stays suspended, so neither IFANSWER block has run yet.
  Frames(5);
  EXPECT_EQ(Var("Y"), 0) << "the macro waits for the spoken answer";
  EndTalk();
  Frames(5);
  EXPECT_EQ(Var("Y"), 1);
  // Only the block for answer 2 ran.
  EXPECT_EQ(Var("X"), 0);

  // A group without a visible line opens no menu; the macro goes on.
  ActivateMacro("E");
  Frames(4);
  EXPECT_FALSE(AnswerMenuOpen());
  EXPECT_EQ(Var("ZERO"), 1);
}

TEST_F(TalkTest, ShowFaceWaitsForTheScrollMirrorsTheLeftAndArmsTheHero) {
  Compile("[A] SHOWFACE KLIENT L INC X [B] SHOWFACE KLIENT L* [C] SHOWFACE ROOK R");
  // While the view scrolls this tick, SHOWFACE waits: the macro does not advance and X stays 0.
  view.scrolledThisTick = 1;
  ActivateMacro("A");
  Frames(3);
  EXPECT_EQ(faceFrames[kFaceLeft].face, -1) << "no face while the view scrolls";
  EXPECT_EQ(Var("X"), 0);
  view.scrolledThisTick = 0;
  Frames(2);
  // KLIENT is face index 2. On the left without "*", it is shown mirrored.
  EXPECT_EQ(faceFrames[kFaceLeft].face, 2);
  EXPECT_TRUE(faceFrames[kFaceLeft].mirrored);
  EXPECT_EQ(Var("X"), 1);
  ActivateMacro("B");
  Frames(1);
  EXPECT_FALSE(faceFrames[kFaceLeft].mirrored) << "\"*\" shows the face as drawn";
  ActivateMacro("C");
  Frames(1);
  EXPECT_EQ(faceFrames[kFaceRight].face, 0);
  // ROOK on the right marks that side as the hero's.
  EXPECT_TRUE(dialogue.heroSide[kFaceRight]);
  SetVariableByName("GUN", 1);
  ActivateMacro("C");
  Frames(1);
  // With GUN set, the same command shows ROOKWOJ, face index 1, instead of ROOK.
  EXPECT_EQ(faceFrames[kFaceRight].face, 1) << "armed, the hero shows his outfit with the holster";
  ActivateMacro("B");
  Frames(1);
  EXPECT_FALSE(dialogue.heroSide[kFaceRight]) << "every SHOWFACE clears both marks";
}

// With no face on the left, the talk ends on the first step of the talking face, and the suspended
// macro then goes on to INC X.
TEST_F(TalkTest, ALeftTalkWithoutALeftFaceEndsAtItsFirstStep) {
  Compile("[A] TALK LEFT 10 1 - INC X");
  ActivateMacro("A");
  Frames(2);
  EXPECT_TRUE(Named("A").suspended);
  StepTalkingFace();
  EXPECT_FALSE(dialogue.talking);
  Frames(2);
  EXPECT_EQ(Var("X"), 1);
}

// --- One end per talk --------------------------------------------------------------------------

TEST_F(TalkTest, EveryEndRunsOnceAndFreesItsOwner) {
  // A shows a face, talks, marks the face to go with the talk and then increments X. H, N and D
  // are the other commands that can end A's talk.
  Compile(
      "[A] SHOWFACE KLIENT R TALK RIGHT 11 2 - HIDEFACEAT R INC X "
      "[H] HIDETALK [N] TALK LEFT 100 1 + [D] DIALOG LEFT 1");
  struct Cause {
    const char* what;
    void (*end)();
  };
  for (const Cause& cause : {
           Cause{"countdown",
                 [] {
                   // With the countdown at zero, the next timeout step ends the talk.
                   gameClock.talkTextCountdown = 0;
                   StepTalkTimeout();
                 }},
           Cause{"steps",
                 [] {
                   // With one step left, a single step of the talking face ends the talk.
                   talk.talkSteps = 1;
                   StepTalkingFace();
                 }},
           Cause{"click",
                 [] {
                   // A click only counts once the button has been seen up since the talk began
                   // (see the next test). A timeout step with the button released comes first,
                   // then the press.
                   input.leftButton = 0;
                   StepTalkTimeout();
                   input.leftButton = 1;
                   StepTalkingFace();
                   input.leftButton = 0;
                 }},
           Cause{"HIDETALK", [] { RunMacroToEnd("H"); }},
           Cause{"next talk", [] { RunMacroToEnd("N"); }},
           Cause{"DIALOG", [] { RunMacroToEnd("D"); }},
           Cause{"leaving the scene",
                 [] {
                   // The talk is stepped out first, then the dialogue state is reset as on leaving
                   // the scene.
                   talk.talkSteps = 0;
                   StepTalkingFace();
                   ResetDialogue();
                 }},
       }) {
    SetVariableByName("X", 0);
    ResetDialogue();
    ActivateMacro("A");
    Frames(3);  // SHOWFACE, TALK, and the wait
    ASSERT_TRUE(dialogue.talking) << cause.what;
    ASSERT_TRUE(Named("A").suspended) << cause.what;
    // The face is marked by the macro's next command only once it runs again: mark it here.
    faceFrames[kFaceRight].hideAtTalkEnd = true;
    cause.end();
    // N's TALK ends A's talk and starts its own, so only that case leaves a talk running with its
    // text shown.
    bool textLeft = std::string(cause.what) == "next talk";  // the next talk runs on
    EXPECT_EQ(dialogue.talking, textLeft) << cause.what;
    EXPECT_EQ(talk.talkActive != 0, textLeft) << cause.what;
    EXPECT_FALSE(faceFrames[kFaceRight].talking) << cause.what;
    EXPECT_EQ(faceFrames[kFaceRight].face, -1) << cause.what << ": the HIDEFACEAT face goes";
    EXPECT_EQ(talk.ownerMacro, -1) << cause.what;
    EXPECT_FALSE(Named("A").suspended) << cause.what;
    EXPECT_EQ(talkText.shown, textLeft) << cause.what;
    // No effect channel from 1 to kEffectChannels is left playing speech.
    for (int c = 1; c <= kEffectChannels; ++c) EXPECT_EQ(effects.channels[c].speech, 0);
    EndTalk();  // a second end does nothing
    Frames(4);
    // If the second EndTalk had resumed A again, X would be 2.
    EXPECT_EQ(Var("X"), 1) << cause.what << ": the owner ran on once";
    // This closes the menu that D's DIALOG opens, before the next cause runs.
    CloseAnswerMenu();
  }
}

TEST_F(TalkTest, AClickInTheTalksFirstFrameDoesNotCutIt) {
  Compile("[A] SHOWFACE KLIENT R TALK RIGHT 11 2 -");
  // The button is already down when the talk begins.
  input.leftButton = 1;  // the click that started the conversation
  ActivateMacro("A");
  Frames(2);
  ASSERT_TRUE(dialogue.talking);
  // Fifty steps left, so running out of steps cannot end the talk during this check.
  talk.talkSteps = 50;
  StepTalkingFace();
  EXPECT_TRUE(dialogue.talking) << "the button held since the talk began";
  input.leftButton = 0;
  // One frame with the button up records the release.
  Frames(1);
  input.leftButton = 1;
  StepTalkingFace();
  EXPECT_FALSE(dialogue.talking) << "pressed again after its release";
  // The same press with TalkOnOff 0 must leave the talk running.
  config.TalkOnOff = 0;
  input.leftButton = 0;
  ActivateMacro("A");
  Frames(3);
  input.leftButton = 1;
  StepTalkingFace();
  EXPECT_TRUE(dialogue.talking) << "with TalkOnOff 0 nothing cuts a talk";
  input.leftButton = 0;
}

}  // namespace

namespace {

// The wrong-action reply: the slots 1, 2, 0 in turn, the face on the side away from the hot spot
// (the screen's middle, not the scene's), one reply at a time, and the face going with the line.
TEST_F(TalkTest, WrongActionRepliesTakeTheirSlotsInTurnAwayFromTheCursor) {
  // One text and one width for each reply slot.
  const std::string texts[kReplySlots] = {"That won't work.", "No.", "Bad idea."};
  const int widths[kReplySlots] = {150, 100, 180};
  // A fresh ClickState so the slot sequence starts over; the first reply then takes slot 1.
  clicks = ClickState{};
  struct Case {
    int hotX, scrollX, slot;
    bool faceLeft;
  };
  // Slots go 1, 2, 0, 1. The face stands away from the hot spot's screen x, judged against 320:
  // 500 is right of it, so the face goes left; 100 is left of it, so the face goes right. At
  // scroll 300, 500 - 300 = 200 is left of it, so the face goes right.
  for (Case c : {Case{500, 0, 1, true}, Case{100, 0, 2, false}, Case{500, 300, 0, false},
                 Case{700, 0, 1, true}}) {
    SCOPED_TRACE(c.hotX);
    clicks.hotX = c.hotX;
    dialogue.replyPending = true;
    RunRequestedReply(c.scrollX, texts, widths);
    EXPECT_FALSE(dialogue.replyPending);
    EXPECT_EQ(clicks.replySlot, c.slot);
    EXPECT_EQ(dialogue.heroSide[kFaceLeft], c.faceLeft);
    EXPECT_EQ(dialogue.heroSide[kFaceRight], !c.faceLeft);
    EXPECT_TRUE(faceFrames[c.faceLeft ? kFaceLeft : kFaceRight].hideAtTalkEnd);
    ASSERT_TRUE(dialogue.talking);
    // A request while the reply talks is dropped.
    dialogue.replyPending = true;
    RunRequestedReply(c.scrollX, texts, widths);
    // An unchanged slot shows that the dropped request did not move on to the next slot.
    EXPECT_EQ(clicks.replySlot, c.slot);
    // The talk is ended so the next case's request is not dropped.
    EndTalk();
  }
}

}  // namespace
