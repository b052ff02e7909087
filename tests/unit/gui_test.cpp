// The window toolkit on the headless backend: window and control limits, prefix names, box
// sizes, choice and list boxes, windows over a scrolled scene, separate window buffers, the text
// editor, sliders; and the credits strip of the About page.
#include "frontend/gui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "draw/blitters.h"
#include "draw/font.h"
#include "draw/sprites.h"
#include "draw/text.h"
#include "draw/view.h"
#include "frontend/credits.h"
#include "frontend/ingame_menu.h"
#include "headless_fixture.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/process_lock.h"
#include "resources/file_layer.h"
#include "session/language.h"

namespace {

int TestPass() {
  host::Get().clock->IdleYield();
  return 0;
}

Picture16Ptr Solid(int w, int h, uint16_t colour) {
  Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  std::fill(p->Pixels(), p->Pixels() + w * h, colour);
  return p;
}

class GuiTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    ASSERT_TRUE(StartTestDisplay());
    InitWindows(TestPass);
    gui.overScene = nullptr;
    gui.pollWork = nullptr;
    knob = Solid(14, 29, 0xF800);
    track = Solid(216, 12, 0x07E0);
    gui.assets = {track.get(), knob.get(), nullptr, nullptr};
    view.scrollX = 0;
  }
  void TearDown() override {
    InitWindows(nullptr);
    compositor.background = compositor.captureBackground = nullptr;
    view.scrollX = 0;
    HeadlessTest::TearDown();
  }
  // Runs fn after `ms` of virtual time.
  void After(double ms, std::function<void()> fn) {
    b().Schedule(b().VirtualNow() + static_cast<uint64_t>(ms * 1e6), std::move(fn));
  }
  // A key typed at `ms`, held for `holdMs`.
  void Type(double ms, uint8_t ch, double holdMs = 30) {
    After(ms, [ch] { input.lastChar = ch; });
    After(ms + holdMs, [] { input.lastChar = 0; });
  }
  Picture16Ptr knob, track;
};

TEST_F(GuiTest, WindowAndControlLimits) {
  for (int i = 1; i <= kMaxWindows; ++i) ASSERT_EQ(OpenGuiWindow(0, 0, 20, 20, false), i);
  int sprites = spriteList.count;
  EXPECT_EQ(OpenGuiWindow(0, 0, 20, 20, false), 0);
  EXPECT_EQ(gui.windowCount, kMaxWindows);
  EXPECT_EQ(spriteList.count, sprites);
  for (int i = kMaxWindows; i >= 2; --i) CloseGuiWindow(i);
  // Window 1 takes 51 controls (the sprite list has room for them) and refuses a 52nd.
  for (int i = 1; i <= kMaxControls; ++i)
    ASSERT_EQ(AddButton(1, 0, 0, 4, 4, kSmallFont, 0, "", "B"), i);
  EXPECT_EQ(AddButton(1, 0, 0, 4, 4, kSmallFont, 0, "", "B"), 0);
  CloseGuiWindow(1);
  EXPECT_EQ(gui.windowCount, 0);
  EXPECT_EQ(spriteList.count, 0);
  // A full sprite list refuses a window, and an add to an open window does nothing.
  int id = OpenGuiWindow(0, 0, 40, 40, false);
  Picture16Ptr dot = Solid(1, 1, 1);
  while (CreateSprite(dot.get(), 10, 16.0f, 0, 0, 1024, 480, 0) >= 0) {
  }
  EXPECT_EQ(OpenGuiWindow(0, 0, 20, 20, false), 0);
  EXPECT_EQ(gui.windowCount, 1);
  EXPECT_EQ(AddButton(id, 0, 0, 10, 10, kSmallFont, 0, "A", "A"), 0);
  EXPECT_EQ(gui.windows[id].controlCount, 0);
}

TEST_F(GuiTest, NamesAreComparedByPrefix) {
  struct Case {
    const char* report;
    const char* name;
    int answer;
  } cases[] = {{"LoadCancel", "Load", 1}, {"Load", "LoadCancel", 0}, {"BtnC", "Btn", 1},
               {"Save", "Load", 0},       {"/0", "Load", 0},         {"KEY\x1b", "KEY", 1}};
  for (const Case& c : cases) EXPECT_EQ(IsControl(1, c.report, c.name), c.answer) << c.report;
  int id = OpenGuiWindow(0, 0, 200, 100, false);
  AddToggle(id, 10, 10, 52, 28, 1, "Off", "On", "TalkOnOff");
  AddSlider(id, 0, 60, 6, 4, "WalkSpeed");
  EXPECT_EQ(FindControl(id, "Walk"), 2);
  EXPECT_EQ(FindControl(id, "Music"), 0);
  EXPECT_EQ(ControlValue(id, "TalkOnOff"), 1);
  EXPECT_EQ(ControlValue(id, "WalkSpeed"), 4);
}

TEST_F(GuiTest, BoxSizesAndButtonPlaces) {
  struct Case {
    const char* text;
    int font, lines, height;
  } cases[] = {{"ONE LINE", kLargeFont, 1, 86},
               {"FIRST|SECOND", kLargeFont, 2, 108},
               {"ONE LINE", kSmallFont, 1, 70},
               {"FIRST|SECOND", kSmallFont, 2, 84}};
  for (const Case& c : cases) {
    BoxSize s = NoticeBoxSize(c.text, c.font, "OK");
    EXPECT_EQ(s.lines, c.lines) << c.text;
    EXPECT_EQ(s.height, c.height) << c.text;
    int widest = std::max(StringWidth(c.font, "FIRST"), StringWidth(c.font, "SECOND"));
    if (c.lines == 1) widest = StringWidth(c.font, "ONE LINE");
    int least = StringWidth(c.font, "OK") + 60;
    int width = std::max(widest + 40, least);
    EXPECT_EQ(s.width, width + (width & 1)) << c.text;
    EXPECT_EQ(s.width % 2, 0);
  }
  // A question box: both buttons as wide as the wider label, 29 pixels apart about the centre,
  // 13 pixels above the bottom; Escape answers 0.
  std::vector<GuiControl> seen;
  After(200, [&] {
    const GuiWindow& w = gui.windows[1];
    for (int i = 1; i <= w.controlCount; ++i) {
      seen.emplace_back();
      seen.back().x = w.controls[i].x;
      seen.back().y = w.controls[i].y;
      seen.back().width = w.controls[i].width;
      seen.back().height = w.controls[i].height;
    }
    input.lastChar = kEscapeChar;
  });
  EXPECT_EQ(QuestionBox("QUIT?", kLargeFont, 0x1F, 0xFFFF, " Yes ", " No "), 0);
  ASSERT_EQ(seen.size(), 2u);
  BoxSize s = QuestionBoxSize("QUIT?", kLargeFont, " Yes ", " No ");
  EXPECT_EQ(seen[0].width, seen[1].width);
  EXPECT_EQ(seen[1].x - (seen[0].x + seen[0].width), 29);
  EXPECT_EQ(seen[0].x + seen[0].width, s.width / 2 - 14);
  EXPECT_EQ(seen[0].y + seen[0].height, s.height - 13);
  EXPECT_EQ(gui.windowCount, 0);
}

// The file error box: on the main thread the game's question box (Enter takes "RETRY"); from
// another thread nothing opens and the answer is "cancel".
TEST_F(GuiTest, ErrorBoxOnlyOnTheMainThread) {
  std::vector<std::string> labels;
  After(100, [&] {
    const GuiWindow& w = gui.windows[1];
    for (int i = 1; i <= w.controlCount; ++i) labels.push_back(w.controls[i].label);
    input.lastChar = kEnterChar;
  });
  EXPECT_EQ(ErrorQuestionBox("OPEN ERROR:|SC034.CCG", "RETRY", "CANCEL"), 1);
  EXPECT_EQ(labels, (std::vector<std::string>{"RETRY", "CANCEL"}));
  int answer = -1, windows = -1;
  std::thread streamer([&] {
    answer = ErrorQuestionBox("READ ERROR=!", "RETRY", "CANCEL");
    windows = gui.windowCount;
  });
  streamer.join();
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(windows, 0);
}

// The same through the file layer: a read that fails on the streamer's thread in full screen
// opens no box, logs one line and gives up; the program goes on (a Cancel would end it).
TEST_F(GuiTest, FileErrorOffTheMainThreadGivesUp) {
  std::string path = (std::filesystem::temp_directory_path() / "rv_gui_streamer_read.bin").string();
  std::ofstream(path, std::ios::binary) << std::string(64, 'x');
  display.state = 1;
  display.flags = kDisplayFullScreen;
  fullScreenQuestionBox = ErrorQuestionBox;
  int file = OpenFile(path.c_str(), "rb");
  ASSERT_GE(file, 0);
  size_t out = b().StdoutText().size();
  int result = 0, windows = -1;
  std::thread streamer([&] {
    host::InjectFileFault(host::FileFault::Read, 1);
    uint8_t bytes[16];
    result = ReadFile(file, bytes, sizeof bytes);
    windows = gui.windowCount;
  });
  streamer.join();
  EXPECT_EQ(result, kReadError);
  EXPECT_EQ(windows, 0);
  std::string log = b().StdoutText().substr(out);
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("not asked about:     ## # READ ERROR!"), std::string::npos) << log;
  uint8_t again[16];
  EXPECT_EQ(ReadFile(file, again, sizeof again), 0) << "the file is still open and readable";
  CloseFile(file);
  fullScreenQuestionBox = nullptr;
  display.state = 0;
  display.flags = kDisplayWindowed;
  std::filesystem::remove(path);
}

TEST_F(GuiTest, ChoiceAndListBoxesKeepWhatFits) {
  auto items = [](int n) {
    std::string t;
    for (int i = 0; i < n; ++i) t += (i ? "|ITEM " : "ITEM ") + std::to_string(i);
    return t;
  };
  struct Case {
    bool choice;
    int items, buttons, height;
  } cases[] = {{true, 3, 4, 3 * 27 + 86},     {true, 26, 15, 14 * 27 + 86},
               {true, 30, 15, 14 * 27 + 86},  {false, 3, 3, 3 * 27 + 50},
               {false, 26, 15, 15 * 27 + 50}, {false, 30, 15, 15 * 27 + 50},
               {true, 100, 15, 14 * 27 + 86}};
  for (const Case& c : cases) {
    std::string text = items(c.items);
    int id = c.choice ? ChoiceBox(0, 0, text.c_str(), true, "PICK")
                      : ListBox(10, 20, text.c_str(), false, "PICK");
    ASSERT_EQ(id, 1);
    const GuiWindow& w = gui.windows[id];
    EXPECT_EQ(w.controlCount, c.buttons) << c.items;
    EXPECT_EQ(w.height, c.height) << c.items;
    EXPECT_LE(w.height, 480);
    EXPECT_STREQ(w.controls[2].name, "BtnB");
    EXPECT_STREQ(w.controls[2].label, "ITEM 1");
    EXPECT_EQ(w.controls[2].y, 38 + 27);
    if (c.choice) {
      EXPECT_STREQ(w.controls[w.controlCount].name, "Exit");
    }
    CloseGuiWindow(id);
  }
  // RunChoice: an item's label, or an empty text for "Exit".
  int id = ChoiceBox(0, 0, "NORTH|SOUTH", true, "WHERE");
  gui.forcedControl = 2;
  EXPECT_EQ(RunChoice(id), "SOUTH");
  gui.forcedControl = 3;
  EXPECT_EQ(RunChoice(id), "");
  CloseGuiWindow(id);
}

// A scripted run presses a queued answer as the box opens: the item's index, -1 for a label the
// box does not have; with nothing queued the box runs as for a player.
TEST_F(GuiTest, ChoiceBoxTakesAQueuedAnswer) {
  headless::Backend& b = headless::TheBackend();
  int id = ChoiceBox(0, 0, "NORTH|SOUTH", true, "WHERE");
  b.QueueChoiceAnswer("SOUTH");
  b.QueueChoiceAnswer("EAST");
  EXPECT_EQ(RunChoiceIndex(id), 1);
  EXPECT_EQ(RunChoiceIndex(id), -1);
  ASSERT_GE(b.DialogTranscript().size(), 2u);
  EXPECT_EQ(b.DialogTranscript()[b.DialogTranscript().size() - 2],
            "[choice] WHERE {NORTH|SOUTH} -> SOUTH");
  EXPECT_EQ(b.DialogTranscript().back(), "[choice] WHERE {NORTH|SOUTH} -> closed");
  gui.forcedControl = 1;
  EXPECT_EQ(RunChoiceIndex(id), 0);
  CloseGuiWindow(id);
}

// The in-game menu's eight buttons carry their slots' texts whole in every language: the first
// is slot 36, "Neues Spiel beginnen" in German, and the German "Save" is 25 characters long.
TEST_F(GuiTest, InGameMenuButtonsInEachLanguage) {
  const int slots[] = {kMenuNewGame,       kMenuLoad,  kMenuSave, kMenuGameControls,
                       kMenuAudioControls, kMenuAbout, kMenuQuit, kMenuResume};
  struct Case {
    char letter;
    const char *first, *save;
  } cases[] = {{'E', "Start a new game", "Save the game"},
               {'D', "Neues Spiel beginnen", "Aktuelles Spiel speichern"},
               {'P', nullptr, nullptr}};
  for (const Case& c : cases) {
    SetLanguageTexts(c.letter);
    inGameMenu.texts = texts.menu;
    std::vector<std::string> labels;
    After(50, [&] {
      const GuiWindow& w = gui.windows[1];
      for (int i = 1; i <= w.controlCount; ++i) labels.push_back(w.controls[i].label);
      input.lastChar = kEscapeChar;
    });
    After(80, [] { input.lastChar = 0; });
    InGameMenu();
    ASSERT_EQ(labels.size(), 8u) << c.letter;
    if (c.first) {
      EXPECT_EQ(labels[0], c.first) << c.letter;
      EXPECT_EQ(labels[2], c.save) << c.letter;
    }
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_EQ(labels[i], texts.menu[slots[i]]);
    EXPECT_EQ(gui.windowCount, 0) << "Escape left the menu";
  }
  SetLanguageTexts(languageLetter);
  inGameMenu.texts = nullptr;
}

TEST_F(GuiTest, WindowOverScrolledSceneHasShadowAndOwnPixels) {
  Picture16Ptr scene = Solid(1016, 480, 0x7BEF);
  compositor.background = compositor.captureBackground = scene.get();
  view.scrollX = 100;
  int a = OpenGuiWindow(50, 60, 101, 80, false);
  ASSERT_EQ(a, 1);
  const GuiWindow& w = gui.windows[a];
  EXPECT_EQ(w.x, 150);
  EXPECT_EQ(w.y, 60);
  EXPECT_EQ(w.width, 102 + kShadowMargin);
  EXPECT_EQ(w.height, 80 + kShadowMargin);
  const uint16_t* px = w.pixels.get();
  uint16_t shadow = ShadeColour(0x7BEF, kShadowLevel);
  EXPECT_EQ(px[40 * w.width + 103], shadow);  // right margin
  EXPECT_EQ(px[82 * w.width + 50], shadow);   // bottom margin
  EXPECT_EQ(px[1 * w.width + 103], 0x7BEF);   // the corner above the shadow: the scene
  After(50, [] { input.lastChar = kEscapeChar; });
  EXPECT_EQ(RunWindow(a), "/0");
  EXPECT_EQ(spriteList.sprites[FindSprite(w.sprite)].x, 150);
  // A second window over the first keeps its own pixels; the first's stay as they were.
  std::vector<uint16_t> before(px, px + w.width * w.height);
  int bId = OpenGuiWindow(60, 70, 200, 100, false);
  AddText(bId, false, 10, 10, 0x1F, 0xFFFF, kLargeFont, "OVER");
  AddButton(bId, 10, 40, 80, 30, kLargeFont, 0, "OK", "BtOk");
  EXPECT_TRUE(std::equal(before.begin(), before.end(), gui.windows[a].pixels.get()));
  CloseGuiWindow(bId);
  CloseGuiWindow(a);
}

TEST_F(GuiTest, TextEditor) {
  struct Step {
    double at;
    uint8_t key;
    double hold;
  };
  struct Case {
    const char* name;
    std::vector<Step> keys;
    const char* initial;
    int maxLength;
    std::string result;  // the field's label afterwards
    std::string destination;
  } cases[] = {
      {"polish and upper case",
       {{20, 0xBF, 30}, {80, 'a', 30}, {140, 0xEA, 30}, {200, 13, 30}},
       "",
       10,
       "\xA1"
       "A\x90",
       "\xA1"
       "A\x90"},
      {"backspace and clear",
       {{20, 'x', 30}, {80, 8, 30}, {140, 7, 30}, {200, 'q', 30}, {260, 13, 30}},
       "AB",
       10,
       "Q",
       "Q"},
      {"maximum length and unprintable",
       {{20, 'a', 30},
        {80, 'b', 30},
        {140, '#', 30},
        {200, 'c', 30},
        {260, 'd', 30},
        {320, 13, 30}},
       "",
       3,
       "ABC",
       "ABC"},
      {"escape keeps the text", {{20, 'z', 30}, {80, 27, 30}}, "OLD", 10, "OLD", "-"},
      // A step lasts 15 ms here (its 10 ms wait ends on the third 5 ms tick). Held 140 ms: no
      // repeat before 15 steps. Held 400 ms (26 steps): the press, then repeats after 15, 20
      // and 25 steps.
      {"short hold", {{20, 'k', 140}, {200, 13, 30}}, "", 19, "K", "K"},
      {"long hold", {{20, 'k', 400}, {500, 13, 30}}, "", 19, "KKKK", "KKKK"},
  };
  for (const Case& c : cases) {
    char destination[20] = "-";
    int id = OpenGuiWindow(0, 0, 300, 60, false);
    int field = AddTextField(id, 10, 10, 280, 30, kLargeFont, c.maxLength, destination,
                             sizeof destination, c.initial, "Name");
    for (const Step& s : c.keys) Type(s.at, s.key, s.hold);
    gui.forcedControl = field;
    EXPECT_EQ(RunWindow(id), "Name") << c.name;
    EXPECT_EQ(std::string(gui.windows[id].controls[field].label), c.result) << c.name;
    EXPECT_EQ(std::string(destination), c.destination) << c.name;
    CloseGuiWindow(id);
    b().AdvanceTo(b().VirtualNow() + 1000000000ull);
  }
}

TEST_F(GuiTest, SlidersStopAtTheirEnds) {
  int id = OpenGuiWindow(0, 0, 300, 80, false);
  int vol = AddSlider(id, 20, 40, 64, 32, "Volume");
  int none = AddSlider(id, 20, 10 + 60, 0, 5, "Nothing");
  auto drag = [&](int control, int fromX, int toX) {
    const GuiControl& c = gui.windows[id].controls[control];
    int y = gui.windows[id].y + c.y + 10;
    input.mouseX = fromX;
    input.mouseY = y;
    input.leftButton = 1;
    After(20, [toX] { input.mouseX = toX; });
    After(40, [] { input.leftButton = 0; });
    gui.forcedControl = control;
    return RunWindow(id);
  };
  const GuiControl& v = gui.windows[id].controls[vol];
  int start = v.trackStart;
  EXPECT_EQ(v.knobX, start + 32 * 170 / 64);
  EXPECT_EQ(drag(vol, v.knobX + 2, v.trackEnd + 12), "Volume");
  EXPECT_EQ(v.knobX, v.trackEnd);
  EXPECT_EQ(ControlValue(id, "Volume"), 64);
  EXPECT_EQ(drag(vol, v.knobX + 2, start), "Volume");
  EXPECT_EQ(v.knobX, start);
  EXPECT_EQ(ControlValue(id, "Volume"), 0);
  const GuiControl& n = gui.windows[id].controls[none];
  EXPECT_EQ(n.knobX, n.trackStart);
  drag(none, n.knobX + 2, n.trackStart + 100);
  EXPECT_EQ(n.knobX, n.trackStart);
  EXPECT_EQ(ControlValue(id, "Nothing"), 0);
  CloseGuiWindow(id);
}

// The credits strip after a number of scroller calls, over a table of texts.
uint32_t StripAfter(const std::string& text, int calls) {
  CreditsScroller s;
  PrepareCredits(s, std::vector<uint8_t>(text.begin(), text.end()));
  s.scrolling = true;
  for (int i = 0; i < calls; ++i) CreditsStep(s, false);
  return host::Crc32(s.strip->Pixels(), sizeof(uint16_t) * kStripWidth * kStripRows);
}

TEST(Credits, StripOverTexts) {
  std::string normal = "=1TITLE\n-0line one\r\n\n-1YELLOW\n-!HOLD\n-0\n";
  std::string wide(600 / 8, 'W');
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {{"normal", normal},
               {"empty", ""},
               {"no lines", "\n\r\n\x01\x0d"},
               {"wide", "=0" + wide + "\n-0short"},
               {"pauses", "-!A\n-!B\n-!C"}};
  for (const Case& c : cases) {
    CreditsScroller s;
    PrepareCredits(s, std::vector<uint8_t>(c.text.begin(), c.text.end()));
    s.scrolling = true;
    for (int i = 0; i < 3000; ++i) CreditsStep(s, false);  // never searches for ever
    EXPECT_LE(s.pause, kCreditsPause) << c.name;
  }
  // Nothing moves during the first pause; then only every fifth call moves the strip.
  EXPECT_EQ(StripAfter(normal, 300), StripAfter(normal, 0));
  EXPECT_EQ(StripAfter(normal, 304), StripAfter(normal, 300));
  EXPECT_NE(StripAfter(normal, 305), StripAfter(normal, 304));
  // An empty text and one without a line draw nothing at all.
  uint32_t blank = StripAfter("", 0);
  EXPECT_EQ(StripAfter("", 2000), blank);
  EXPECT_EQ(StripAfter("\n\n\x05", 2000), blank);
}

TEST(Credits, LineKinds) {
  std::string text = "=1BIG YELLOW\n\n\n-0small white\n-!pause\nx\n";
  CreditsScroller s;
  PrepareCredits(s, std::vector<uint8_t>());
  s.text.assign(text.begin(), text.end());
  s.hasLines = true;
  s.position = 0;
  struct Want {
    int font, height;
    uint16_t colour;
    bool pause;
    std::string text;
  } wants[] = {{kLargeFont, 13, kCreditsYellow, false, "BIG YELLOW"},
               {kSmallFont, 9, kCreditsWhite, false, "small white"},
               {kSmallFont, 9, kCreditsWhite, true, "pause"},
               {kSmallFont, 9, kCreditsWhite, false, ""},
               {kLargeFont, 13, kCreditsYellow, false, "BIG YELLOW"}};  // from the start again
  for (const Want& w : wants) {
    CreditLine line;
    ASSERT_TRUE(NextCreditLine(s, line));
    EXPECT_EQ(line.font, w.font) << w.text;
    EXPECT_EQ(line.height, w.height) << w.text;
    EXPECT_EQ(line.colour, w.colour) << w.text;
    EXPECT_EQ(line.pause, w.pause) << w.text;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(line.text ? line.text : s.text.data()),
                          line.length),
              w.text);
  }
}

TEST(GuiText, FieldCharacters) {
  struct Case {
    uint8_t typed, stored;
  } cases[] = {{'a', 'A'},   {'Z', 'Z'},   {'7', '7'},   {0xBF, 0xA1}, {0xAF, 0xA1},
               {0xB9, 0x8F}, {0xF3, 0xA3}, {0x9F, 0xA0}, {0xE4, 0x8E}, {0xDF, 0xE1},
               {'#', 0},     {'(', 0},     {'?', '?'},   {' ', ' '},   {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(FieldCharacter(c.typed), c.stored) << int(c.typed);
}

}  // namespace
