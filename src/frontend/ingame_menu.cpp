// The in-game menu: eight buttons, the two option pages, About with its scrolling credits and
// the quit question.
//
// The redraw flag: every menu loop clears it as soon as its RunWindow returns (RunWindow has just
// set it), so afterwards it says only what the report's own handling asked for. Escape and
// "Resume" leave it clear and end the loop; a page, About, a box, "Load" and "Save" set it and
// show the menu again.
#include "frontend/ingame_menu.h"

#include <algorithm>
#include <cstring>

#include "anim/hero_sets.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "draw/font.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "formats/text_scramble.h"
#include "frame/configuration.h"
#include "frontend/gui.h"
#include "frontend/savegame_menus.h"
#include "platform/app_services.h"
#include "platform/frame_clock.h"
#include "platform/game_clock.h"
#include "resources/pak_archive.h"
#include "script/game_loop_state.h"
#include "script/variables.h"
#include "world/interaction.h"

InGameMenuState inGameMenu;
CreditsScroller credits;

// Answers a pointer into the installed string, so it stays valid only while those texts stay
// installed and unchanged; callers such as AddText can take it without a null check.
const char* InGameMenuText(int slot) {
  if (!inGameMenu.texts || slot < 0 || slot >= kMenuTextSlots) return "";
  return inGameMenu.texts[slot].c_str();
}

namespace {

const char* Text(int slot) {
  return InGameMenuText(slot);
}

constexpr int kMenuWidth = 440, kMenuHeight = 380;
constexpr int kButtonX = 34, kButtonWidth = 370, kButtonHeight = 33;

struct MenuButton {
  const char* name;
  int slot, y;
};
// The slot picks the button's text and y its row: the rows are 37 pixels apart, with a wider
// 48-pixel gap before "Resume". The name is what IsControl matches in InGameMenu.
constexpr MenuButton kMenuButtons[] = {
    {"NewGame", 36, 55},   {"Load", 1, 92},    {"Save", 2, 129}, {"GameCtrl", 3, 166},
    {"AudioCtrl", 4, 203}, {"About", 34, 240}, {"Quit", 5, 277}, {"Resume", 6, 325}};

void PageTitle(int id, int slot, int y) {
  AddText(id, true, 0, y, gui.labelOutline, kTitleFill, kLargeFont, Text(slot));
}

void PageLabel(int id, int slot, int y) {
  AddText(id, false, 15, y, gui.labelOutline, gui.labelFill, kSmallFont, Text(slot));
}

// Every option toggle is 52 by 28 and takes text slot 25 as its off label and slot 24 as its on
// label.
void Toggle(int id, int x, int y, uint16_t value, const char* name) {
  AddToggle(id, x, y, 52, 28, value, Text(25), Text(24), name);
}

// Maps a report to the config member of the same name, or nullptr for any other report
// ("MainMenu", Escape, an unknown name). Both option pages share this one table, so a name from
// either page finds its field.
uint16_t* OptionField(const std::string& report) {
  struct Field {
    const char* name;
    uint16_t Config::*field;
  };
  static const Field kFields[] = {{"WalkSpeed", &Config::WalkSpeed},
                                  {"TalkOnOff", &Config::TalkOnOff},
                                  {"DialogOnOff", &Config::DialogOnOff},
                                  {"BulletOnOff", &Config::BulletOnOff},
                                  {"MusicVol", &Config::MusicVol},
                                  {"SFXVol", &Config::SFXVol},
                                  {"TalkVol", &Config::TalkVol},
                                  {"RevStereoOnOff", &Config::RevStereoOnOff},
                                  {"SurroundOnOff", &Config::SurroundOnOff},
                                  {"MusDownOnOff", &Config::MusDownOnOff}};
  for (const Field& f : kFields)
    if (report == f.name) return &(config.*f.field);
  return nullptr;
}

// Runs an option page until "MainMenu", Escape or a quit; `act` handles an option's report
// after its value was stored. The record is written however the page is left.
template <typename Act>
void RunOptionPage(int id, Act act) {
  // Worked case: moving the music slider reports "MusicVol", the slider's value goes into
  // config.MusicVol, `act` passes it on, and redraw = 1 keeps the loop going. Escape reports no
  // field and leaves redraw 0, so the loop breaks.
  for (;;) {
    std::string report = RunWindow(id);
    gui.redraw = 0;
    if (uint16_t* field = OptionField(report)) {
      *field = static_cast<uint16_t>(ControlValue(id, report.c_str()));
      act(report, *field);
      gui.redraw = 1;
    }
    if (IsControl(id, report, "MainMenu") || !gui.redraw || appFrame.quitRequested) break;
  }
  // Runs after the loop on every way out: "MainMenu", Escape or a quit request.
  SaveConfiguration();
  CloseGuiWindow(id);
}

// Setting newGame is what ends InGameMenu's loop, because this branch leaves redraw clear. Every
// tool slot is emptied before the variables are reloaded from the global archive.
void StartNewGame() {
  inGameMenu.newGame = 1;
  SelectCursorIconSet(false);
  for (int i = 0; i < kToolSlots; ++i) {
    tools.used[i] = 0;
    tools.names[i][0] = 0;
  }
  LoadVariables(globalArchives.globalPak);
  if (heroOutfit.second) LoadHeroOutfit(false);
}

// Answers an empty vector when the file is missing or empty, larger than kCreditsCapacity, or
// fails to load. The size is checked before anything is allocated, and the bytes are descrambled
// in place before they are returned.
std::vector<uint8_t> LoadCreditsText() {
  int archive = globalArchives.resourcePak;
  int32_t size = PakFileSize(archive, "TEKST.COD");
  if (size <= 0) return {};
  if (static_cast<size_t>(size) > kCreditsCapacity) {
    LogLine("TEKST.COD of %d bytes is larger than %zu: no credits", size, kCreditsCapacity);
    return {};
  }
  std::vector<uint8_t> text(static_cast<size_t>(size));
  if (LoadPakFile(archive, "TEKST.COD", text.data(), static_cast<uint32_t>(size)) != 0) return {};
  DescrambleBytes(text.data(), text.size());
  return text;
}

}  // namespace

// The labels sit 44 pixels apart (y 68 to 200), each with its control beside it at x 253. The
// walk-speed slider runs from 0 to 6.
void GameControlsPage() {
  int id = OpenGuiWindow(0, 0, 500, 306, true);
  if (!id) return;
  PageTitle(id, 20, 16);
  PageLabel(id, 21, 68);
  PageLabel(id, 22, 112);
  PageLabel(id, 23, 156);
  PageLabel(id, 37, 200);
  AddSlider(id, 253, 75, 6, config.WalkSpeed, "WalkSpeed");
  Toggle(id, 253, 110, config.TalkOnOff, "TalkOnOff");
  Toggle(id, 253, 154, config.DialogOnOff, "DialogOnOff");
  Toggle(id, 253, 198, config.BulletOnOff, "BulletOnOff");
  AddButton(id, 170, 252, 160, 32, kLargeFont, 0, Text(26), "MainMenu");
  // The game options need no extra action: they take effect only through the stored config values.
  RunOptionPage(id, [](const std::string&, uint16_t) {});
}

void AudioControlsPage() {
  int id = OpenGuiWindow(0, 0, 520, 380, true);
  if (!id) return;
  PageTitle(id, 27, 16);
  const int labels[][2] = {{28, 68}, {29, 112}, {30, 156}, {38, 200}, {45, 244}, {44, 288}};
  for (const auto& l : labels) PageLabel(id, l[0], l[1]);
  AddSlider(id, 273, 75, 64, config.MusicVol, "MusicVol");
  AddSlider(id, 273, 119, 64, config.SFXVol, "SFXVol");
  AddSlider(id, 273, 163, 64, config.TalkVol, "TalkVol");
  Toggle(id, 370, 198, config.RevStereoOnOff, "RevStereoOnOff");
  Toggle(id, 370, 242, config.SurroundOnOff, "SurroundOnOff");
  Toggle(id, 370, 288, config.MusDownOnOff, "MusDownOnOff");
  AddButton(id, 180, 330, 160, 32, kLargeFont, 0, Text(26), "MainMenu");
  // Each report stands for one flip of the reverse-stereo toggle, so the toggle call ignores the
  // value. Surround and music volume are applied at once; the effect and talk volumes are only
  // stored.
  RunOptionPage(id, [](const std::string& report, uint16_t value) {
    if (report == "RevStereoOnOff") ToggleReverseStereo();
    if (report == "SurroundOnOff") SetSurround(value);
    if (report == "MusicVol") SetMusicVolumeSetting(value);
  });
}

// While gameClock.fastCountdown is above 0, the call counts nothing. Otherwise it sets the
// countdown to 1 and adds one due step, retrying the exchange until the increment lands without
// overwriting a concurrent reset by DrainCredits.
void CreditsTimer() {
  if (gameClock.fastCountdown > 0) return;
  gameClock.fastCountdown = 1;
  uint32_t due = credits.pending;
  while (!credits.pending.CompareExchange(due, due + 1)) {
  }
}

// The scroller's steps are drawn here, on the main thread between two passes of the toolkit's
// loop, so the strip, the sprite list and the back buffer are never changed by two threads.
void DrainCredits() {
  // Takes every counted step and resets the count to 0 in one exchange, so no step is drawn twice
  // or lost.
  uint32_t due = credits.pending;
  while (!credits.pending.CompareExchange(due, 0)) {
  }
  bool moved = false;
  // The call comes before `|| moved` so that every step runs; with three due steps that is three
  // CreditsStep calls but at most one RedrawSprite.
  for (uint32_t i = 0; i < due; ++i) moved = CreditsStep(credits, gui.drawing != 0) || moved;
  if (moved && credits.sprite >= 0) RedrawSprite(credits.sprite);
}

void AboutPage() {
  int id = OpenGuiWindow(0, 0, 460, 340, true);
  if (!id) return;
  int pak = globalArchives.resourcePak;
  Picture16Ptr title = LoadPicture16(pak, "ROKBM.BM");
  Picture16Ptr copyright = LoadPicture16(pak, "COPBM.BM");
  if (title) AddPicture(id, (460 - title->width) / 2, 16, title.get());
  if (copyright) AddPicture(id, (460 - copyright->width) / 2 + 26, 94, copyright.get());
  int ok = AddButton(id, 180, 290, 100, 32, kLargeFont, 0, Text(35), "AboutOk");
  PrepareCredits(credits, LoadCreditsText());
  // The sprite shows the strip PrepareCredits just built. Its x includes view.scrollX, so it
  // follows the current view scroll.
  credits.sprite = CreateSprite(credits.strip.get(), kCreditsDepth, kKeepStep, 0, 0, 1024, 480, 0);
  if (credits.sprite >= 0)
    ShowSprite(credits.sprite, 120 + view.scrollX, 194, credits.strip.get(), kKeepStep);
  // The first RunWindow runs with the OK button forced and before the timer starts, so the credits
  // only begin to scroll after it returns.
  gui.forcedControl = ok;
  RunWindow(id);
  credits.scrolling = true;
  // pollWork is set before the timer starts, so the first counted steps already have something
  // that draws them.
  gui.pollWork = DrainCredits;
  StartTimer(kCreditsTimerSlot, kCreditsPeriodMs, CreditsTimer, kWorkerThread);
  for (;;) {
    std::string report = RunWindow(id);
    // Only OK or the report "/0" ends the page; any other report runs the window again.
    if (IsControl(id, report, "AboutOk") || report == "/0") break;
  }
  // The timer has ended before the strip goes, so a page reopened at once never has two.
  StopTimer(kCreditsTimerSlot);
  gui.pollWork = nullptr;
  credits.scrolling = false;
  if (credits.sprite >= 0) DeleteSprite(credits.sprite);
  credits.sprite = -1;
  credits.strip.reset();
  credits.lineBuffer.reset();
  CloseGuiWindow(id);
}

void QuitPage() {
  // A zero answer returns at once and leaves the quit flags untouched.
  if (!QuestionBox(Text(31), kLargeFont, gui.labelOutline, gui.labelFill, Text(32), Text(33)))
    return;
  inGameMenu.quitAnswer = 1;
  // A second "Yes" after the game loop has already seen one quit ends the program here.
  if (gameLoop.quitVisited) FatalExit("OK. Bye!");
  // A clear redraw flag ends the menu loop, so the game loop can act on quitAnswer.
  gui.redraw = 0;
  gameLoop.quitVisited = 1;
}

void InGameMenu() {
  int id = OpenGuiWindow(0, 0, kMenuWidth, kMenuHeight, true);
  if (!id) return;
  PageTitle(id, 0, 14);
  for (const MenuButton& b : kMenuButtons)
    AddButton(id, kButtonX, b.y, kButtonWidth, kButtonHeight, kLargeFont, 0, Text(b.slot), b.name);
  do {
    // Stays 1 through every pass, nested pages included, and is cleared only after the loop.
    inGameMenu.menuOpen = 1;
    std::string report = RunWindow(id);
    gui.redraw = 0;
    auto is = [&](const char* name) { return IsControl(id, report, name) != 0; };
    if (is("Load")) {
      LoadMenu();
      gui.redraw = 1;
    } else if (is("Save")) {
      SaveMenu();
      gui.redraw = 1;
    } else if (is("GameCtrl")) {
      GameControlsPage();
      gui.redraw = 1;
    } else if (is("AudioCtrl")) {
      AudioControlsPage();
      gui.redraw = 1;
    } else if (is("About")) {
      AboutPage();
      gui.redraw = 1;
    } else if (is("NewGame")) {
      // No redraw here: the newGame flag already ends the loop.
      StartNewGame();
    } else if (is("Quit")) {
      QuitPage();
    }
  } while (gui.redraw && !inGameMenu.gameLoaded && !inGameMenu.newGame && !appFrame.quitRequested);
  // StartNewGame chose the cursor icon set with false; the light version then switches to the
  // other set and sets GUN to 1.
  if (inGameMenu.newGame && lightVersion) {
    SelectCursorIconSet(true);
    SetVariableByName("GUN", 1);
  }
  inGameMenu.menuOpen = 0;
  // The window is closed only while the window count still reaches the menu's id.
  if (gui.windowCount >= id) CloseGuiWindow(id);
  WaitMs(10);
}
