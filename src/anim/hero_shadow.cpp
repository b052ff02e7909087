// Shadows of the hero, the persons and the scene.
#include "anim/hero_shadow.h"

#include <algorithm>
#include <cmath>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_sets.h"
#include "anim/hero_walk.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/text.h"
#include "draw/view.h"
#include "draw/working_block.h"
#include "formats/game_files.h"
#include "world/scene.h"

ShadowMasks shadowMasks;
PersonShadow personShadows[kMaxShadowedPersons];
ExtraShadow extraShadow;
static_assert(kMaxShadowedPersons == kMaxPersons);

const int8_t kShadowOffsetX[kShadowOffsets] = {48, 60, 60, 40, 50, 60, 60, 45, 48,
                                               55, 60, 42, 50, 65, 60, 55, 55};
const int8_t kShadowOffsetY[kShadowOffsets] = {20, 15, 15, 25, 19, 23, 15, 21, 25,
                                               20, 15, 22, 30, 23, 15, 20, 14};

namespace {

constexpr float kGeneralShrink = 0.7f;
constexpr float kMostShadowScale = 0.99f;
constexpr int kFallbackMask = 3;  // SH_FR04
constexpr float kMaskShadowX = 60.0f, kMaskShadowY = 15.0f;
// The baked shadow's anchor, also a person's own shadow's at its steps.
constexpr float kBakedShadowX = 55.0f, kBakedShadowY = 14.0f;

// Masks are unpacked into the large work buffer: the work picture may still hold the frame that
// is being shown.
const Picture8* UnpackedMask(const PackedPicture8& packed) {
  return UnpackInto(packed, workingBlock.largeWorkBuffer, kWorkPictureBytes);
}

const Picture8* WalkingMask(int cls, int frame, bool* fellBack) {
  *fellBack = cls < 0 || cls >= kHeroClassCount || frame < 0 || frame >= kHeroWalkFrames;
  return UnpackedMask(
      shadowMasks.walking[*fellBack ? kFallbackMask : cls * kHeroWalkFrames + frame]);
}

const Picture8* TurningMask(int turnFrame, int index) {
  int number = TurnShadowNumber(turnFrame, index);
  if (number < 0) number = TurnShadowNumber(kFirstStandingRotation, 0);
  // Loaded from 16 down to 1, then 17.
  int slot = number == 17 ? 16 : 16 - number;
  return UnpackedMask(shadowMasks.turning[slot]);
}

int Level(int level) {
  return std::clamp(level, 0, kMaxShadowLevel);
}

int CasterDepth() {
  int e = hero.shadowCaster;
  if (e < 0 || e >= kMaxSceneEntries) return -1;
  int i = FindSprite(scene.entries[e].sprite);
  return i < 0 ? -1 : spriteList.sprites[i].depth;
}

// Raises a shadow sprite until it lies above the caster's sprite. BringSpriteForward never
// passes the last sprite, so the loop also ends when the sprite can move no further.
void RaiseAboveCaster(int16_t sprite) {
  int e = hero.shadowCaster;
  if (e < 0 || e >= kMaxSceneEntries) return;
  int16_t caster = scene.entries[e].sprite;
  for (int moves = 0; moves < spriteList.count; ++moves) {
    int s = FindSprite(sprite), c = FindSprite(caster);
    if (s < 0 || c < 0 || s > c) return;
    BringSpriteForward(sprite);
    if (FindSprite(sprite) == s) return;
  }
}

// Composes what lies under the rectangle into the picture, darkens it under the mask and shows
// it. False (nothing drawn) when the size truncates to nothing or the picture is too small.
bool ComposeShaded(int16_t sprite, Picture16* picture, uint32_t capacity, const Picture8* mask,
                   float d, int side, int x, int y, int depthLimit, int level) {
  if (!mask || !picture || !(d > 0.0f)) return false;
  // Sizes are compared before they become whole numbers: a script's size may be any float.
  float w = mask->width * d, h = mask->height * d;
  if (w < 1.0f || h < 1.0f || static_cast<double>(w) * h > capacity) return false;
  int width = static_cast<int>(w), height = static_cast<int>(h);
  if (static_cast<uint64_t>(width) * height > capacity) return false;
  picture->width = static_cast<uint16_t>(width);
  picture->height = static_cast<uint16_t>(height);
  PixelArea area = AreaOf(picture);
  ComposeBelow(x, y, width, height, depthLimit, 0, 0, area, sprite);
  ScaledStep step = StepFor(d, side);
  ShadeUnderMask(width, height, step.fraction, step.integer, Level(level), mask, area);
  RaiseAboveCaster(sprite);
  if (sprite >= 0) ShowSprite(sprite, x, y, picture, kKeepStep);
  return true;
}

}  // namespace

void LoadGeneralShadowMask() {
  // CIEN1.BM is a 16-bit picture; the shadows use it as a mask of its nonzero pixels.
  shadowMasks.general = MaskFromPicture16(LoadGlobal16("CIEN1.BM").get());
}

void LoadWalkingShadowMasks() {
  int i = 0;
  for (const char* set : kHeroShadowSets)
    for (int n = 1; n <= kHeroWalkFrames; ++n)
      shadowMasks.walking[i++] = LoadGlobalPacked(Numbered(set, n, 2, ".PBM"));
}

void LoadTurningShadowMasks() {
  int i = 0;
  for (int n = 16; n >= 1; --n)
    shadowMasks.turning[i++] = LoadGlobalPacked(Numbered("SHROT", n, 1, ".PBM"));
  shadowMasks.turning[i] = LoadGlobalPacked("SHROT17.PBM");
}

Picture8Ptr MaskFromPicture16(const Picture16* picture) {
  if (!picture || !picture->width || !picture->height) return nullptr;
  Picture8Ptr mask = NewPicture8(picture->width, picture->height);
  mask->colours[1] = 0xFFFF;
  const uint16_t* from = picture->Pixels();
  uint8_t* to = mask->Pixels();
  size_t count = size_t{picture->width} * picture->height;
  for (size_t i = 0; i < count; ++i) to[i] = from[i] ? 2 : 0;
  return mask;
}

void SizeShadowLayers() {
  uint32_t largest = 1;
  auto grow = [&](uint32_t w, uint32_t h) { largest = std::max(largest, w * h); };
  for (const PackedPicture8& m : shadowMasks.walking)
    if (m) grow(m.Width(), m.Height());
  for (const PackedPicture8& m : shadowMasks.turning)
    if (m) grow(m.Width(), m.Height());
  if (shadowMasks.general) grow(shadowMasks.general->width, shadowMasks.general->height);
  // A block of at least the largest mask's pixels; each draw sets its own width and height.
  uint32_t width = std::min<uint32_t>(largest, 4096), height = (largest + width - 1) / width;
  for (Picture16Ptr& p : shadowMasks.layers)
    p = NewPicture16(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  shadowMasks.layerPixels = width * height;
}

namespace {

void SetShadowLayers(const uint8_t (&on)[2]) {
  for (int l = 0; l < 2; ++l) {
    ShadowLayer& layer = hero.shadows[l];
    int16_t sprite = layer.sprite;
    layer = ShadowLayer{};
    layer.sprite = sprite;
    layer.on = on[l] ? 1 : 0;
    if (!layer.on && sprite >= 0) HideSprite(sprite);
  }
}

}  // namespace

void ResetShadowLayers() {
  SetShadowLayers({1, 0});
}

void RestoreShadowLayers(const uint8_t (&on)[2], int level) {
  SetShadowLayers(on);
  hero.shadowLevel = static_cast<int16_t>(std::clamp(level, 0, kMaxShadowLevel));
}

void CreateShadowSprites(int clipLeft, int clipTop, int clipRight, int clipBottom) {
  auto create = [&] {
    return CreateSprite(nullptr, kShadowDepth, kKeepStep, clipLeft, clipTop, clipRight, clipBottom,
                        0);
  };
  for (ShadowLayer& layer : hero.shadows) {
    if (layer.sprite >= 0) RemoveSprite(layer.sprite);
    layer.sprite = create();
  }
  for (int i = 0; i < kMaxShadowedPersons; ++i) {
    PersonShadow& shadow = personShadows[i];
    if (shadow.sprite >= 0) RemoveSprite(shadow.sprite);
    shadow = PersonShadow{};
    if (i < scene.personCount) shadow.sprite = create();
  }
}

int ShadowDirection(int cls, int side) {
  // The back seen mirrored is still the back: 4 either way.
  int ring = RingOf({static_cast<int16_t>(cls), static_cast<int16_t>(side < 0 ? -1 : 1)});
  return ring < 0 ? 0 : ring;
}

int TurnShadowNumber(int turnFrame, int index) {
  if (turnFrame < kFirstStandingRotation || turnFrame >= kRotationFrameCount || index < 0 ||
      index > 3)
    return -1;
  if (turnFrame <= 16) return 4 * (turnFrame - 13) + 4 - index;  // 04..01, 08..05, ...
  return 4 * (20 - turnFrame) + 1 + index;                       // 13..16, 09..12, ...
}

void DrawHeroShadow(int cls, int side, float x, float y, int layerNumber, int frame, int turnFrame,
                    int turnIndex) {
  if (layerNumber < 0 || layerNumber > 1) return;
  ShadowLayer& layer = hero.shadows[layerNumber];
  layer.lastX = x;
  layer.lastY = y;
  if (!layer.on || layer.fadingIn) return;
  // The mask.
  const Picture8* mask = nullptr;
  bool general = false, fellBack = false;
  if (turnFrame >= 0) {
    mask = TurningMask(turnFrame, turnIndex);
  } else if (cls == kGeneralShadowClass) {
    mask = shadowMasks.general.get();
    general = true;
  } else if (frame == -1) {
    mask = WalkingMask(cls, hero.frame, &fellBack);
    if (fellBack) DebugPrintText(view.scrollX, 330, "!!!!!");
  } else {
    mask = WalkingMask(cls, frame, &fellBack);
  }
  // The scale.
  float d = hero.scale * hero.shadowScaleFactor;
  if (layer.fadingOut)
    d *= layer.fadeOutCounter * layer.fadeOutFactor;
  else if (general)
    d *= kGeneralShrink;
  d = std::min(d, kMostShadowScale);
  // The anchor and the place.
  int dir = ShadowDirection(cls, side);
  int entry = layer.fadingOut ? dir : frame >= 0 ? (general ? kGeneralOffset : dir + 8) : dir;
  int px = static_cast<int>(x - kShadowOffsetX[entry] * d);
  int py = static_cast<int>(y - kShadowOffsetY[entry] * d);
  int level = hero.shadowLevel;
  if (layer.fadingOut)
    level = static_cast<int>(hero.shadowLevel * layer.fadeOutCounter * layer.fadeOutFactor *
                             hero.shadowScaleFactor);
  bool drawn = ComposeShaded(layer.sprite, shadowMasks.layers[layerNumber].get(),
                             shadowMasks.layerPixels, mask, d, side, px, py, CasterDepth(), level);
  if (!drawn) {
    // Nothing to draw (no size, no mask): the layer goes off rather than divide by nothing.
    if (!(d > 0.0f)) layer.on = 0;
    if (layer.sprite >= 0 && !(d > 0.0f)) HideSprite(layer.sprite);
  }
  if (layer.fadingOut && --layer.fadeOutCounter <= 0) {
    layer.on = 0;
    layer.fadingOut = 0;
    if (layer.sprite >= 0) HideSprite(layer.sprite);
  }
}

void StartShadowFadeOut(int layerNumber, int steps) {
  if (layerNumber < 0 || layerNumber > 1) return;
  ShadowLayer& layer = hero.shadows[layerNumber];
  if (steps <= 0) {  // a fade over no steps: the layer is simply off
    layer.on = 0;
    layer.fadingOut = 0;
    if (layer.sprite >= 0) HideSprite(layer.sprite);
    return;
  }
  layer.fadingOut = 1;
  layer.fadeOutCounter = static_cast<int16_t>(steps);
  layer.fadeOutFactor = 1.0f / steps;
}

void StartShadowFadeIn(int layerNumber, int steps) {
  if (layerNumber < 0 || layerNumber > 1) return;
  ShadowLayer& layer = hero.shadows[layerNumber];
  layer.on = 1;
  layer.fadingOut = 0;
  if (steps <= 0) {
    layer.fadingIn = 0;
    return;
  }
  layer.fadingIn = 1;
  layer.fadeInStep = 0;
  layer.fadeInSteps = static_cast<int16_t>(steps);
}

void StepShadowFadeIn(int layerNumber) {
  if (layerNumber < 0 || layerNumber > 1) return;
  ShadowLayer& layer = hero.shadows[layerNumber];
  if (!layer.on || !layer.fadingIn) return;
  if (layer.fadeInSteps <= 0) {
    layer.fadingIn = 0;
    return;
  }
  float d = std::min(hero.scale * hero.shadowScaleFactor * kGeneralShrink, kMostShadowScale) *
            layer.fadeInStep / layer.fadeInSteps;
  int entry = kGeneralOffset;
  int px = static_cast<int>(layer.lastX - kShadowOffsetX[entry] * d);
  int py = static_cast<int>(layer.lastY - kShadowOffsetY[entry] * d);
  ComposeShaded(layer.sprite, shadowMasks.layers[layerNumber].get(), shadowMasks.layerPixels,
                shadowMasks.general.get(), d, hero.side, px, py, CasterDepth(), hero.shadowLevel);
  if (++layer.fadeInStep >= layer.fadeInSteps - 1) layer.fadingIn = 0;
}

namespace {

// A person's shadow of size d at (x, y) in its own picture: its own mask, or the general one.
void ComposePersonShadow(int person, float d, int x, int y, int level) {
  const Person& p = scene.persons[person];
  const PersonShadow& shadow = personShadows[person];
  const Picture8* mask = shadow.mask ? shadow.mask.get() : shadowMasks.general.get();
  ComposeShaded(shadow.sprite, reinterpret_cast<Picture16*>(p.shadowPicture.get()),
                p.shadowPixels - 2, mask, d, 1, x, y, CasterDepth(), level);
}

}  // namespace

void DrawPersonShadow(int person, float x, float y, float s) {
  // A script's size may be any float; a place far off every buffer stays a whole number.
  auto place = [](float v) { return static_cast<int>(std::clamp(v, -32768.0f, 32767.0f)); };
  int px = place(x - kMaskShadowX * s), py = place(y - kMaskShadowY * s);
  // A picture's first two words are its head: width and height.
  if (person == kExtraShadow) {
    auto* picture = reinterpret_cast<Picture16*>(extraShadow.picture);
    ComposeShaded(extraShadow.sprite, picture, kExtraShadowBytes / 2 - 2, shadowMasks.general.get(),
                  s, 1, px, py, 0, hero.shadowLevel);
    return;
  }
  if (person < 0 || person >= std::min(scene.personCount, kMaxShadowedPersons)) return;
  const Person& p = scene.persons[person];
  const PersonShadow& shadow = personShadows[person];
  if (!p.shadowPicture || p.shadowPixels < 2) return;
  ComposePersonShadow(person, s, px, py, shadow.level);
}

void StepPersonShadow(int person, float x, float y, float s) {
  if (person < 0 || person >= std::min(scene.personCount, kMaxShadowedPersons)) return;
  Person& p = scene.persons[person];
  PersonShadow& shadow = personShadows[person];
  if (shadow.placedElsewhere || !p.shadowPicture || p.shadowPixels < 2) return;
  int n = std::max<int>(shadow.fadeSteps, 1);
  float f = s * p.lightRadiusFactor;
  int level = shadow.level;
  if (shadow.fadingIn) {
    // k / n at the full level, k from 0; the first step (k = 0) has no size and draws nothing.
    // The fade ends once k reaches n - 1, so a fade over one step ends at once.
    f = std::min(f * shadow.fadeCounter / n, kMostShadowScale);
    if (f > 0.0f) {
      int px = static_cast<int>(x - kBakedShadowX * f),
          py = static_cast<int>(y - kBakedShadowY * f);
      ComposePersonShadow(person, f, px, py, level);
    }
    if (++shadow.fadeCounter >= n - 1) {
      shadow.fadingIn = 0;
      p.shadowOn = 1;
    }
    return;
  }
  if (!p.shadowOn) return;
  if (shadow.fadingOut) {
    // n / n down to 1 / n, as the hero's layers fade; the last step turns the shadow off.
    f *= static_cast<float>(shadow.fadeCounter) / n;
    level = shadow.level * shadow.fadeCounter / n;
  }
  f = std::min(f, kMostShadowScale);
  int px = static_cast<int>(x - kBakedShadowX * f), py = static_cast<int>(y - kBakedShadowY * f);
  ComposePersonShadow(person, f, px, py, level);
  if (shadow.fadingOut && --shadow.fadeCounter <= 0) {
    shadow.fadingOut = 0;
    p.shadowOn = 0;
    if (shadow.sprite >= 0) HideSprite(shadow.sprite);
  }
}

void ShadeBackground(const Picture8* mask, int px, int py, float s, int level) {
  Picture16* background = scene.view.background.get();
  if (!background || !mask || !(s > 0.0f)) return;
  int width = static_cast<int>(mask->width * s), height = static_cast<int>(mask->height * s);
  if (width <= 0 || height <= 0) return;
  // Shaded straight in the background, so the part outside it is simply cut away.
  PixelArea whole = AreaOf(background);
  int left = std::max(px, 0), top = std::max(py, 0);
  int right = std::min(px + width, static_cast<int>(background->width));
  int bottom = std::min(py + height, static_cast<int>(background->height));
  if (left >= right || top >= bottom) return;
  ScaledStep step = StepFor(s, 1);
  // The mask is walked from its own corner: where the rectangle starts left of or above the
  // background, its first columns and rows are skipped.
  Picture16Ptr part = NewPicture16(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  PixelArea partArea = AreaOf(part.get());
  CopyRect(left, top, right - left, bottom - top, whole, left - px, top - py, partArea);
  ShadeUnderMask(width, height, step.fraction, step.integer, Level(level), mask, partArea);
  CopyRect(left - px, top - py, right - left, bottom - top, partArea, left, top, whole);
}

void PutBakedShadow(float x, float y, float s) {
  if (!(s > 0.0f)) return;
  ShadeBackground(shadowMasks.general.get(), static_cast<int>(x - kBakedShadowX * s),
                  static_cast<int>(y - kBakedShadowY * s), s, hero.shadowLevel);
}
