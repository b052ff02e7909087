// Drawing the hero and ordering walkers in depth.
#include "anim/hero_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "anim/hero.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "draw/blitters.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "draw/working_block.h"
#include "formats/game_files.h"
#include "formats/picture_format.h"
#include "world/scene.h"
#include "world/walk_area.h"

float baseBrightness = kSceneBaseBrightness;

namespace {

constexpr float kLightReach = 300.0f;
constexpr int kNoLight = 1000;
constexpr int kStandingShadowFrame = 3;

// Copies a frame into the working block's work picture, where its light may change its
// colours; null when it is missing (the load checked that it fits).
Picture8* Copied(const Picture8Ptr& frame) {
  if (!frame) return nullptr;
  auto bytes = static_cast<size_t>(Picture8Bytes(frame->width, frame->height));
  if (bytes > kWorkPictureBytes) return nullptr;
  std::memcpy(workingBlock.workPicture, frame.get(), bytes);
  return reinterpret_cast<Picture8*>(workingBlock.workPicture);
}

// Scales the picture into the hero's picture and shows his sprite with its foot anchor at his
// place.
// `frame` is the outfit's own frame, `picture` the frame as lit (the frame itself in full light).
void ShowScaled(const Picture8* frame, const Picture8* picture, const Anchor& anchor,
                const uint16_t* spans) {
  Picture16* target = heroOutfit.picture.get();
  if (!picture || !target || hero.sprite < 0) return;
  float s = hero.scale;
  int width = static_cast<int>(picture->width * s), height = static_cast<int>(picture->height * s);
  if (width <= 0 || height <= 0) return;
  // The hero's picture is as large as the outfit's largest frame; a scale above 1 is cut to it.
  width = std::min<int>(width, heroOutfit.pictureWidth);
  height = std::min<int>(height, heroOutfit.pictureHeight);
  ScaledStep step = StepFor(s, hero.side);
  HeroOutfit::Scaled scaled{
      frame, std::min(hero.brightness, 1.0f), width, height, step.fraction, step.integer};
  if (!(heroOutfit.scaled == scaled)) {
    PixelArea area{target->Pixels(), width, height};
    AverageScale8(width, height, step.fraction, step.integer, picture, area, spans);
    Picture16 head{static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
    *target = head;
    heroOutfit.scaled = scaled;
  }
  int ax = hero.side < 0 ? anchor.mirroredX : anchor.x;
  ShowSprite(hero.sprite, static_cast<int>(hero.x - ax * s),
             static_cast<int>(hero.y - anchor.y * s), target, kKeepStep);
}

// A frame lit by the scene's lights where he stands. A light that darkens him is worked out on
// a copy in the work picture, so the stored frame stays as drawn; in full light the frame is
// scaled as it is.
const Picture8* Lit(const Picture8Ptr& frame) {
  hero.brightness = LightAt(hero.x, hero.y, hero.scale, hero.brightness);
  if (hero.brightness >= 1.0f) return frame.get();
  Picture8* copy = Copied(frame);
  DarkenColours(copy, hero.brightness);
  return copy;
}

int SpriteIndex(int16_t id) {
  return FindSprite(id);
}

// Moves the walker's sprite one place at a time until it lies in front of (or behind) the
// other; at most as many moves as the list has sprites.
void PlaceAgainst(int16_t walker, int16_t other, bool inFront) {
  for (int moves = 0; moves < spriteList.count; ++moves) {
    int w = SpriteIndex(walker), o = SpriteIndex(other);
    if (w < 0 || o < 0) return;
    if (inFront ? w > o : w < o) return;
    if (inFront)
      BringSpriteForward(walker);
    else
      SendSpriteBackward(walker);
    if (SpriteIndex(walker) == w) return;  // it could move no further
  }
}

}  // namespace

void PlaceSpriteAgainst(int16_t walker, int16_t other, bool inFront) {
  PlaceAgainst(walker, other, inFront);
}

ScaledStep StepFor(float scale, int side) {
  uint32_t step = static_cast<uint32_t>(65535.0f / scale);
  ScaledStep s;
  s.fraction = static_cast<uint16_t>(step % 65535);
  s.integer = static_cast<int16_t>(step / 65535);
  if (side < 0) s.integer = static_cast<int16_t>(-s.integer);
  return s;
}

void DrawHeroFrame() {
  hero.standing = 0;
  if (!heroOutfit.loaded) return;
  if (hero.turnPlaying) {
    int f = hero.currentTurn.frame, i = hero.currentTurn.first;
    if (f < 0 || f >= kRotationFrames) return;
    const RotationFrame& r = heroOutfit.rotationFrames[f];
    if (!r.set || i < 0 || i >= r.count) return;
    int picture = r.pictures[i];
    if (picture < 0 || picture >= r.set->count) return;
    int16_t side = hero.side;
    hero.side = hero.currentTurn.side;
    const Picture8Ptr& frame = r.set->frames[picture];
    ShowScaled(frame.get(), Lit(frame), r.set->anchors[picture], r.set->spans[picture].get());
    hero.side = side;
    return;
  }
  int c = hero.facing, f = hero.frame;
  if (c < 0 || c >= kHeroClassCount || f < 0 || f >= kHeroWalkFrames) return;
  const HeroFrameSet& set = heroOutfit.classes[c];
  if (f >= set.count) return;
  ShowScaled(set.frames[f].get(), Lit(set.frames[f]), set.anchors[f], set.spans[f].get());
}

bool ShowHeroPicture(const PackedPicture8& packed, int dxLeft, int dxRight, int dy) {
  Picture16* target = heroOutfit.picture.get();
  if (!packed || !target || hero.sprite < 0 || !workingBlock.workPicture) return false;
  Picture8* picture = UnpackInto(packed, workingBlock.workPicture, kWorkPictureBytes);
  if (!picture) return false;
  hero.standing = 0;
  hero.brightness = LightAt(hero.x, hero.y, hero.scale, hero.brightness);
  DarkenColours(picture, hero.brightness);
  float s = hero.scale;
  int width = std::min<int>(static_cast<int>(picture->width * s), heroOutfit.pictureWidth);
  int height = std::min<int>(static_cast<int>(picture->height * s), heroOutfit.pictureHeight);
  if (width <= 0 || height <= 0) return false;
  ScaledStep step = StepFor(s, hero.side);
  AverageScale8(width, height, step.fraction, step.integer, picture,
                PixelArea{target->Pixels(), width, height});
  *target = Picture16{static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
  heroOutfit.scaled = HeroOutfit::Scaled{};  // the next frame of his own is scaled afresh
  int dx = hero.side < 0 ? dxRight : dxLeft;
  ShowSprite(hero.sprite, static_cast<int>(hero.x - dx * s), static_cast<int>(hero.y - dy * s),
             target, kKeepStep);
  return true;
}

float StandingScale(int cls, float perspective) {
  float factor = cls >= 0 && cls < kHeroClassCount ? heroOutfit.sizeFactors[cls] : 1.0f;
  if (factor == 0.0f) factor = 1.0f;  // no outfit loaded
  return std::clamp(perspective * factor, 0.1f, 1.0f);
}

float LightAt(float x, float y, float scale, float last) {
  int r = static_cast<int>(kLightReach * scale);
  int nearest = kNoLight;
  const SceneView& v = scene.view;
  for (int i = 0; i < std::min(v.lightCount, kMaxLights); ++i) {
    float dx = x - v.lights[i].x, dy = y - v.lights[i].y;
    int d = static_cast<int>(std::sqrt(dx * dx + 9 * dy * dy));
    nearest = std::min(nearest, d);
  }
  if (nearest >= r || r <= 0) return last;
  return static_cast<float>(r - nearest) / r + baseBrightness;
}

void DarkenColours(Picture8* picture, float brightness) {
  if (!picture || brightness >= 1.0f) return;
  auto channel = [brightness](int value) {
    return std::max(1, static_cast<int>(value * brightness));
  };
  for (int i = 1; i < 128; ++i) {
    uint16_t c = picture->colours[i];
    if (!c) continue;
    picture->colours[i] = static_cast<uint16_t>(channel(c >> 11) << 11 |
                                                channel((c >> 5) & 63) << 5 | channel(c & 31));
  }
}

void ShowStandingHero(int cls, bool sortInDepth) {
  if (cls < 0 || cls >= kHeroClassCount) return;
  hero.standing = 1;
  hero.turnPlaying = 0;
  if (!heroOutfit.loaded) return;
  const Picture8* picture = Lit(heroOutfit.standing[cls]);
  const SceneView& v = scene.view;
  if (hero.scaleFixed)
    hero.scale = 1.0f;
  else if (!hero.noScaling)
    hero.scale = StandingScale(cls, PerspectiveScale(hero.y, v.yTop, v.yBottom, v.scaleBottom));
  ShowScaled(heroOutfit.standing[cls].get(), picture, heroOutfit.standingAnchors[cls],
             heroOutfit.standingSpans[cls].get());
  if (sortInDepth) SortWalkerInDepth(hero.sprite, hero.x, hero.y);
  DrawHeroShadow(cls, hero.side, hero.x, hero.y, 0, kStandingShadowFrame, -1, 0);
}

void OrderWalkerInDepth(int16_t sprite, float footX, float footY) {
  if (SpriteIndex(sprite) < 0) return;
  for (int e = 0; e < std::min(scene.view.entryCount, kMaxSceneEntries); ++e) {
    const SceneEntry& entry = scene.entries[e];
    if (entry.sprite < 0 || !entry.convex) continue;
    if (InFrontOfAll(footY, entry) || BelowLowerEdge(footX, footY, entry))
      PlaceAgainst(sprite, entry.sprite, true);
    else if (BehindAll(footY, entry) || AboveUpperEdge(footX, footY, entry))
      PlaceAgainst(sprite, entry.sprite, false);
  }
  if (sprite != hero.sprite && hero.sprite >= 0) PlaceAgainst(sprite, hero.sprite, footY > hero.y);
}

void SortWalkerInDepth(int16_t sprite, float footX, float footY) {
  int start = SpriteIndex(sprite);
  OrderWalkerInDepth(sprite, footX, footY);
  if (start >= 0 && SpriteIndex(sprite) != start) RedrawSprite(sprite);
}
