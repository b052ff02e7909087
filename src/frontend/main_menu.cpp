// The front end: wipe, logos, the menu picture's dissolve, the menu window and its tick.
#include "frontend/main_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/music.h"
#include "draw/blitters.h"
#include "draw/font.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "formats/flx_format.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "frontend/gui.h"
#include "frontend/movie_player.h"
#include "platform/app_services.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/common/codepage.h"
#include "platform/host/common/shared_word.h"
#include "platform/host/common/test_switches.h"
#include "platform/host/host.h"
#include "platform/input.h"
#include "resources/pak_archive.h"

namespace {

constexpr int kScreenW = 640, kScreenH = 480, kScreenPixels = kScreenW * kScreenH;
// The menu tick uses timer slot 1 and fires every 17 ms.
constexpr int kMenuTickSlot = 1, kMenuTickMs = 17;
constexpr int kPointerDepth = 1950, kSignDepth = 1750, kAnimationDepth = 1800, kLoadingDepth = 18;
constexpr int kFadeDepth = 1900;  // the window's picture while it fades, over the window
constexpr int kSignX = 0, kSignY = 323, kAnimationX = 309, kAnimationY = 39;
constexpr int kLoadingX = 215, kLoadingY = 200;
constexpr int kWindowX = 205, kWindowY = 190, kWindowW = 230, kWindowH = 235;
constexpr int kButtonX = 24, kButtonW = 180, kButtonH = 34;
constexpr int kPointerFrames = 9, kBusyFrames = 40;
constexpr int kLogoSteps = 32;
// 640 × 480 = 307200 pixels, and 49 shares no factor with it, so i × 49 mod 307200 visits every
// pixel exactly once as i runs through the screen; RevealBackground draws this order in 307200 /
// 6400 = 48 pieces.
constexpr int kDissolveStride = 49, kDissolvePiece = 6400;
// Counted in present-hook calls: the sign is on for 6 of every 12 calls, and the animation may
// step every 3rd call.
constexpr int kBlinkOn = 6, kBlinkPeriod = 12, kAnimationCountdown = 3;

// Everything the front end holds while it runs.
struct MainMenuState {
  int (*quitTest)() = nullptr;
  int pak = -1;
  Picture16Ptr screen, background, sign, loading;
  Picture16Ptr pointers[kPointerFrames];
  Picture16Ptr busy[kBusyFrames];
  std::vector<uint8_t> animationBytes;
  FlxAnimation animation;
  Picture16Ptr animationPicture;
  int16_t pointerSprite = -1, signSprite = -1, animationSprite = -1, loadingSprite = -1;
  // Only MenuTick raises it, and WaitMenuTick waits for it to change.
  uint32_t ticks = 0;    // drawn so far
  bool ticking = false;  // the timer runs
  // The present hook's counts.
  int animationCountdown = kAnimationCountdown;
  int blinkCount = 0;
  bool signShown = false;
  uint32_t hookCalls = 0;
  PointerTilt tilt;
  void (*savedHook)() = nullptr;
};
MainMenuState menu;
Shared<uint32_t> pendingTicks{0};  // counted by the timer, drawn on the main thread

// The archives open now: the count stays the same from one menu to the next when every game
// closed what it opened.
int OpenArchives() {
  // Counts the archive slots with an open descriptor (>= 0).
  int n = 0;
  for (const PakArchive& a : pakArchives)
    if (a.descriptor >= 0) ++n;
  return n;
}

// Without a quit test nothing ever asks to quit (0).
int Quits() {
  return menu.quitTest ? menu.quitTest() : 0;
}

// The screen picture onto the back buffer, with the sprites over it.
void ShowScreen() {
  RedrawAll(0);
}

// Answers null without logging when the menu archive is not open; a member missing from an open
// archive is logged.
Picture16Ptr LoadMember(const char* name) {
  if (menu.pak < 0) return nullptr;
  Picture16Ptr p = LoadPicture16(menu.pak, name);
  if (!p) LogLine("Main menu: %s not found", name);
  return p;
}

// Logos and the menu picture are faded and dissolved pixel for pixel over the whole screen.
Picture16Ptr LoadScreenPicture(const char* name) {
  // FadeScreen and DissolvePixels index the picture as a whole 640 × 480 screen, so a picture of
  // any other size is dropped and its step is skipped.
  Picture16Ptr p = LoadMember(name);
  if (p && (p->width != kScreenW || p->height != kScreenH)) {
    LogLine("Main menu: %s is %dx%d, not 640x480; left out", name, p->width, p->height);
    p.reset();
  }
  return p;
}

// Loads pointer frames WSK00 to WSK08 and busy frames CD00 to CD39. The animation gets a picture
// only when D1.FLX opens; an empty file fails silently.
void LoadResources() {
  menu.background = LoadScreenPicture("ROOK2.BM");
  menu.sign = LoadMember("_SAMOCH1.BM");
  if (menu.pak >= 0 && !LoadWholePakFile(menu.pak, "D1.FLX", menu.animationBytes))
    LogLine("Main menu: D1.FLX not found");
  char name[16];
  for (int i = 0; i < kPointerFrames; ++i) {
    std::snprintf(name, sizeof name, "WSK%02d.BM", i);
    menu.pointers[i] = LoadMember(name);
  }
  for (int i = 0; i < kBusyFrames; ++i) {
    std::snprintf(name, sizeof name, "CD%02d.BM", i);
    menu.busy[i] = LoadMember(name);
  }
  menu.loading = LoadMember("LADEN.BM");
  if (!OpenFlxAnimation(menu.animation, menu.animationBytes.data(), menu.animationBytes.size())) {
    if (!menu.animationBytes.empty())
      LogLine("Main menu: D1.FLX shows nothing (%s)", FlxCheckText(menu.animation.check));
  } else {
    menu.animationPicture = NewPicture16(menu.animation.width, menu.animation.height);
  }
}

// Created without a picture, covering the whole buffer; ShowSprite supplies the picture later.
int16_t MenuSprite(int depth) {
  return CreateSprite(nullptr, depth, kKeepStep, 0, 0, kBufferWidth, kBufferHeight, 0);
}

void DeleteMenuSprites() {
  for (int16_t* s :
       {&menu.pointerSprite, &menu.signSprite, &menu.animationSprite, &menu.loadingSprite}) {
    // Each handle goes back to -1, so a second call does nothing.
    if (*s >= 0) DeleteSprite(*s);
    *s = -1;
  }
}

// The timer only counts; the ticks are drawn on the main thread between two passes of a loop.
void MenuTimer() {
  // Runs on the timer's thread: it only adds one due tick and draws nothing.
  uint32_t due = pendingTicks;
  while (!pendingTicks.CompareExchange(due, due + 1)) {
  }
}

void StepAnimation() {
  FlxAnimation& a = menu.animation;
  // The step is skipped once the animation has stopped, or when it has no picture or sprite.
  if (a.stopped || !menu.animationPicture || menu.animationSprite < 0) return;
  bool drew = StepFlxAnimation(a);
  if (a.stopped && a.check != FlxCheck::Ok)
    LogLine("Main menu: D1.FLX stops (%s)", FlxCheckText(a.check));
  if (!drew) return;
  // Only a step that drew a new frame copies it into the sprite's picture and redraws it.
  std::copy(a.frame.begin(), a.frame.end(), menu.animationPicture->Pixels());
  ShowSprite(menu.animationSprite, kAnimationX, kAnimationY, menu.animationPicture.get(), 1.0f);
  RedrawSprite(menu.animationSprite);
}

void MenuTick() {
  // The count rises even while cursor updates are blocked, so WaitMenuTick still ends.
  ++menu.ticks;
  if (!compositor.cursorUpdateAllowed) return;
  bool signOn = menu.blinkCount >= kBlinkOn;
  // The sprite is touched only when the blink phase differs from what is shown.
  if (menu.sign && menu.signSprite >= 0 && signOn != menu.signShown) {
    if (signOn)
      ShowSprite(menu.signSprite, kSignX, kSignY, menu.sign.get(), 1.0f);
    else
      HideSprite(menu.signSprite);
    menu.signShown = signOn;
  }
  // Waits for the hook to run the countdown down to 0 and for the toolkit to finish drawing; the
  // countdown is then reset to 3.
  if (menu.animationCountdown <= 0 && !gui.drawing) {
    menu.animationCountdown = kAnimationCountdown;
    StepAnimation();
  }
  // tilt.frame, set by TiltPointer in the present hook, picks one of the nine pointer frames.
  const Picture16* pointer = menu.pointers[menu.tilt.frame].get();
  if (pointer && menu.pointerSprite >= 0)
    MoveCursorSprite(menu.pointerSprite, input.mouseX, input.mouseY, pointer, 1.0f);
}

void DrainMenuTicks() {
  uint32_t due = pendingTicks;
  while (!pendingTicks.CompareExchange(due, 0)) {
  }
  // After a long stall one tick stands for all that were missed.
  if (due) MenuTick();
}

void MenuPresentHook() {
  --menu.animationCountdown;
  if (++menu.blinkCount >= kBlinkPeriod) menu.blinkCount = 0;
  TiltPointer(menu.tilt, input.mouseX);
  ++menu.hookCalls;
  // Only in a window, and on every third call, is the cursor's place checked and the game-cursor
  // flag refreshed.
  if (IsWindowed() && menu.hookCalls % 3 == 0) {
    host::Window* w = host::Get().window;
    bool inside = w->CursorInClient();
    appFrame.gameCursorInside = inside ? 1 : 0;
    w->PostSetCursor();
  }
}

// Waits, drawing the ticks, until the next menu tick has been drawn.
void WaitMenuTick() {
  // The wait relies on MenuTick raising menu.ticks, which DrainMenuTicks does only when the timer
  // has counted something.
  if (!menu.ticking) {
    // Without the timer a tick is a plain wait, so the fades still end.
    WaitMs(kMenuTickMs);
    MenuTick();
    return;
  }
  uint32_t start = menu.ticks;
  while (menu.ticks == start) {
    DrainMenuTicks();
    // A quit request ends the wait before the tick is drawn.
    if (Quits()) return;
  }
}

void RunLogos(char letter) {
  Picture16Ptr black = NewPicture16(kScreenW, kScreenH);
  // Each logo fades in over 32 steps of 50 ms, stays for 500 ms, then fades to black over 32 steps
  // of 30 ms. A missing logo is skipped.
  for (const char* name : MenuLogos(letter)) {
    Picture16Ptr logo = LoadScreenPicture(name);
    if (!logo) continue;
    FadeScreen(logo.get(), menu.screen.get(), kLogoSteps, 50, menu.quitTest, ShowScreen);
    WaitMs(500);
    FadeScreen(black.get(), menu.screen.get(), kLogoSteps, 30, menu.quitTest, ShowScreen);
  }
}

void RevealBackground() {
  if (!menu.background) return;
  // 48 pieces of 6400 pixels with 5 ms between them; each piece goes into the screen picture and
  // straight onto the display.
  for (int i = 0; i < kScreenPixels; i += kDissolvePiece) {
    DissolvePixels(menu.background.get(), menu.screen.get(), display.drawPixels, display.drawPitch,
                   i, std::min(kDissolvePiece, kScreenPixels - i));
    WaitMs(5);
  }
  ShowScreen();
}

// The window's picture blended over what lies beneath it, one level per menu tick.
void FadeWindow(int id, bool in) {
  GuiWindow& w = gui.windows[id];
  // face keeps the window's own pixels; under is the scene below the window's depth, composed
  // without the window's own sprite.
  Picture16Ptr face = NewPicture16(uint16_t(w.width), uint16_t(w.height));
  std::memcpy(face->Pixels(), w.pixels.get(), size_t(w.width) * w.height * 2);
  auto under = std::make_unique<uint16_t[]>(size_t(w.width) * w.height);
  auto shown = std::make_unique<uint16_t[]>(size_t(w.width) * w.height);
  PixelArea underArea = PackedArea(under.get(), w.width, w.height);
  ComposeBelow(w.x, w.y, w.width, w.height, w.depth, 0, 0, underArea, w.sprite);
  int16_t sprite = CreateWindowSprite(shown.get(), kFadeDepth, w.width, w.height, w.width);
  // Without a fade sprite the window is left as it is and nothing fades.
  if (sprite < 0) return;
  for (int k = 0; k <= 10; ++k) {
    // Levels 0, 3, …, 30 fading in, and 30 down to 0 fading out: 11 steps, each held for one menu
    // tick.
    int level = 3 * (in ? k : 10 - k);
    std::memcpy(shown.get(), under.get(), size_t(w.width) * w.height * 2);
    BlendPicture16(level, face.get(), PackedArea(shown.get(), w.width, w.height));
    ShowSprite(sprite, w.x, w.y, shown.get(), 1.0f);
    RedrawSprite(sprite);
    WaitMenuTick();
  }
  // Fading in, the window itself takes over; fading out, it goes first.
  if (in) {
    ShowSprite(w.sprite, w.x, w.y, w.pixels.get(), 1.0f);
  } else {
    CloseGuiWindow(id);
  }
  DeleteSprite(sprite);
}

int OpenMenuWindow(const FrontTexts& t) {
  int id = OpenGuiWindow(kWindowX, kWindowY, kWindowW, kWindowH, false);
  if (!id) return 0;
  // The background is set before any text or button, so that they are drawn over it.
  SetWindowBackground(id, 31, 2);
  AddText(id, true, 0, 16, gui.labelOutline, kTitleFill, kLargeFont, t.title.c_str());
  struct Button {
    int y;
    const std::string* label;
    const char* name;
  };
  // The buttons are 38 pixels apart, below the title at y 16.
  const Button buttons[] = {{60, &t.intro, "Intro"},
                            {98, &t.start, "Start"},
                            {136, &t.load, "Load"},
                            {174, &t.quit, "Quit"}};
  for (const Button& b : buttons)
    AddButton(id, kButtonX, b.y, kButtonW, kButtonH, kLargeFont, 0, b.label->c_str(), b.name);
  return id;
}

int RunMenuWindow(const FrontTexts& t) {
  int id = OpenMenuWindow(t);
  if (!id) return kMainMenuQuit;
  // The fade comes before pollWork is set; during the fade WaitMenuTick drains the ticks itself.
  FadeWindow(id, true);
  gui.pollWork = DrainMenuTicks;
  std::string report;
  for (;;) {
    report = RunWindow(id);
    gui.redraw = 0;
    // "Intro" only shows the notice and runs the window again; any other report ends the loop.
    if (!IsControl(id, report, "Intro")) break;
    NoticeBox(t.noIntro.c_str(), kSmallFont, gui.labelOutline, kTitleFill, t.ok.c_str());
  }
  FadeWindow(id, false);
  if (IsControl(id, report, "Start")) return kMainMenuNewGame;
  if (IsControl(id, report, "Load")) return kMainMenuLoad;
  // Escape or any report other than "Start" or "Load" counts as quitting.
  return kMainMenuQuit;
}

// Copies the picture into the screen picture itself, so it stays visible once its sprite is
// hidden.
void DrawOntoScreen(int x, int y, const Picture16* p) {
  if (!p) return;
  CopyRect(0, 0, p->width, p->height,
           PackedArea(const_cast<uint16_t*>(p->Pixels()), p->width, p->height), x, y,
           AreaOf(menu.screen.get()));
}

}  // namespace

FrontTexts MakeFrontTexts(char letter) {
  const char* deco = "\x04";
  FrontTexts t;
  // Only 'P' converts with the Mazovia code page; 'D' uses CP437, and the English texts are plain
  // ASCII without conversion.
  host::CodePage page = letter == 'P' ? host::CodePage::Mazovia : host::CodePage::Cp437;
  auto in = [&](const char* s) { return host::FromUtf8(page, s); };
  // The title is "/2" followed by the text with `deco` on both sides.
  auto title = [&](const char* s) { return "/2" + std::string(deco) + in(s) + deco; };
  t.ok = "   Ok   ";
  if (letter == 'D') {
    t.title = title("=SPIEL MENÜ=");
    t.intro = in("Einführung");
    t.load = in("Spiel laden");
    t.start = in("Neues Spiel");
    t.quit = in("Spiel beenden");
    t.noIntro = in("EINFÜHRUNG IST IN DER DEMO|NICHT VERFÜGBAR.");
  } else if (letter == 'P') {
    t.title = title("=MENU GRY=");
    t.intro = in("Wprowadzenie");
    t.load = in("Załaduj grę");
    t.start = in("Nowa gra");
    t.quit = in("Wyjście z gry");
    t.noIntro = in("WPROWADZENIE W WERSJI DEMO GRY|JEST NIEDOSTĘPNE.");
  } else {
    t.title = title("=MAIN MENU=");
    t.intro = "Introduction";
    t.load = "Load game";
    t.start = "New game";
    t.quit = "Exit";
    t.noIntro = "INTRODUCTION IS NOT AVAILABLE|IN THE DEMO.";
  }
  return t;
}

std::vector<const char*> MenuLogos(char letter) {
  // The 'P' letter leaves out LOGO.BM; every other letter shows all three logos.
  if (letter == 'P') return {"LOGOP1.BM", "LOGOP2.BM"};
  return {"LOGOP1.BM", "LOGO.BM", "LOGOP2.BM"};
}

int FadeScreen(const Picture16* goal, Picture16* screen, int steps, uint32_t waitMs,
               int (*quitTest)(), void (*show)()) {
  // Answers the number of steps done: a quit noticed after step 5 of 32 answers 5; a fade that
  // runs to the end answers `steps`.
  for (int step = 1; step <= steps; ++step) {
    FadeStep(goal, screen);
    if (show) show();
    WaitMs(waitMs);
    if (quitTest && quitTest()) return step;
  }
  return steps;
}

void DissolvePixels(const Picture16* from, Picture16* screen, uint16_t* target, int pitch,
                    int first, int count) {
  // Pixel i * stride lies on a run of the stride that crosses the picture once; the next run
  // starts where the index wraps. Visited run by run, every run would fetch the whole picture
  // again. Instead the runs of a piece (up to kRuns at a time) are stepped together through one
  // band of the picture after the other: the same pixels, each band fetched once. A band that
  // runs of every remainder of the stride cross whole is all written: it is copied at once.
  constexpr int kRuns = 64, kBand = 4096;
  static_assert(kScreenPixels % kBand == 0);
  const uint16_t* source = from->Pixels();
  uint16_t* pixels = screen->Pixels();
  auto copySpan = [&](uint32_t p, uint32_t end) {  // pixels p .. end - 1, row by row
    std::copy(source + p, source + end, pixels + p);
    if (!target) return;
    while (p < end) {
      uint32_t rowEnd = std::min(end, (p / kScreenW + 1) * kScreenW);
      std::copy(source + p, source + rowEnd,
                target + p / kScreenW * uint32_t(pitch) + p % kScreenW);
      p = rowEnd;
    }
  };
  // The piece begins at pixel first × 49 mod 307200. A run goes on while its pixels stay below the
  // end: from 0 it has (307199 − 0) / 49 + 1 = 6270 pixels (0 to 307181), and the next run starts
  // at 6270 × 49 − 307200 = 30.
  uint32_t at = uint32_t(first) * kDissolveStride % kScreenPixels;
  // A negative count is taken as 0 and writes nothing.
  int64_t left = std::max(count, 0);
  while (left > 0) {
    uint32_t runAt[kRuns], runEnd[kRuns];  // run k: pixels runAt[k], + stride, ... < runEnd[k]
    int runs = 0;
    for (; runs < kRuns && left > 0; ++runs) {
      int64_t length = std::min<int64_t>(left, (kScreenPixels - 1 - at) / kDissolveStride + 1);
      runAt[runs] = at;
      // runEnd is one past the run's last pixel: 0 + 6269 × 49 + 1 = 307182 for the run from 0.
      runEnd[runs] = at + uint32_t(length - 1) * kDissolveStride + 1;
      left -= length;
      at += uint32_t(length) * kDissolveStride;
      if (at >= uint32_t(kScreenPixels)) at -= kScreenPixels;
    }
    // 307200 / 4096 = 75 bands, each visited once for this group of runs.
    for (uint32_t band = 0; band < uint32_t(kScreenPixels); band += kBand) {
      uint32_t bandEnd = band + kBand;
      uint64_t whole = 0;  // the remainders whose pixels in the band some run writes all
      for (int k = 0; k < runs; ++k)
        if (runAt[k] < band + kDissolveStride && runEnd[k] - 1 + kDissolveStride >= bandEnd)
          whole |= uint64_t{1} << (runAt[k] % kDissolveStride);
      bool all = whole == (uint64_t{1} << kDissolveStride) - 1;
      if (all) copySpan(band, bandEnd);
      for (int k = 0; k < runs; ++k) {
        uint32_t p = runAt[k], end = std::min(runEnd[k], bandEnd);
        if (all) {
          // Moves the run past the band in whole strides, writing nothing: p = 0 with end 4096
          // moves to 84 × 49 = 4116.
          if (p < end) p += (end - p + kDissolveStride - 1) / kDissolveStride * kDissolveStride;
        } else {
          for (; p < end; p += kDissolveStride) pixels[p] = source[p];
          if (target)
            for (uint32_t q = runAt[k]; q < end; q += kDissolveStride)
              target[q / kScreenW * uint32_t(pitch) + q % kScreenW] = source[q];
        }
        // The run goes on from here in the next band.
        runAt[k] = p;
      }
    }
  }
}

void WipeToBlack() {
  uint16_t* pixels = display.drawPixels;
  if (!pixels) return;
  int pitch = display.drawPitch, left = display.viewX;
  // Step k blacks out row 2k from the top and row 479 − 2k from the bottom, so after 240 steps the
  // even rows and the odd rows together cover all 480. A 5 ms wait comes every 6 steps, 40 in all.
  for (int k = 0; k < kScreenH / 2; ++k) {
    std::fill_n(pixels + size_t(2 * k) * pitch + left, kScreenW, uint16_t(0));
    std::fill_n(pixels + size_t(kScreenH - 1 - 2 * k) * pitch + left, kScreenW, uint16_t(0));
    if (k % 6 == 5) WaitMs(5);
  }
  WaitMs(50);
}

int MainMenu(uint16_t soundAvailable, int (*quitTest)()) {
  // Test runs that play a game from its start skip the front end.
  if (host::mainMenuStart) return kMainMenuNewGame;
  // Starting from a fresh state means nothing is left over from an earlier run of the menu.
  menu = MainMenuState{};
  pendingTicks = 0;
  menu.quitTest = quitTest;
  menu.savedHook = AfterPresentHook;
  // No hook runs while the logos and dissolve play; MenuPresentHook is installed only once the
  // background is shown.
  AfterPresentHook = NoPresentHook;
  compositor.background = nullptr;
  ClearSprites();
  FrontTexts texts = MakeFrontTexts(languageLetter);
  LogLine("Main menu: %d archives open", OpenArchives());
  view.scrollX = 0;
  display.viewX = 0;
  WipeToBlack();

  AllocateMovieBuffers();
  menu.screen = NewPicture16(kScreenW, kScreenH);
  // The compositor paints the screen picture as its background, so RedrawAll in ShowScreen shows
  // whatever the fades wrote into it.
  compositor.background = menu.screen.get();
  menu.pak = OpenPak(GamePath(kMenuPak).c_str());
  if (menu.pak < 0) LogLine("Main menu: %s not found", kMenuPak);
  LoadResources();
  menu.pointerSprite = MenuSprite(kPointerDepth);
  menu.signSprite = MenuSprite(kSignDepth);
  menu.animationSprite = MenuSprite(kAnimationDepth);
  menu.loadingSprite = MenuSprite(kLoadingDepth);
  // StartTimer answers 0 when the timer starts; otherwise WaitMenuTick falls back to plain 17 ms
  // waits.
  menu.ticking = StartTimer(kMenuTickSlot, kMenuTickMs, MenuTimer, kMultimediaTimer) == 0;
  if (!menu.ticking) LogLine("Main menu: no timer for the menu tick");
  config.introPending = 0;
  InitWindows(quitTest);

  RunLogos(languageLetter);
  if (soundAvailable)
    PlayFadedMenuMusic(GamePath(std::string("MUSIC\\") + kMenuMusic).c_str(), 0, 1);
  RevealBackground();
  if (menu.sign && menu.signSprite >= 0) {
    ShowSprite(menu.signSprite, kSignX, kSignY, menu.sign.get(), 1.0f);
    menu.signShown = true;
  }
  AfterPresentHook = MenuPresentHook;

  int result = RunMenuWindow(texts);
  if (soundAvailable) StopFadedMenuMusic(2);

  if (menu.pak >= 0) ClosePak(menu.pak);
  // The timer stops before pollWork is cleared, so no tick is counted that nothing would draw.
  StopTimer(kMenuTickSlot);
  gui.pollWork = nullptr;
  for (int16_t s : {menu.pointerSprite, menu.signSprite, menu.animationSprite})
    if (s >= 0) HideSprite(s);
  // The last animation frame, and the loading picture when a game follows, are drawn into the
  // screen picture so they stay visible after the sprites are deleted.
  if (menu.animationPicture) DrawOntoScreen(kAnimationX, kAnimationY, menu.animationPicture.get());
  if (result != kMainMenuQuit) DrawOntoScreen(kLoadingX, kLoadingY, menu.loading.get());
  DeleteMenuSprites();
  ShowScreen();
  // The saved hook is restored and the background dropped before the movie buffers are freed and
  // the state released.
  AfterPresentHook = menu.savedHook;
  compositor.background = nullptr;
  FreeMovieBuffers();
  menu = MainMenuState{};
  // Only quitting wipes the screen; a new or loaded game keeps the loading picture shown.
  if (result == kMainMenuQuit) WipeToBlack();
  return result;
}
