// Talk texts and the answer menu.
#include "frontend/talk_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "anim/faces.h"
#include "audio/music.h"
#include "draw/font.h"
#include "draw/sprites.h"
#include "draw/text.h"
#include "draw/view.h"
#include "frame/configuration.h"
#include "platform/app_services.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "script/dialogue.h"
#include "world/scene.h"

// The single talk box. DrawTalkBox replaces its sprite and pictures each time it is called, and
// HideTalkText deletes them and sets the sprite to -1.
TalkText talkText;
// count is the number of lines currently listed: OpenAnswerMenu sets it, CloseAnswerMenu zeroes
// it, and AnswerMenuShown reads it.
AnswerMenu answerMenu;

namespace {

constexpr int kClipRight = 1016, kClipBottom = 480;
constexpr int kShadowOutline = 10, kShadowFill = 6;
constexpr int kScreenWidth = 640, kScreenBottom = 479;
constexpr uint32_t kChoiceWaitMs = 200;
constexpr int kPollPasses = 100;

constexpr uint16_t kTalkColours[17] = {0xFFFF, 0xFFFF, 0xAE1C, 0xFC88, 0x9F71, 0xFC88,
                                       0xAE1C, 0x9F71, 0xFC88, 0xAE1C, 0x9F71, 0xFC88,
                                       0xAE1C, 0x9F71, 0xFC88, 0xAE1C, 0x9F71};

int ClampWidth(int width) {
  // A zero or negative width becomes 1, so the box picture never has zero width.
  return std::clamp(width, 1, kMostTalkWidth);
}

// Appends the word (length n) to the line, cut at the line's 79 characters.
void Append(char* line, const char* word, size_t n) {
  size_t length = std::strlen(line);
  // room is what is left below kMaxTalkLineChars, so a word longer than the room is cut and the
  // line keeps its terminator.
  size_t room = kMaxTalkLineChars - length;
  std::memcpy(line + length, word, std::min(n, room));
  line[length + std::min(n, room)] = 0;
}

// The text cut to what the field holds (an answer text to its 79 characters).
void CopyCut(char* dest, size_t capacity, const char* source) {
  // strnlen stops at capacity - 1, which leaves the last byte for the terminator; a shorter source
  // is copied whole.
  size_t n = strnlen(source, capacity - 1);
  std::memcpy(dest, source, n);
  dest[n] = 0;
}

void DropTrailingBlank(char* line) {
  size_t length = std::strlen(line);
  // Only one blank is dropped, because BreakTalkLines appends each word together with its single
  // following blank.
  if (length > 0 && line[length - 1] == ' ') line[length - 1] = 0;
}

// Holds off the cursor painter while a rectangle is composed and drawn.
struct CursorHold {
  // The destructor sets the flag back to 1, not to whatever value it had before, so these holds
  // must not be nested.
  CursorHold() { compositor.cursorUpdateAllowed = 0; }
  ~CursorHold() { compositor.cursorUpdateAllowed = 1; }
};

// Shows sprites with the smoothed edges off, as the texts have their own shadows.
struct EdgesOff {
  // Same pattern as CursorHold: smoothing is forced back on when the object leaves scope.
  EdgesOff() { compositor.smoothEdges = 0; }
  ~EdgesOff() { compositor.smoothEdges = 1; }
};

int ScrollX() {
  return view.scrollX;
}

// The centre kept on the visible screen; answers whether the box stands at the left edge.
bool KeepOnScreen(int& cx, int width) {
  int s = ScrollX();
  // Example: with scrollX 100, width 200 and cx 150, the left edge 50 is off screen, so cx becomes
  // 201 and the function answers true. A box pushed in from the right, or not moved at all,
  // answers false.
  if (cx - width / 2 < s) {
    cx = s + width / 2 + 1;
    return true;
  }
  if (cx + width / 2 > s + kScreenWidth) cx = s + kScreenWidth - width / 2 - 1;
  return false;
}

int TextHeight(const char* text, int width) {
  // This height is used only to place the box vertically; the box picture itself is sized in
  // DrawTalkBox.
  return kTalkLineStep * BreakTalkLines(text, width).count;
}

int FaceOnSide(int side) {
  // The face slot shown on that side, which TalkColour turns into the text fill.
  return faceFrames[side].face;
}

void DrawMenuLine(AnswerMenuLine& line, bool highlighted, uint16_t outline, uint16_t fill) {
  Picture16* p = line.picture.get();
  if (!p) return;
  // The picture is cleared first, so text from the other state (highlighted or not) does not
  // remain under the new text.
  std::fill(p->Pixels(), p->Pixels() + p->width * p->height, uint16_t{0});
  CursorHold hold;
  Picture16Ptr below = NewPicture16(p->width, p->height);
  // This captures what lies under the line at the menu depth into `below`; the shadow of the
  // unhighlighted text is shaded from it.
  ComposeBelow(line.x, line.y, p->width, p->height, kAnswerMenuDepth, 0, 0, AreaOf(below.get()),
               -1);
  // Highlighted text is drawn at (1,1) without a shadow; normal text is drawn at (0,0) over a
  // shadow at (1,1). Pressing a line therefore shifts it by one pixel.
  if (highlighted) {
    DrawString(1, 1, outline, fill, kLargeFont, line.text, AreaOf(p));
  } else {
    ShadeCopyString(1, 1, kShadowOutline, kShadowFill, kLargeFont, line.text, AreaOf(below.get()),
                    AreaOf(p));
    DrawString(0, 0, outline, fill, kLargeFont, line.text, AreaOf(p));
  }
}

void ShowMenuLine(const AnswerMenuLine& line) {
  if (line.sprite >= 0) ShowSprite(line.sprite, line.x, line.y, line.picture.get(), kKeepStep);
}

// The menu line whose rectangle holds the pointer's hot spot (back-buffer coordinates), in menu
// order; -1 for none.
int LineUnderPointer() {
  int mx = input.mouseX, my = input.mouseY;
  // k is the line's position in the menu, which is sorted by width; it is not the dialogue line's
  // index.
  for (int k = 0; k < answerMenu.count; ++k) {
    const AnswerMenuLine& line = answerMenu.lines[k];
    if (line.sprite < 0 || !line.picture) continue;
    if (mx >= line.x && my >= line.y && mx < line.x + line.picture->width &&
        my < line.y + line.picture->height)
      return k;
  }
  return -1;
}

}  // namespace

// Each word is taken with its trailing blank and tried on the current line. If it is too long or
// too wide, the line loses its trailing blank and the next line is tried. A word that fits no
// line, even an empty one, ends the breaking, and the rest of the text is dropped.
TalkLines BreakTalkLines(const char* text, int width) {
  TalkLines result;
  if (!text) return result;
  int line = 0;
  const char* p = text;
  while (*p) {
    const char* blank = std::strchr(p, ' ');
    size_t n = blank ? static_cast<size_t>(blank - p) + 1 : std::strlen(p);
    bool fitted = false;
    while (line < kMaxTalkLines) {
      char trial[kMaxTalkLineChars + 1];
      std::snprintf(trial, sizeof trial, "%s", result.lines[line]);
      // A line longer than 79 characters breaks like a line wider than the box.
      bool tooLong = std::strlen(trial) + n - (blank ? 1 : 0) > kMaxTalkLineChars;
      Append(trial, p, n);
      // The width test is strict, so text exactly as wide as the box moves to the next line.
      if (!tooLong && StringWidth(kLargeFont, trial) < width) {
        std::memcpy(result.lines[line], trial, sizeof trial);
        fitted = true;
        break;
      }
      DropTrailingBlank(result.lines[line]);
      ++line;
    }
    if (!fitted) break;  // the words that do not fit within five lines are dropped
    p += n;
  }
  // If the loop ran past the last line, the count is capped at kMaxTalkLines.
  if (line >= kMaxTalkLines) line = kMaxTalkLines - 1;
  for (auto& l : result.lines) DropTrailingBlank(l);
  // An empty string gives one empty line; a null text returns the default result untouched.
  result.count = line + 1;
  return result;
}

bool FitsTalkLines(const char* text, int width) {
  TalkLines lines = BreakTalkLines(text, width);
  std::string joined;
  for (int i = 0; i < lines.count; ++i) joined += (i ? " " : "") + std::string(lines.lines[i]);
  std::string whole = text;
  while (!whole.empty() && whole.back() == ' ') whole.pop_back();
  // False when breaking dropped words or cut them at the line limit; trailing blanks of the text
  // do not matter.
  return joined == whole;
}

uint16_t TalkColour(int faceSlot) {
  // Slots 0 and 1, and any slot outside 2..16, get entry 0; ShowFaceTalkText passes 0 when the
  // hero stands on that side.
  if (faceSlot < 2 || faceSlot > 16) return kTalkColours[0];
  return kTalkColours[faceSlot];
}

uint16_t SceneTextColour(int number) {
  // Numbers 1..6 select the scene's textColours[0..5]; anything else gives 0.
  if (number < 1 || number > 6) return 0;
  return static_cast<uint16_t>(scene.view.textColours[number - 1]);
}

void DrawTalkBox(int x, int y, int width, uint16_t outline, uint16_t fill, const char* text) {
  width = ClampWidth(width);
  TalkLines lines = BreakTalkLines(text, width);
  // The old sprite points at the old picture, so it is deleted before the new pictures replace it.
  if (talkText.sprite >= 0) DeleteSprite(talkText.sprite);
  auto height = static_cast<uint16_t>(kTalkRowHeight * lines.count);
  talkText.picture = NewPicture16(static_cast<uint16_t>(width), height);
  talkText.scratch = NewPicture16(static_cast<uint16_t>(width), height);
  Picture16* box = talkText.picture.get();
  // A full sprite list: the talk runs and ends without a picture on the screen.
  talkText.sprite = CreateSprite(box, kTalkTextDepth, kKeepStep, 0, 0, kClipRight, kClipBottom, 0);
  talkText.x = static_cast<int16_t>(x);
  // The caller's y is a screen position; it is stored with display.viewY added.
  talkText.y = static_cast<int16_t>(y + display.viewY);
  {
    CursorHold hold;
    // scratch receives what lies below the box at depth 1500, and the shadows are shaded from it.
    ComposeBelow(x, talkText.y, width, height, 1500, 0, 0, AreaOf(talkText.scratch.get()), -1);
    for (int j = 0; j < lines.count; ++j) {
      // Each line is centred: a 120-pixel line in a 200-pixel box starts at 40.
      int tx = (width - StringWidth(kLargeFont, lines.lines[j])) / 2;
      ShadeCopyString(tx + 2, kTalkLineStep * j + 2, kShadowOutline, kShadowFill, kLargeFont,
                      lines.lines[j], AreaOf(talkText.scratch.get()), AreaOf(box));
      DrawString(tx, kTalkLineStep * j, outline, fill, kLargeFont, lines.lines[j], AreaOf(box));
    }
  }
  EdgesOff edges;
  if (talkText.sprite >= 0) ShowSprite(talkText.sprite, x, talkText.y, box, kKeepStep);
}

void ShowFaceTalkText(int cx, int y, int width, const char* text) {
  // Ducking comes before the DialogOnOff check.
  DuckMusic(1);  // also with the texts off: the voice is heard either way
  if (!config.DialogOnOff) return;
  width = ClampWidth(width);
  bool left = KeepOnScreen(cx, width);
  int side = left ? kFaceLeft : kFaceRight;
  uint16_t fill = TalkColour(FaceOnSide(side));
  int h = TextHeight(text, width);
  // Example: with h 40, a y of 450 reaches past the screen bottom (479) and becomes 439.
  if (y < 0)
    y = 1;
  else if (y + h > kScreenBottom)
    y = kScreenBottom - h;
  if (dialogue.heroSide[side]) fill = TalkColour(0);
  DrawTalkBox(cx - width / 2, y, width, SceneTextColour(5), fill, text);
  talkText.shown = true;
}

void ShowTalkTextAbove(int cx, int bottom, int width, const char* text) {
  if (!config.DialogOnOff) return;
  width = ClampWidth(width);
  KeepOnScreen(cx, width);
  int h = TextHeight(text, width);
  int top = bottom - h;
  // The box is placed with its bottom at `bottom`; it moves down to 1 if its top is above the
  // screen, or up to end at 479 if its bottom is below it.
  if (top < 0)
    top = 1;
  else if (bottom > kScreenBottom)
    top = kScreenBottom - h;
  DrawTalkBox(cx - width / 2, top, width, SceneTextColour(5), SceneTextColour(6), text);
  talkText.shown = true;
}

void HideTalkText() {
  if (talkText.sprite >= 0) DeleteSprite(talkText.sprite);
  talkText.sprite = -1;
  talkText.picture.reset();
  talkText.scratch.reset();
  talkText.shown = false;
}

void OpenAnswerMenu(int x, int y, int first, int count, uint16_t outline, uint16_t fill) {
  // Closing first frees the sprites and pictures of any menu still open.
  CloseAnswerMenu();
  struct Noted {
    int16_t index;
    int width;
  };
  Noted noted[kMaxMenuLines];
  int n = 0;
  // i stays relative to `first`; hidden lines take no menu row, and the loop stops at the scene's
  // last line.
  for (int i = 0; i < count && first + i < scene.lineCount; ++i) {
    const DialogueLine& line = scene.lines[first + i];
    if (first + i < 0 || line.hidden) continue;
    if (n == kMaxMenuLines) {
      // More than the menu holds: the first eight visible lines are listed.
      LogLine("answer group at line %d: only its first %d visible lines are listed", first,
              kMaxMenuLines);
      break;
    }
    char cut[kMaxTalkLineChars + 1];
    CopyCut(cut, sizeof cut, line.text);
    int width = StringWidth(kLargeFont, cut) + 4;
    // The width is rounded up to even: 37 becomes 38.
    width += width & 1;
    // No line reaches past the visible screen from its x.
    noted[n++] = {static_cast<int16_t>(i), std::clamp(width, 2, std::max(2, kScreenWidth - x))};
  }
  // Narrowest first; equal widths keep their order.
  for (int pass = 0; pass < kMaxMenuLines; ++pass)
    for (int k = 0; k + 1 < n; ++k)
      if (noted[k].width > noted[k + 1].width) std::swap(noted[k], noted[k + 1]);
  for (int k = 0; k < n; ++k) {
    AnswerMenuLine& line = answerMenu.lines[k];
    line.index = noted[k].index;
    line.picture = NewPicture16(static_cast<uint16_t>(noted[k].width), kTalkRowHeight);
    line.sprite = CreateSprite(line.picture.get(), kAnswerMenuDepth + k, kKeepStep, 0, 0,
                               kClipRight, kClipBottom, 0);
    line.x = static_cast<int16_t>(x + display.viewX);
    // Row k sits kTalkLineStep below row k-1, so the narrowest line is at the top.
    line.y = static_cast<int16_t>(y + display.viewY + kTalkLineStep * k);
    CopyCut(line.text, sizeof line.text, scene.lines[first + line.index].text);
    DrawMenuLine(line, false, outline, fill);
  }
  answerMenu.count = n;
  answerMenu.highlighted = kNoHighlight;
  EdgesOff edges;
  for (int k = 0; k < n; ++k) ShowMenuLine(answerMenu.lines[k]);
}

int PollAnswerMenu(uint16_t normalOutline, uint16_t normalFill, uint16_t highOutline,
                   uint16_t highFill) {
  int chosen = -1;
  {
    EdgesOff edges;
    // The loop is capped at kPollPasses but usually ends after a pass that changes nothing, so one
    // call handles one input state.
    for (int pass = 0; pass < kPollPasses && chosen < 0; ++pass) {
      int found = LineUnderPointer();
      int& high = answerMenu.highlighted;
      bool changed = false;
      // A press over a line, when no line is highlighted, highlights that line.
      if (found >= 0 && high == kNoHighlight && input.leftButton) {
        DrawMenuLine(answerMenu.lines[found], true, highOutline, highFill);
        ShowMenuLine(answerMenu.lines[found]);
        high = found;
        changed = true;
      }
      // Dragging off the highlighted line while the button is held clears the highlight.
      if (found != high && high != kNoHighlight && input.leftButton) {
        DrawMenuLine(answerMenu.lines[high], false, normalOutline, normalFill);
        ShowMenuLine(answerMenu.lines[high]);
        high = kNoHighlight;
        changed = true;
      }
      // Releasing over the highlighted line chooses it after a 200 ms pause; the result is the
      // line's offset from `first`.
      if (found >= 0 && found == high && !input.leftButton) {
        WaitMs(kChoiceWaitMs);
        chosen = answerMenu.lines[found].index;
      }
      if (!changed) break;  // nothing moves until the input does
    }
  }
  // The menu stays open when nothing was chosen, so the caller polls again.
  if (chosen >= 0) CloseAnswerMenu();
  return chosen;
}

void CloseAnswerMenu() {
  // Every slot is cleared, not only the first `count` of them, so no sprite from an earlier,
  // longer menu remains.
  for (AnswerMenuLine& line : answerMenu.lines) {
    if (line.sprite >= 0) DeleteSprite(line.sprite);
    line.sprite = -1;
    line.picture.reset();
  }
  answerMenu.count = 0;
  answerMenu.highlighted = kNoHighlight;
}

bool AnswerMenuShown() {
  return answerMenu.count > 0;
}

void InstallTalkTextHooks() {
  talkTextHooks = {ShowFaceTalkText, ShowTalkTextAbove, HideTalkText,
                   OpenAnswerMenu,   CloseAnswerMenu,   AnswerMenuShown};
}
