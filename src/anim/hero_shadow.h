// Shadows: the piece of the scene under a mask, darkened and shown as a sprite. The hero's two
// shadow layers, a person's shadow, the extra shadows and the shadow baked into the background.
#pragma once

#include <cstdint>

#include "draw/picture_file.h"
#include "formats/picture.h"

constexpr int kWalkingShadowMasks = 60, kTurningShadowMasks = 17;
constexpr int kGeneralShadowClass = 16;  // DrawHeroShadow's class for the general mask
constexpr int kShadowOffsets = 17, kGeneralOffset = 16;
constexpr int kShadowDepth = -1;  // below every scene entry, above the background
constexpr uint32_t kExtraShadowBytes = 14000;
constexpr int kMaxShadowLevel = 32;
constexpr int kMaxShadowedPersons = 17;  // a scene's persons

// The masks a session loads, and the pictures the two layers are composed into.
struct ShadowMasks {
  PackedPicture8 walking[kWalkingShadowMasks];  // SH_FR, SH_PR, SH_BA, SHSFR, SHSBA 01 .. 12
  PackedPicture8 turning[kTurningShadowMasks];  // SHROT16 down to SHROT1, then SHROT17
  // The general mask, built from the 16-bit CIEN1.BM: nonzero wherever that picture is not 0.
  Picture8Ptr general;
  Picture16Ptr layers[2];  // as large as the largest mask
  uint32_t layerPixels = 0;
};
extern ShadowMasks shadowMasks;

extern const int8_t kShadowOffsetX[kShadowOffsets], kShadowOffsetY[kShadowOffsets];

// The masks from the global archives: the general mask (every session), the walking and the
// turning masks (SHROT16 down to SHROT1, then SHROT17; the first session).
void LoadGeneralShadowMask();
void LoadWalkingShadowMasks();
void LoadTurningShadowMasks();
// An 8-bit mask from a 16-bit picture: byte 2 (colour 1, white) where a pixel is not 0.
Picture8Ptr MaskFromPicture16(const Picture16* picture);
// After the masks are loaded: the layers' pictures, sized for the largest mask.
void SizeShadowLayers();
// The session's start: the first layer on, the second off, neither fading.
void ResetShadowLayers();
// A loaded game's layers: each on or off as saved, neither fading, at the saved level.
void RestoreShadowLayers(const uint8_t (&on)[2], int level);
// The scene's start: the layers' sprites and one per person, below the scene's entries; the
// persons' shadows start at level 8, with the general mask and no fade.
void CreateShadowSprites(int clipLeft, int clipTop, int clipRight, int clipBottom);

// The direction number of a class and side: 0 down, 1 down-left, 2 left, 3 up-left, 4 up,
// 5 up-right, 6 right, 7 down-right.
int ShadowDirection(int cls, int side);
// The SHROT number (1 .. 17) of the turning mask of a standing turn frame's picture.
int TurnShadowNumber(int turnFrame, int index);

// The hero's shadow on one layer (see the steps in hero_shadow.cpp). `frame` -1 is the current
// walking frame; `turnFrame` -1 is no turn; class kGeneralShadowClass asks for the general mask.
void DrawHeroShadow(int cls, int side, float x, float y, int layer, int frame, int turnFrame,
                    int turnIndex);
// MINSHADOW n: the layer's next n draws shrink and fade, n/n down to 1/n, then it is off.
void StartShadowFadeOut(int layer, int steps);
// MAXSHADOW n: the layer comes back over n draws of the fade-in step.
void StartShadowFadeIn(int layer, int steps);
// The frame loop's fade-in step of a layer: drawn at its last place with D x k / n at the full
// level, k + 1 per draw, ended when k reaches n - 1.
void StepShadowFadeIn(int layer);

// A person's shadow: the sprite it is shown with, the level it is darkened at (SETSHADOW), and
// the person's own mask (SETSPECSHADOW; none: the general mask). The picture it is composed
// into is the person's own shadow picture.
struct PersonShadow {
  int16_t sprite = -1;
  int16_t level = 8;
  Picture8Ptr mask;  // SETSPECSHADOW's own copy; none: the general mask
  // The fades of the shadow commands: k of n steps; a shadow fading in is drawn by its fade.
  int16_t fadingIn = 0, fadingOut = 0;
  int16_t fadeCounter = 0, fadeSteps = 0;
  int16_t placedElsewhere = 0;  // SHOWSHADOW or an anima places it, not the person's steps
};
extern PersonShadow personShadows[kMaxShadowedPersons];
// The extra shadow (EXTRA, person -1): a picture of 14,000 bytes and a sprite of its own.
constexpr int kExtraShadow = -1;
struct ExtraShadow {
  int16_t sprite = -1;
  uint16_t picture[kExtraShadowBytes / 2] = {};
};
extern ExtraShadow extraShadow;

// A person's shadow of scale s at (x, y): its mask placed at (x - 60 s, y - 15 s), composed up to
// the shadows' caster into the person's shadow picture, darkened at the person's level, raised
// above the caster and shown. The extra shadow uses the general mask, composes only the
// background and is darkened at the hero's level. Nothing is drawn for an unknown person, a
// scale of 0 or less, a size that truncates to nothing, or a picture too small for the mask.
void DrawPersonShadow(int person, float x, float y, float s);
// The shadow a person casts at each of its steps, at the shadow point (x, y) with the person's
// scale s: the factor F = s x lightRadiusFactor (times k / n while fading out, at most 0.99),
// the mask at (x - 55 F, y - 14 F), composed up to the caster, darkened at the person's level
// (lowered with k while fading out) and shown; a fade-out that ends turns the shadow off. While
// it fades in: F x k / n at the full level, k + 1 per draw, on once k reaches n - 1 (k = 0 draws
// nothing). Nothing while the shadow is off or placed elsewhere.
void StepPersonShadow(int person, float x, float y, float s);
// The baked shadow: the general mask at (x - 55 s, y - 14 s), darkened into the scene's loaded
// background itself, cut to the background.
void PutBakedShadow(float x, float y, float s);
// The background itself darkened at a level under a mask of scale s with its corner at
// (x, y), cut to the background (PUTSHADOW, SHADOWBY).
void ShadeBackground(const Picture8* mask, int x, int y, float s, int level);
