// The window toolkit: windows and controls over the sprite list, the event loop, the text
// editor and the boxes.
#include "frontend/gui.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/music.h"
#include "audio/sound_output.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/text.h"
#include "draw/view.h"
#include "platform/app_services.h"
#include "platform/frame_clock.h"
#include "platform/host/host.h"
#include "platform/input.h"

// The toolkit's one shared state: the window table addressed by id from 1, the count of open
// windows, the drawing and redraw flags raised around toolkit draws, the forced control, and the
// hooks a caller installs for polling and quitting.
GuiState gui;

namespace {

// Windows asked for as centred are placed against this 640 x 480 screen, and a window larger than
// it is put at 0.
constexpr int kScreenWidth = 640, kScreenHeight = 480;
// The knob's width widens the slider control and its mouse band past the track's end; the band
// height is how many rows a drag may stray over and still move the knob.
constexpr int kKnobWidth = 14, kBandHeight = 30;
// Editor timing: each pass waits out 10 ms from its mark, the cursor cycle is 14 passes, and a
// held key repeats first after 15 passes, then every 5.
constexpr int kEditorStepMs = 10, kBlinkCycle = 14, kRepeatFirst = 15, kRepeatNext = 5;

// Clears a window record; only the controls it used are touched.
void ResetWindow(GuiWindow& w) {
  // Controls are numbered from 1, so slot 0 is not touched here.
  for (int i = 1; i <= w.controlCount; ++i) w.controls[i] = GuiControl{};
  w.id = 0;
  w.sprite = -1;
  w.x = w.y = w.width = w.height = w.depth = 0;
  w.shadow = 0;
  // The buffer goes with the record; CloseGuiWindow deletes the window's and controls' sprites
  // first, as they were created over this buffer.
  w.pixels.reset();
  w.controlCount = 0;
  std::fill(std::begin(w.keys), std::end(w.keys), int16_t{0});
  w.textured = 0;
  w.title[0] = 0;
  w.textureX = w.textureY = 0;
  w.texture.reset();
}

GuiWindow* WindowOf(int id) {
  // A slot whose stored id differs from its number is empty (ResetWindow sets 0), so an id out of
  // range or already closed gives null.
  if (id < 1 || id > gui.windowCount || gui.windows[id].id != id) return nullptr;
  return &gui.windows[id];
}

PixelArea WindowArea(GuiWindow& w) {
  // The area spans the whole buffer, shadow margin included, as the window's width and height were
  // stored with the margin.
  return {w.pixels.get(), w.width, w.height};
}

PixelArea ControlArea(const GuiWindow& w, GuiControl& c) {
  // A control's pixels point into the window buffer, so its area keeps the window's width as the
  // row length and only its own height.
  return {c.pixels, w.width, c.height};
}

void CopyText(char* target, size_t size, const char* text) {
  // snprintf cuts the text to size - 1 characters and terminates it; a null text becomes empty.
  std::snprintf(target, size, "%s", text ? text : "");
}

bool OverScene() {
  // A caller's hook decides whether a window opens over the game scene; without one, a set
  // compositor background counts as the scene. Windows over the scene get a shadow.
  return gui.overScene ? gui.overScene() : compositor.background != nullptr;
}

// One pass of a toolkit loop: the handed-over painter work, the pump and the quit test.
int PassQuits() {
  if (gui.pollWork) gui.pollWork();
  int quit = gui.quitTest ? gui.quitTest() : PumpMessages();
  // A request to quit the application ends every toolkit loop, whatever the test returned.
  return quit || appFrame.quitRequested;
}

// The character typed since the last look, taken so that a held key reports once.
uint8_t TakeKey() {
  uint8_t key = input.lastChar;
  input.lastChar = 0;
  return key;
}

int FontHeight(int font) {
  // The height of the glyph 'A' stands for the font's height when text is centred.
  return GlyphOf(font, 'A').height;
}

void DrawCentred(PixelArea area, int width, int height, int font, const char* text, int shift) {
  // For a control 100 wide and a label 60 wide, x is 20; a shift of 1 moves the label one pixel
  // right and down, so a pressed button looks pushed in.
  int x = (width - StringWidth(font, text)) / 2 + shift;
  int y = (height - FontHeight(font)) / 2 + shift;
  DrawString(x, y, gui.labelOutline, gui.labelFill, font, text, area);
}

void DrawControl(GuiWindow& w, GuiControl& c, bool pressed) {
  PixelArea area = ControlArea(w, c);
  // Each draw first lays back the saved background, so a changed label (a flipped toggle, the
  // editor's cursor) never lands on the previous one.
  CopyRect(0, 0, c.width, c.height, PackedArea(c.under.get(), c.width, c.height), 0, 0, area);
  const FrameStyle& frame = pressed ? kPressedControlFrame : kRaisedControlFrame;
  // A nonzero style draws in the small font, zero in the large one.
  int font = c.style ? kSmallFont : kLargeFont;
  switch (c.type) {
    case kPushButton:
      DrawFrame(area, 0, 0, c.width, c.height, frame);
      DrawCentred(area, c.width, c.height, font, c.label, pressed ? 1 : 0);
      break;
    case kToggle:
      DrawFrame(area, 0, 0, c.width, c.height, frame);
      // A toggle shows its second label while on; the pressed flag doubles as the one-pixel shift.
      DrawCentred(area, c.width, c.height, font, c.value ? c.secondLabel : c.label, pressed);
      break;
    case kTextField:
      DrawFrame(area, 0, 0, c.width, c.height, kPressedControlFrame);
      // A text field is always drawn sunken, its label 6 pixels in and centred in height.
      DrawString(6, (c.height - FontHeight(font)) / 2, gui.fieldOutline, gui.fieldFill, font,
                 c.label, area);
      break;
    case kSlider:
      // The knob's left edge stands at the value's place on the track; the band starts there.
      if (const Picture16* knob = gui.assets.knob)
        CopyRectKeyed(0, 0, knob->width, knob->height,
                      PackedArea(const_cast<uint16_t*>(knob->Pixels()), knob->width, knob->height),
                      c.knobX - c.x, 0, area);
      break;
  }
}

void ShowControl(GuiWindow& w, GuiControl& c) {
  // The control's sprite stands at the window's screen place plus the control's offset.
  ShowSprite(c.sprite, w.x + c.x, w.y + c.y, c.pixels, 1.0f);
}

void RedrawControl(GuiWindow& w, GuiControl& c, bool pressed) {
  // The drawing flag stays raised across the draw and the sprite's refresh.
  gui.drawing = 1;
  DrawControl(w, c, pressed);
  RedrawSprite(c.sprite);
  gui.drawing = 0;
}

GuiControl* NewControl(int id, int x, int y, int width, int height, uint8_t type, int style,
                       const char* name) {
  GuiWindow* w = WindowOf(id);
  if (!w || w->controlCount >= kMaxControls) return nullptr;
  // Widths are made even: 51 becomes 52.
  width += width & 1;
  // A control never reaches out of its window's buffer.
  x = std::max(x, 0);
  y = std::max(y, 0);
  // A control is cut to fit its window: in a window 200 wide, x 150 and width 80 give width 50; an
  // x at or past the window's edge leaves no width and no control.
  width = std::min(width, w->width - x);
  height = std::min(height, w->height - y);
  if (width <= 0 || height <= 0) return nullptr;
  int index = w->controlCount + 1;
  GuiControl& c = w->controls[index];
  c = GuiControl{};
  // The control's depth is the window's plus its index.
  c.depth = static_cast<int16_t>(w->depth + index);
  c.x = static_cast<int16_t>(x);
  c.y = static_cast<int16_t>(y);
  c.width = static_cast<int16_t>(width);
  c.height = static_cast<int16_t>(height);
  c.type = type;
  c.style = static_cast<int16_t>(style);
  c.pixels = w->pixels.get() + static_cast<ptrdiff_t>(y) * w->width + x;
  // The sprite reads straight from the window buffer with the window's width as row length, so
  // drawing into c.pixels shows once the sprite is redrawn.
  c.sprite = CreateWindowSprite(c.pixels, c.depth, width, height, w->width);
  if (c.sprite < 0) {
    // On failure the record is cleared and the count left as it was, so the next control reuses
    // the slot.
    c = GuiControl{};
    return nullptr;
  }
  // The saved background is what DrawControl lays back before each draw: taken from the texture
  // when the window has one, else from the window's pixels as they stand now.
  c.under = std::make_unique_for_overwrite<uint16_t[]>(static_cast<size_t>(width) * height);
  PixelArea under = PackedArea(c.under.get(), width, height);
  if (w->textured) {
    PixelArea texture{w->texture.get(), w->width, w->height};
    // The texture is read shifted by the origin: with textureX 10, a control at x 30 takes texture
    // column 40.
    CopyRect(x + w->textureX, y + w->textureY, width, height, texture, 0, 0, under);
  } else {
    CopyRect(x, y, width, height, WindowArea(*w), 0, 0, under);
  }
  CopyText(c.name, sizeof c.name, name);
  c.index = static_cast<int16_t>(index);
  // The count grows only once the sprite and background exist.
  w->controlCount = index;
  return &c;
}

// The first control, in index order, whose rectangle holds the mouse.
int ControlAtMouse(const GuiWindow& w) {
  int mx = input.mouseX, my = input.mouseY;
  for (int i = 1; i <= w.controlCount; ++i) {
    const GuiControl& c = w.controls[i];
    int left = w.x + c.x, top = w.y + c.y;
    // Where controls overlap, the lower index wins.
    if (mx >= left && my >= top && mx < left + c.width && my < top + c.height) return i;
  }
  return 0;
}

bool MouseOver(const GuiWindow& w, const GuiControl& c) {
  int left = w.x + c.x, top = w.y + c.y;
  int mx = input.mouseX, my = input.mouseY;
  return mx >= left && my >= top && mx < left + c.width && my < top + c.height;
}

int SliderValue(const GuiControl& c) {
  // A slider without range reads 0.
  if (c.maximum <= 0) return 0;
  // Integer division rounds down, so the knob halfway along the track gives maximum / 2 rounded
  // down, and the maximum itself only at the track's end.
  return (c.knobX - c.trackStart) * c.maximum / kTrackLength;
}

// What the three sound sliders do while they move.
void SliderSound(const GuiControl& c) {
  if (std::strcmp(c.name, "MusicVol") == 0) {
    // Music volume follows at twice the slider's value, unless music is off.
    if (!music.off) SetChannelVolume(kMusicChannel, c.value * 2);
  } else if (std::strcmp(c.name, "SFXVol") == 0 || std::strcmp(c.name, "TalkVol") == 0) {
    // The probe is picked by the name's first letter: "SFXVol" takes the effect probe, "TalkVol"
    // the talk probe.
    const uint8_t* probe = c.name[0] == 'S' ? gui.assets.effectProbe : gui.assets.talkProbe;
    // When neither channel 1 nor 2 plays, the probe starts on both at the slider's value; while
    // either plays, only their volume follows, doubled.
    if (!IsChannelPlaying(1) && !IsChannelPlaying(2)) {
      if (probe) {
        PlaySample(1, probe, c.value);
        PlaySample(2, probe, c.value);
      }
    } else {
      SetChannelVolume(1, c.value * 2);
      SetChannelVolume(2, c.value * 2);
    }
  }
}

std::string RunSlider(GuiWindow& w, GuiControl& c) {
  // The knob moves by the mouse's change since the last pass, not to the mouse's place, so the
  // point where it was grabbed is kept.
  int lastX = input.mouseX;
  while (input.leftButton) {
    int mx = input.mouseX, my = input.mouseY;
    int bandLeft = w.x + c.trackStart, bandRight = w.x + c.trackEnd + kKnobWidth;
    int bandTop = w.y + c.y;
    if (mx >= bandLeft && mx < bandRight && my >= bandTop && my < bandTop + kBandHeight &&
        mx != lastX) {
      // Clamped to the track: with trackEnd 320, a knob at 310 and a move of 25 stops at 320.
      int knob = std::clamp(c.knobX + mx - lastX, static_cast<int>(c.trackStart),
                            static_cast<int>(c.trackEnd));
      if (c.maximum <= 0) knob = c.trackStart;
      if (knob != c.knobX) {
        c.knobX = static_cast<int16_t>(knob);
        int value = SliderValue(c);
        RedrawControl(w, c, false);
        // The sound reacts only when the value changes, not on every pixel of movement.
        if (value != c.value) {
          c.value = static_cast<int16_t>(value);
          SliderSound(c);
        }
      }
    }
    // lastX follows the mouse even outside the band, so coming back into it does not jump the knob
    // by the distance moved outside.
    lastX = mx;
    if (PassQuits()) break;
    WaitMs(1);
  }
  // The name is reported even when nothing changed, so any grab of the slider ends RunWindow with
  // its name.
  return c.name;
}

std::string RunButton(GuiWindow& w, GuiControl& c, bool byKey) {
  // The button stays drawn pressed for as long as the press lasts.
  RedrawControl(w, c, true);
  bool quit = false;
  while (!byKey && input.leftButton && MouseOver(w, c))
    if ((quit = PassQuits())) break;
  // A mouse press counts only when let go over the button; dragging off and releasing gives an
  // empty report, which RunWindow takes as no action.
  bool released = !byKey && !input.leftButton && MouseOver(w, c);
  // The button keeps its pressed look until Enter is let go as well.
  while (!quit && IsKeyDown(0x1C))  // Enter still held
    if ((quit = PassQuits())) break;
  RedrawControl(w, c, false);
  // A press by key always reports.
  return byKey || released ? c.name : "";
}

std::string ActOn(GuiWindow& w, int index, bool byKey) {
  GuiControl& c = w.controls[index];
  switch (c.type) {
    case kPushButton:
      return RunButton(w, c, byKey);
    case kTextField:
      // A text field reports its name whether the edit was confirmed or cancelled.
      EditText(w.id, index);
      return c.name;
    case kSlider:
      return RunSlider(w, c);
    case kToggle:
      c.value = c.value ? 0 : 1;
      RedrawControl(w, c, false);
      // The toggle flips once on the press, and the wait for release keeps a held button from
      // flipping again.
      while (input.leftButton)  // one flip per press
        if (PassQuits()) break;
      return c.name;
  }
  return "";
}

std::vector<std::string> SplitLines(const char* text) {
  // The list starts with one empty line, so an empty or null text gives one empty line; "A|B|"
  // gives "A", "B" and "".
  std::vector<std::string> lines(1);
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '|')
      lines.emplace_back();
    else
      lines.back() += *p;
  }
  return lines;
}

int WidestLine(const std::vector<std::string>& lines, int font) {
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, StringWidth(font, line.c_str()));
  return widest;
}

int Even(int v) {
  // Odd values round up: 7 gives 8.
  return v + (v & 1);
}

int LineStep(int font) {
  return font == kLargeFont ? 22 : 14;
}

int ButtonHeight(int font) {
  return font == kLargeFont ? 32 : 24;
}

BoxSize TextBoxSize(const std::vector<std::string>& lines, int font, int least) {
  BoxSize s;
  s.lines = static_cast<int>(lines.size());
  // The width is the widest line plus 20 each side (the margin AddText uses), at least `least`,
  // made even.
  s.width = Even(std::max(WidestLine(lines, font) + 40, least));
  // Three small-font lines, for example, give 70 + 14 * 2 = 98.
  s.height = (font == kLargeFont ? 86 : 70) + LineStep(font) * (s.lines - 1);
  return s;
}

int OpenTextBox(const std::vector<std::string>& lines, int font, uint16_t outline, uint16_t fill,
                const BoxSize& size) {
  // The box is centred; a zero id (no free window) draws no lines.
  int id = OpenGuiWindow(0, 0, size.width, size.height, true);
  for (int i = 0; id && i < size.lines; ++i)
    AddText(id, false, 20, 13 + LineStep(font) * i, outline, fill, font, lines[i].c_str());
  return id;
}

int QuestionButtonWidth(int font, const char* first, const char* second) {
  // Both question buttons take the wider label's width plus 20, made even.
  return Even(std::max(StringWidth(font, first), StringWidth(font, second)) + 20);
}

// A choice or list box: items cut to what a label holds, at most 26 and as many as fit.
int OpenItemBox(int x, int y, const char* text, bool centred, const char* title, int widthAdd,
                int heightAdd, int buttonInset, bool exitButton) {
  std::vector<std::string> items = SplitLines(text);
  for (std::string& item : items)
    if (item.size() >= kLabelSize) item.resize(kLabelSize - 1);
  // Each item takes a 27-pixel row of what the height limit leaves after the fixed part, capped at
  // the item limit.
  size_t fit = std::min<size_t>(kBoxItemLimit, (kBoxHeightLimit - heightAdd) / 27);
  if (items.size() > fit) {
    LogLine("A box of %zu items shows the first %zu", items.size(), fit);
    items.resize(fit);
  }
  int n = static_cast<int>(items.size());
  int width = Even(WidestLine(items, kSmallFont) + widthAdd);
  // Items stand 27 apart from y 38, under the title at 13.
  int height = 27 * n + heightAdd;
  int id = OpenGuiWindow(x, y, width, height, centred);
  if (!id) return 0;
  AddText(id, false, 20, 13, 6, kTitleFill, kSmallFont, title);
  // The title is kept in the record so that a scripted press can find the box by it.
  CopyText(WindowOf(id)->title, sizeof WindowOf(id)->title, title);
  int buttonWidth = width - buttonInset;
  for (int i = 0; i < n; ++i) {
    // Buttons are named by position, "BtnA", "BtnB" and so on; RunChoiceIndex turns the letter
    // back into the index.
    char name[5] = {'B', 't', 'n', static_cast<char>('A' + i), 0};
    AddButton(id, (width - buttonWidth) / 2, 38 + 27 * i, buttonWidth, 24, kSmallFont, 0,
              items[static_cast<size_t>(i)].c_str(), name);
  }
  if (exitButton)
    AddButton(id, (width - 100) / 2, height - 39, 100, 24, kSmallFont, 0, "Exit", "Exit");
  return id;
}

}  // namespace

void InitWindows(int (*quitTest)()) {
  // Windows are closed from the top down, as CloseGuiWindow closes only the last one.
  for (int i = gui.windowCount; i >= 1; --i) CloseGuiWindow(i);
  // Every slot is then cleared, those never opened as well.
  for (GuiWindow& w : gui.windows) {
    w.pixels.reset();
    w.texture.reset();
    w.id = 0;
  }
  gui.windowCount = 0;
  gui.forcedControl = 0;
  gui.redraw = 0;
  gui.drawing = 0;
  gui.quitTest = quitTest;
  // The thread recorded here is the one ErrorQuestionBox asks from.
  gui.thread = std::this_thread::get_id();
}

int ErrorQuestionBox(const char* text, const char* first, const char* second) {
  // From any other thread the question is logged and answered -1 without a box, apart from 1 and 0
  // for the two buttons.
  if (std::this_thread::get_id() != gui.thread) {
    LogLine("A file error off the main thread is not asked about: %s", text ? text : "");
    return -1;
  }
  return QuestionBox(text, kLargeFont, gui.labelOutline, gui.labelFill, first, second);
}

int OpenGuiWindow(int x, int y, int width, int height, bool centred) {
  // A full table or an empty size gives 0, the id no window has.
  if (gui.windowCount >= kMaxWindows || width <= 0 || height <= 0) return 0;
  width = Even(width);
  if (centred) {
    // Centred: a width of 300 gives x 170; a height of 500 gives y 0.
    x = std::max(0, (kScreenWidth - width) / 2);
    y = std::max(0, (kScreenHeight - height) / 2);
  }
  int id = gui.windowCount + 1;
  bool shadow = OverScene();
  // The shadow adds a margin to the right and below; the window's stored width and height include
  // it.
  int total = width + (shadow ? kShadowMargin : 0),
      totalHeight = height + (shadow ? kShadowMargin : 0);
  // Every window has a buffer of its own, sized for it, so that a box over a page never draws
  // into the page's pixels.
  // Every pixel is composed below, so the buffer needs no clearing.
  auto pixels =
      std::make_unique_for_overwrite<uint16_t[]>(static_cast<size_t>(total) * totalHeight + 2);
  // Each window's depth is a fixed step above the previous one's; its controls take the depths
  // just above it.
  int depth = kWindowDepthBase + kWindowDepthStep * id;
  int16_t sprite = CreateWindowSprite(pixels.get(), depth, total, totalHeight, total);
  if (sprite < 0) return 0;  // the sprite list is full
  GuiWindow& w = gui.windows[id];
  ResetWindow(w);
  w.id = static_cast<int16_t>(id);
  w.sprite = sprite;
  // The screen x has the view's scroll added, so a centred window is centred on the view as it now
  // stands.
  w.x = static_cast<int16_t>(x + view.scrollX);
  w.y = static_cast<int16_t>(y);
  w.width = static_cast<int16_t>(total);
  w.height = static_cast<int16_t>(totalHeight);
  w.depth = static_cast<int16_t>(depth);
  w.shadow = shadow;
  w.pixels = std::move(pixels);
  PixelArea area = WindowArea(w);
  // The buffer starts as a copy of what lies below the window's depth; the frame then covers the
  // window's part and the shade darkens the margin.
  ComposeBelow(w.x, w.y, total, totalHeight, depth, 0, 0, area, sprite);
  if (shadow) {
    // The right strip runs from the margin's depth down beside the window; the bottom strip from
    // the margin's width along under it, so the two meet at the corner.
    ShadeRect(width, kShadowMargin, kShadowMargin, height, kShadowLevel, area, width, kShadowMargin,
              area);
    ShadeRect(kShadowMargin, height, width - kShadowMargin, kShadowMargin, kShadowLevel, area,
              kShadowMargin, height, area);
  }
  DrawFrame(area, 0, 0, width, height, kWindowFrame);
  // The count advances only once the sprite exists.
  gui.windowCount = id;
  return id;
}

void CloseGuiWindow(int id) {
  GuiWindow* w = WindowOf(id);
  if (!w) return;
  // Windows close as a stack: only the last one opened closes, others are logged and left open.
  if (id != gui.windowCount) {
    LogLine("Window %d closed out of order (%d open)", id, gui.windowCount);
    return;
  }
  // Control sprites go first, last to first, then the window's, and only then does ResetWindow
  // free the buffer they were made over.
  for (int i = w->controlCount; i >= 1; --i) DeleteSprite(w->controls[i].sprite);
  DeleteSprite(w->sprite);
  ResetWindow(*w);
  gui.windowCount -= 1;
}

void SetWindowKeys(int id, const int16_t* keys, int count) {
  GuiWindow* w = WindowOf(id);
  if (!w) return;
  // Keys past `count`, or all when `keys` is null, become 0, which RunWindow never matches.
  for (int i = 0; i < kWindowKeys; ++i) w->keys[i] = i < count && keys ? keys[i] : 0;
}

// The texture is the window's own face as it stands now (frame, texts and pictures): the
// controls added afterwards lay the part of it at their place, moved by the origin, under
// themselves.
void SetWindowBackground(int id, int originX, int originY) {
  GuiWindow* w = WindowOf(id);
  if (!w) return;
  size_t n = static_cast<size_t>(w->width) * w->height;
  w->texture = std::make_unique_for_overwrite<uint16_t[]>(n);
  // Two bytes a pixel.
  std::memcpy(w->texture.get(), w->pixels.get(), n * 2);
  w->textured = 1;
  w->textureX = static_cast<int16_t>(originX);
  w->textureY = static_cast<int16_t>(originY);
}

void AddText(int id, bool centred, int x, int y, uint16_t outline, uint16_t fill, int font,
             const char* text) {
  GuiWindow* w = WindowOf(id);
  if (!w || !text) return;
  // Centred over the framed part, leaving the shadow margin out.
  if (centred) x = (w->width - (w->shadow ? kShadowMargin : 0) - StringWidth(font, text)) / 2;
  PixelArea area = WindowArea(*w);
  // A shaded copy one pixel right and down is laid first, under the text.
  ShadeString(x + 1, y + 1, 12, 12, font, text, area);
  DrawString(x, y, outline, fill, font, text, area);
}

void AddPicture(int id, int x, int y, const Picture16* picture) {
  GuiWindow* w = WindowOf(id);
  if (!w || !picture) return;
  // The picture goes into the window's own buffer; controls added later save it as their
  // background.
  CopyRectKeyed(
      0, 0, picture->width, picture->height,
      PackedArea(const_cast<uint16_t*>(picture->Pixels()), picture->width, picture->height), x, y,
      WindowArea(*w));
}

int AddButton(int id, int x, int y, int width, int height, int font, int value, const char* label,
              const char* name) {
  GuiControl* c = NewControl(id, x, y, width, height, kPushButton, font, name);
  if (!c) return 0;
  c->value = static_cast<int16_t>(value);
  CopyText(c->label, sizeof c->label, label);
  // The control is drawn into the buffer now; RunWindow shows it on screen.
  DrawControl(*WindowOf(id), *c, false);
  // The returned index is 1 or more; 0 means no control.
  return c->index;
}

int AddToggle(int id, int x, int y, int width, int height, int state, const char* offLabel,
              const char* onLabel, const char* name) {
  GuiControl* c = NewControl(id, x, y, width, height, kToggle, kLargeFont, name);
  if (!c) return 0;
  c->value = state ? 1 : 0;
  CopyText(c->label, sizeof c->label, offLabel);
  CopyText(c->secondLabel, sizeof c->secondLabel, onLabel);
  DrawControl(*WindowOf(id), *c, false);
  return c->index;
}

int AddTextField(int id, int x, int y, int width, int height, int font, int maxLength,
                 char* destination, size_t destinationSize, const char* initial, const char* name) {
  GuiControl* c = NewControl(id, x, y, width, height, kTextField, font, name);
  if (!c) return 0;
  // The most characters, cut to what the label holds, are kept in value.
  c->value = static_cast<int16_t>(std::clamp(maxLength, 0, kLabelSize - 1));
  c->destination = destination;
  c->destinationSize = destinationSize;
  // The size caps the initial text at that length: a maximum of 5 gives a size of 6.
  CopyText(c->label, static_cast<size_t>(c->value) + 1, initial);
  DrawControl(*WindowOf(id), *c, false);
  return c->index;
}

int AddSlider(int id, int x, int y, int maximum, int value, const char* name) {
  GuiWindow* w = WindowOf(id);
  if (!w) return 0;
  if (const Picture16* track = gui.assets.track) {
    // A track of another size is logged but still drawn.
    if (track->width != 216 || track->height != 12)
      LogLine("RAMA.BM is %dx%d; drawn cut to the window", track->width, track->height);
    AddPicture(id, x, y, track);
  }
  // The control covers the track plus one knob's width and starts kKnobRise above the track
  // picture.
  GuiControl* c = NewControl(id, x + kTrackOffset, y - kKnobRise, kTrackLength + kKnobWidth,
                             kBandHeight, kSlider, 0, name);
  if (!c) return 0;
  c->maximum = static_cast<int16_t>(std::max(maximum, 0));
  c->value = static_cast<int16_t>(std::clamp(value, 0, static_cast<int>(c->maximum)));
  c->trackStart = static_cast<int16_t>(x + kTrackOffset);
  c->trackEnd = static_cast<int16_t>(x + kTrackOffset + kTrackLength);
  // A slider without range keeps its knob at the track's start.
  int offset = c->maximum > 0 ? c->value * kTrackLength / c->maximum : 0;
  c->knobX = static_cast<int16_t>(c->trackStart + offset);
  DrawControl(*w, *c, false);
  return c->index;
}

std::string RunWindow(int id) {
  GuiWindow* w = WindowOf(id);
  // "/0" is the report for no window, Escape and quitting.
  if (!w) return "/0";
  gui.redraw = 1;
  gui.drawing = 1;
  // The window and its controls are shown each time the loop starts, so a window appears on screen
  // only once run.
  ShowSprite(w->sprite, w->x, w->y, w->pixels.get(), 1.0f);
  for (int i = 1; i <= w->controlCount; ++i) ShowControl(*w, w->controls[i]);
  gui.drawing = 0;
  for (;;) {
    uint8_t key = TakeKey();
    // Hot keys come before controls, but not while a control is forced.
    if (!gui.forcedControl && key)
      for (int16_t hot : w->keys)
        if (hot && hot == key) return std::string("KEY") + static_cast<char>(key);
    int selected = 0;
    bool byKey = false;
    if (gui.forcedControl) {
      // A forced control is clamped to the count, taken once and cleared, and acts as if by key.
      selected = std::min(gui.forcedControl, w->controlCount);
      byKey = true;
      gui.forcedControl = 0;
    } else if (key == kEnterChar) {
      // Enter acts on the first control.
      selected = w->controlCount >= 1 ? 1 : 0;
      byKey = true;
    } else if (input.leftButton) {
      selected = ControlAtMouse(*w);
    }
    if (selected) {
      std::string report = ActOn(*w, selected, byKey);
      // An empty report, as from a button released off it, keeps the loop going.
      if (!report.empty()) return report;
    }
    if (key == kEscapeChar || PassQuits()) return "/0";
  }
}

int IsControl(int /*id*/, const std::string& report, const char* name) {
  size_t n = std::strlen(name);
  // A prefix test: the name "Btn" matches the report "BtnA", and a report shorter than the name
  // never matches.
  return report.compare(0, n, name) == 0 ? 1 : 0;
}

int FindControl(int id, const char* name) {
  GuiWindow* w = WindowOf(id);
  if (!w) return 0;
  // The lowest index whose name starts with `name` is taken.
  for (int i = 1; i <= w->controlCount; ++i)
    if (IsControl(id, w->controls[i].name, name)) return i;
  return 0;
}

int ControlValue(int id, const char* name) {
  GuiWindow* w = WindowOf(id);
  if (!w) return 0;
  // The search runs from the last control, so where names share a prefix the newest wins, unlike
  // FindControl.
  for (int i = w->controlCount; i >= 1; --i)
    if (IsControl(id, w->controls[i].name, name)) return w->controls[i].value;
  return 0;
}

uint8_t FieldCharacter(uint8_t typed) {
  // Lower-case ASCII letters are made capitals.
  if (typed >= 'a' && typed <= 'z') return static_cast<uint8_t>(typed - 'a' + 'A');
  switch (typed) {  // Windows-1250 in, the font's code out
    case 0xB9:
    case 0xA5:
      return 0x8F;  // ą
    case 0xE6:
    case 0xC6:
      return 0x95;  // ć
    case 0xEA:
    case 0xCA:
      return 0x90;  // ę
    case 0xB3:
    case 0xA3:
      return 0x9C;  // ł
    case 0xF1:
    case 0xD1:
      return 0xA5;  // ń
    case 0xF3:
    case 0xD3:
      return 0xA3;  // ó
    case 0x9C:
    case 0x8C:
      return 0x98;  // ś
    case 0xBF:
    case 0xAF:
      return 0xA1;  // ż
    case 0x9F:
    case 0x8F:
      return 0xA0;  // ź
    case 0xE4:
    case 0xC4:
      return 0x8E;  // ä
    case 0xF6:
    case 0xD6:
      return 0x99;  // ö
    case 0xFC:
    case 0xDC:
      return 0x9A;  // ü
    case 0xDF:
      return 0xE1;  // ß
  }
  if ((typed >= '0' && typed <= '9') || (typed >= 'A' && typed <= 'Z')) return typed;
  // Digits, capitals and the listed signs, space among them, pass unchanged; anything else, 0
  // included, gives 0, which EditText ignores.
  if (typed != 0 && std::strchr(":;.,+-%!?\"' $_*\\", typed)) return typed;
  return 0;
}

std::string EditText(int id, int index) {
  GuiWindow* w = WindowOf(id);
  if (!w || index < 1 || index > w->controlCount) return std::string(1, kEscapeChar);
  GuiControl& c = w->controls[index];
  std::string text = c.label;
  // The label is the working text; the original is kept for Escape and quitting.
  const std::string original = text;
  int font = c.style ? kSmallFont : kLargeFont;
  uint8_t held = 0;
  int heldSteps = 0;
  for (int step = 0;; ++step) {
    MarkFrame();
    uint8_t key = input.lastChar;
    bool act = false;
    // lastChar is not cleared here, so a held key is seen every pass: a new key acts at once, the
    // same key again at pass 15, then 20, 25 and so on; no key resets the hold.
    if (key == 0) {
      held = 0;
    } else if (key != held) {
      held = key;
      heldSteps = 0;
      act = true;
    } else {
      ++heldSteps;
      act = heldSteps == kRepeatFirst ||
            (heldSteps > kRepeatFirst && (heldSteps - kRepeatFirst) % kRepeatNext == 0);
    }
    if (act) {
      if (key == kEnterChar) {
        // The key is taken, so RunWindow does not see the same Enter.
        input.lastChar = 0;
        CopyText(c.label, sizeof c.label, text.c_str());
        // The destination is written only on Enter.
        if (c.destination) CopyText(c.destination, c.destinationSize, text.c_str());
        RedrawControl(*w, c, false);
        return text;
      }
      if (key == kEscapeChar) {
        input.lastChar = 0;
        CopyText(c.label, sizeof c.label, original.c_str());
        RedrawControl(*w, c, false);
        // Escape restores the label and returns the escape character followed by the text as
        // typed.
        return std::string(1, kEscapeChar) + text;
      }
      if (key == kBackspaceChar) {
        if (!text.empty()) text.pop_back();
      } else if (key == kClearChar) {
        text.clear();
      } else if (uint8_t ch = FieldCharacter(key); ch && static_cast<int>(text.size()) < c.value) {
        text += static_cast<char>(ch);
      }
    }
    // The field drawn afresh with the text and, in steps 1 to 6 of each 14, the cursor after it.
    gui.drawing = 1;
    std::string shown = text;
    int phase = step % kBlinkCycle;
    if (phase >= 1 && phase <= 6) shown += '_';
    CopyText(c.label, sizeof c.label, shown.c_str());
    DrawControl(*w, c, false);
    // The cursor is in the label only for the draw; the label goes back to the bare text at once.
    CopyText(c.label, sizeof c.label, text.c_str());
    RedrawSprite(c.sprite);
    gui.drawing = 0;
    (void)font;
    // Quitting restores the original as Escape does.
    if (PassQuits()) {
      CopyText(c.label, sizeof c.label, original.c_str());
      return std::string(1, kEscapeChar) + text;
    }
    // Waits out the rest of 10 ms since MarkFrame.
    WaitSinceMark(kEditorStepMs);
  }
}

BoxSize NoticeBoxSize(const char* text, int font, const char* label) {
  // At least the button (label plus 20) with the box's 40 of margins.
  return TextBoxSize(SplitLines(text), font, StringWidth(font, label) + 20 + 40);
}

BoxSize QuestionBoxSize(const char* text, int font, const char* first, const char* second) {
  // Two question buttons, a 30 gap and the 40 of margins.
  return TextBoxSize(SplitLines(text), font,
                     40 + 30 + 2 * QuestionButtonWidth(font, first, second));
}

void NoticeBox(const char* text, int font, uint16_t outline, uint16_t fill, const char* label) {
  BoxSize size = NoticeBoxSize(text, font, label);
  int id = OpenTextBox(SplitLines(text), font, outline, fill, size);
  if (!id) return;
  int bw = StringWidth(font, label) + 20, bh = ButtonHeight(font);
  // The button's bottom stands 13 above the box's.
  AddButton(id, (size.width - bw) / 2, size.height - 13 - bh, bw, bh, font, 0, label, "BtOk");
  for (;;) {
    std::string report = RunWindow(id);
    // Escape ("/0") does not close a notice; only the button or quitting does.
    if (IsControl(id, report, "BtOk") || PassQuits()) break;
  }
  gui.redraw = 1;
  CloseGuiWindow(id);
}

int QuestionBox(const char* text, int font, uint16_t outline, uint16_t fill, const char* first,
                const char* second) {
  BoxSize size = QuestionBoxSize(text, font, first, second);
  int id = OpenTextBox(SplitLines(text), font, outline, fill, size);
  if (!id) return 0;
  int bw = QuestionButtonWidth(font, first, second), bh = ButtonHeight(font);
  int by = size.height - 13 - bh, centre = size.width / 2;
  // The buttons stand round the centre, 29 apart.
  AddButton(id, centre - 14 - bw, by, bw, bh, font, 0, first, "BtOk");
  AddButton(id, centre + 15, by, bw, bh, font, 0, second, "BtCl");
  // 1 for the first button; 0 for the second, Escape or quitting.
  int answer = 0;
  for (;;) {
    std::string report = RunWindow(id);
    if (IsControl(id, report, "BtOk")) {
      answer = 1;
      break;
    }
    if (IsControl(id, report, "BtCl") || report == "/0" || PassQuits()) break;
  }
  gui.redraw = 1;
  CloseGuiWindow(id);
  return answer;
}

int ChoiceBox(int x, int y, const char* text, bool centred, const char* title) {
  // A choice box has an Exit button and its item buttons 20 narrower than the box; a list box has
  // no Exit and buttons 40 narrower.
  return OpenItemBox(x, y, text, centred, title, 60, 86, 20, true);
}

int ListBox(int x, int y, const char* text, bool centred, const char* title) {
  return OpenItemBox(x, y, text, centred, title, 80, 50, 40, false);
}

namespace {

// The item buttons ("BtnA", "BtnB", ...) of a choice or list box, in order.
std::vector<std::string> ItemLabels(const GuiWindow& w) {
  std::vector<std::string> labels;
  for (int i = 1; i <= w.controlCount; ++i) {
    const GuiControl& c = w.controls[i];
    // A nonzero index marks a slot in use; only item buttons start "Btn", not "BtOk", "BtCl" or
    // "Exit".
    if (c.index && std::strncmp(c.name, "Btn", 3) == 0) labels.emplace_back(c.label);
  }
  return labels;
}

}  // namespace

int RunChoiceIndex(int id) {
  GuiWindow* w = WindowOf(id);
  if (!w) return -1;
  // A scripted run may hold the press already.
  if (host::Dialogs* dialogs = host::Get().dialogs) {
    // Any answer other than kNoScriptedPress is taken as the item's index, without showing the
    // box.
    int pressed = dialogs->ScriptedPress(w->title, ItemLabels(*w));
    if (pressed != host::Dialogs::kNoScriptedPress) return pressed;
  }
  std::string report = RunWindow(id);
  // Only "Btn" plus one letter is an item; Exit, hot keys and Escape give -1.
  if (report.size() != 4 || report.compare(0, 3, "Btn") != 0) return -1;
  // "BtnC" gives 2.
  return report[3] - 'A';
}

std::string RunChoice(int id) {
  int item = RunChoiceIndex(id);
  GuiWindow* w = WindowOf(id);
  if (!w || item < 0) return "";
  // The name is built again from the index; the label returned is the item as cut to fit.
  int index = FindControl(id, std::string{'B', 't', 'n', static_cast<char>('A' + item)}.c_str());
  return index ? w->controls[index].label : "";
}
