// The hero's animation sets: walking frames of the five direction classes, turns, swings,
// rotation frames and standing pictures, each frame with its anchors, for one outfit at a time.
#pragma once

#include <cstdint>

#include "draw/picture_file.h"

constexpr int kHeroClassCount = 5, kHeroWalkFrames = 12;
constexpr int kHeroTurnSets = 3, kHeroTurnSetFrames = 8;
constexpr int kHeroSwingSets = 8, kHeroSwingSetFrames = 4;
constexpr int kHeroRotationPictures = 17;
constexpr int kMaxSetFrames = 17;
constexpr uint32_t kStandingPictureLimit = 12000;

struct Anchor {
  int16_t x = 0, mirroredX = 0, y = 0;
};

struct HeroFrameSet {
  PackedPicture8 frames[kMaxSetFrames];
  Anchor anchors[kMaxSetFrames];
  int count = 0;
};

struct HeroOutfit {
  uint8_t second = 0;
  uint8_t loaded = 0;
  HeroFrameSet classes[kHeroClassCount];
  HeroFrameSet turns[kHeroTurnSets];    // PROPRO, OBPLBF, OBPLFB (the coat only)
  HeroFrameSet swings[kHeroSwingSets];  // OBPL_0 .. OBPL_7 (the coat only)
  HeroFrameSet rotation;                // ROTP01 .. ROTP17 or ROTW01 .. ROTW17, by number
  PackedPicture8 standing[kHeroClassCount];
  Anchor standingAnchors[kHeroClassCount];
};
extern HeroOutfit heroOutfit;

// Frees the other outfit's frames and loads this one's from the global archives; sets the
// script variable ROOKISWOJ.
void LoadHeroOutfit(bool second);
