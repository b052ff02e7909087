// The cursor's pictures and its painter: the cursor sprite follows the mouse, centred on it,
// after every present, shows whether a reaction waits under the hot spot, tilts, looks through
// its lens and shrinks and grows when the mode changes.
#include "world/interaction.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "draw/blitters.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "platform/input.h"
#include "resources/pak_archive.h"
#include "script/game_loop_state.h"
#include "script/variables.h"
#include "world/clicks.h"

CursorState cursor;

const CursorRunName kCursorRunNames[kCursorRuns] = {
    {"WSK0", 0, 8, 1},    {"FIS", 0, 9, 2},     {"HAN", 1, 10, 2},   {"LUPA0", 1, 9, 1},
    {"BLIR0", 0, 4, 1},   {"MASKA0", 1, 9, 1},  {"M0", 0, 4, 1},     {"STDN00", 1, 15, 2},
    {"STUP00", 1, 15, 2}, {"LEFT0", 1, 15, 2},  {"RIGHT", 1, 15, 2}, {"TOIN00", 1, 15, 2},
    {"TOUT00", 1, 15, 2}, {"SCLF00", 1, 15, 2}, {"SCRG00", 1, 15, 2}};

namespace {

constexpr float kShrinkStep = 0.08f, kShrinkFloor = 0.25f, kTakeGrowthStep = 0.1f;
constexpr int kFramesPerPicture = 3;  // the looping runs show a new picture every third frame
constexpr int kLensDepth = 1999, kLensReach = 12, kLensInset = 3;

int RunLength(CursorRun run) {
  return kCursorRunNames[run].last - kCursorRunNames[run].first + 1;
}

// Modes the player chooses (and the carried tool) change with the animation; exit arrows and
// the screen edges come and go with the mouse and swap at once.
bool IsChosenMode(int mode) {
  return mode >= kModePointer && mode <= kModeTool;
}

CursorRun ArrowRun(int mode) {
  switch (mode) {
    case 10:
      return kLeftRun;
    case 11:
      return kRightRun;
    case 13:
      return kDownRun;
    case 14:
      return kToInRun;
    case 15:
      return kUpRun;
    case kModeScrollLeft:
      return kScrollLeftRun;
    case kModeScrollRight:
      return kScrollRightRun;
    default:
      return kToOutRun;  // 17, and the unnamed arrows
  }
}

// The next of the two work pictures, made w x h.
Picture16* NextWorkPicture(int w, int h) {
  cursor.workTurn ^= 1;
  Picture16Ptr& p = cursor.work[cursor.workTurn];
  if (!p || p->width != w || p->height != h) p = NewPicture16(uint16_t(w), uint16_t(h));
  return p.get();
}

void StartShrink(const Picture16* old) {
  size_t bytes = sizeof(Picture16) + size_t{old->width} * old->height * 2;
  // The old picture is copied: a carried tool's picture may go while it shrinks.
  Picture16Ptr copy = NewPicture16(old->width, old->height);
  std::memcpy(copy.get(), old, bytes);
  cursor.shrinkCopy = std::move(copy);
  cursor.shrinkSource = cursor.shrinkCopy.get();
  cursor.growth = 1.0f;
  cursor.growthStep = -kShrinkStep;
  clicks.modeAnimation = 1;
}

void EndModeAnimation() {
  cursor.growth = 1.0f;
  cursor.growthStep = 0;
  cursor.shrinkSource = nullptr;
  clicks.modeAnimation = 0;
}

// One game frame of the mode-change animation: the old picture shrinks to a quarter, then the
// new one grows back to its full size.
void StepModeAnimation() {
  if (!clicks.modeAnimation) return;
  cursor.growth += cursor.growthStep;
  if (cursor.growthStep < 0 && cursor.growth <= kShrinkFloor) {
    cursor.growth = kShrinkFloor;
    cursor.growthStep = kShrinkStep;
    cursor.shrinkSource = nullptr;
  } else if (cursor.growthStep >= 0 && cursor.growth >= 1.0f) {
    EndModeAnimation();
  }
}

}  // namespace

void TiltPointer(PointerTilt& tilt, int mouseX) {
  if (++tilt.calls % 7 != 0) return;
  if (mouseX > tilt.lastX)
    tilt.frame = std::min(tilt.frame + 1, 8);
  else if (mouseX < tilt.lastX)
    tilt.frame = std::max(tilt.frame - 1, 0);
  else if (tilt.frame != 4)
    tilt.frame += tilt.frame < 4 ? 1 : -1;
  tilt.lastX = mouseX;
}

const Picture16* CursorRunPicture(CursorRun run, int n) {
  if (n < 0 || n >= RunLength(run)) return nullptr;
  int index = n;
  for (int r = 0; r < run; ++r) index += RunLength(static_cast<CursorRun>(r));
  return index < kCursorAnimationPictures ? cursor.animations[index].get() : nullptr;
}

// Which picture serves which mode, inactive and active (docs/decisions.md, "Cursor pictures").
const Picture16* CursorPictureFor(int mode, bool active, uint32_t frame) {
  const Picture16* picture = nullptr;
  int f = static_cast<int>(frame % 9);
  switch (mode) {
    case kModePointer:
      picture = active ? cursor.pointers[1].get() : CursorRunPicture(kTiltRun, cursor.tilt.frame);
      break;
    case kModeExamine:
      picture = CursorRunPicture(kLensRun, active ? f : 0);
      break;
    case kModeHit:
      picture = CursorRunPicture(kHitRun, active ? 1 + f : 0);
      break;
    case kModeShoot:
      picture = active ? CursorRunPicture(kSightRun, static_cast<int>(frame % 5))
                       : cursor.pointers[2].get();
      break;
    case kModeTake:
      picture = CursorRunPicture(kTakeRun, active ? 1 + f : 0);
      break;
    case kModeTool:
      picture = tools.heldPicture;
      break;
    default:
      if (IsExitArrowMode(mode) || mode == kModeScrollLeft || mode == kModeScrollRight)
        picture = CursorRunPicture(ArrowRun(mode), static_cast<int>(frame % 15));
  }
  return picture ? picture : cursor.pointers[0].get();
}

void SetCursorPicture(int mode) {
  const Picture16* picture =
      CursorPictureFor(mode, cursor.active != 0, cursor.frames / kFramesPerPicture);
  if (picture) sessionSprites.cursorPicture = picture;
}

void StartCursorGrowth(float start) {
  cursor.growth = start;
  cursor.growthStep = kTakeGrowthStep;
  cursor.shrinkSource = nullptr;
  cursor.shownMode = kModeTool;
  clicks.modeAnimation = 1;
}

void SelectCursorIconSet(bool withGun) {
  static const char* const kPlain[kSelectorPictures] = {"POCISK.BM", "STRZA_1.BM", "REKA_1.BM",
                                                        "PIESC_1.BM", "LUPA_1.BM"};
  static const char* const kGun[kSelectorPictures] = {"POCISK2.BM", "STRZA_2.BM", "REKA_2.BM",
                                                      "PIESC_2.BM", "LUPA_2.BM"};
  // The pictures are read again only when the set changes (a load applies it every time).
  bool loaded = std::all_of(std::begin(cursor.selectorPictures), std::end(cursor.selectorPictures),
                            [](const Picture16Ptr& p) { return p != nullptr; });
  if (!loaded || cursor.withGun != (withGun ? 1 : 0))
    for (int i = 0; i < kSelectorPictures; ++i)
      cursor.selectorPictures[i] =
          LoadPicture16(globalArchives.globalPak, (withGun ? kGun : kPlain)[i]);
  cursor.withGun = withGun ? 1 : 0;
  SetVariable(variables.gun, withGun ? 1 : 0);
}

void BuildLens(const Picture16* lens, const Picture16* mask, int mouseX, int mouseY,
               Picture16* into) {
  int w = into->width, h = into->height;
  PixelArea target = AreaOf(into);
  ClearRect(0, 0, w, h, target);
  // Only what the glass shows is composed: the scene goes into the picture from (kLensInset,
  // kLensInset) on, within the glass's bounding box, and outside the glass the cursor stays
  // see-through (the rest of the picture is never composed and stays clear).
  int left = kLensInset, top = kLensInset, right = w, bottom = h;
  if (mask) {
    int mw = std::min<int>(w, mask->width), mh = std::min<int>(h, mask->height);
    int glassLeft = mw, glassTop = mh, glassRight = 0, glassBottom = 0;
    for (int y = 0; y < mh; ++y) {
      const uint16_t* row = mask->Pixels() + y * mask->width;
      int first = 0, end = mw;
      while (first < mw && !row[first]) ++first;
      if (first == mw) continue;
      while (!row[end - 1]) --end;
      glassLeft = std::min(glassLeft, first), glassRight = std::max(glassRight, end);
      glassTop = std::min(glassTop, y), glassBottom = y + 1;
    }
    left = std::max(left, glassLeft), right = std::min(right, glassRight);
    top = std::max(top, glassTop), bottom = std::min(bottom, glassBottom);
  }
  if (right > left && bottom > top) {
    ComposeBelow(mouseX - kLensReach + (left - kLensInset),
                 mouseY - kLensReach + (top - kLensInset), right - left, bottom - top, kLensDepth,
                 left, top, target, sessionSprites.cursor);
    if (mask) {
      uint16_t* pixels = into->Pixels();
      for (int y = top; y < bottom; ++y) {
        const uint16_t* glass = mask->Pixels() + y * mask->width;
        for (int x = left; x < right; ++x)
          pixels[y * w + x] &= static_cast<uint16_t>(-static_cast<int>(glass[x] != 0));
      }
    }
  }
  CopyRectKeyed(0, 0, lens->width, lens->height, AreaOf(const_cast<Picture16*>(lens)), 0, 0,
                target);
}

void ScalePictureInto(const Picture16* picture, float size, Picture16* into) {
  int w = into->width, h = into->height;
  const uint16_t* source = picture->Pixels();
  uint16_t* target = into->Pixels();
  for (int y = 0; y < h; ++y) {
    int sy = std::min<int>(picture->height - 1, static_cast<int>(y / size));
    for (int x = 0; x < w; ++x) {
      int sx = std::min<int>(picture->width - 1, static_cast<int>(x / size));
      target[y * w + x] = source[sy * picture->width + sx];
    }
  }
}

void CursorPainter() {
  if (!compositor.cursorUpdateAllowed || sessionSprites.cursor < 0) return;
  // While the player has no cursor the animation waits: TAKE in a macro that holds the control
  // still shows the tool growing once the cursor comes back.
  if (cursor.hidden) return;
  // A scene start or a load may have ended the animation from outside.
  if (!clicks.modeAnimation && cursor.shrinkSource) EndModeAnimation();
  int mode = gameLoop.cursorMode;
  if (mode != cursor.shownMode) {
    if (!clicks.modeAnimation && IsChosenMode(mode) && IsChosenMode(cursor.shownMode) &&
        cursor.shownPicture)
      StartShrink(cursor.shownPicture);
    cursor.shownMode = mode;
  }
  if (gameLoop.frameCounter != cursor.lastFrame) {
    cursor.lastFrame = gameLoop.frameCounter;
    ++cursor.frames;
    StepModeAnimation();
  }
  TiltPointer(cursor.tilt, input.mouseX);
  // While the animation runs the cursor counts as inactive.
  cursor.active = !clicks.modeAnimation && ReactionUnderHotSpot(mode, gameLoop.cursorModeBase);
  uint32_t frame = cursor.frames / kFramesPerPicture;
  const Picture16* picture = CursorPictureFor(mode, cursor.active != 0, frame);
  if (!picture) return;
  cursor.shownPicture = picture;
  if (cursor.shrinkSource) picture = cursor.shrinkSource;
  if (clicks.modeAnimation) {
    int w = std::max(1, static_cast<int>(picture->width * cursor.growth));
    int h = std::max(1, static_cast<int>(picture->height * cursor.growth));
    Picture16* scaled = NextWorkPicture(w, h);
    ScalePictureInto(picture, cursor.growth, scaled);
    picture = scaled;
  } else if (mode == kModeExamine) {
    // The lens is built while the cursor moves, from the scene the move has just composed below
    // it (ComposeBelow takes what it can from there).
    int n = cursor.active ? static_cast<int>(frame % 9) : 0;
    Picture16* lens = NextWorkPicture(picture->width, picture->height);
    const Picture16* frameOfLens = picture;
    const Picture16* mask = CursorRunPicture(kLensMaskRun, n);
    int mouseX = input.mouseX, mouseY = input.mouseY;
    MoveCursorSpriteBuilding(sessionSprites.cursor, mouseX - lens->width / 2,
                             mouseY - lens->height / 2, lens, kKeepStep,
                             [&] { BuildLens(frameOfLens, mask, mouseX, mouseY, lens); });
    sessionSprites.cursorPicture = lens;
    return;
  }
  sessionSprites.cursorPicture = picture;
  MoveCursorSprite(sessionSprites.cursor, input.mouseX - picture->width / 2,
                   input.mouseY - picture->height / 2, picture, kKeepStep);
}
