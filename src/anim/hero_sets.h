// The hero's animation sets: walking frames of the five direction classes, turns, swings,
// rotation frames and standing pictures, each frame with its anchors, for one outfit at a time.
#pragma once

#include <cstdint>
#include <memory>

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

// Frames are unpacked once, at load; a draw scales one as it is, or a copy in the work picture
// when a light darkens it.
struct HeroFrameSet {
  Picture8Ptr frames[kMaxSetFrames];
  std::unique_ptr<uint16_t[]> spans[kMaxSetFrames];  // each row's opaque columns (OpaqueSpans8)
  Anchor anchors[kMaxSetFrames];
  int count = 0;
};

// What a rotation frame shows: pictures of one set, in the order they play. Walking frames 0 to 7
// are the OBPL groups (frame k is group (1 - k) mod 8), 8 is PROPRO, 9 OBPLFB, 10 OBPLBF; 11
// and 12 serve no rule. Standing frames 13 to 16 are the ROTP groups 04..01, 08..05, 12..09,
// 16..13 and 17 to 20 the same groups reversed: 13..16, 09..12, 05..08, 01..04. ROTP17 serves no
// rule.
constexpr int kRotationFrames = 21, kMostRotationPictures = 8;
struct RotationFrame {
  const HeroFrameSet* set = nullptr;
  int8_t pictures[kMostRotationPictures] = {};
  int count = 0;
};

struct HeroOutfit {
  uint8_t second = 0;
  uint8_t loaded = 0;
  HeroFrameSet classes[kHeroClassCount];
  HeroFrameSet turns[kHeroTurnSets];    // PROPRO, OBPLBF, OBPLFB (the coat only)
  HeroFrameSet swings[kHeroSwingSets];  // OBPL_0 .. OBPL_7 (the coat only)
  HeroFrameSet rotation;                // ROTP01 .. ROTP17 or ROTW01 .. ROTW17, by number
  Picture8Ptr standing[kHeroClassCount];
  std::unique_ptr<uint16_t[]> standingSpans[kHeroClassCount];
  Anchor standingAnchors[kHeroClassCount];
  RotationFrame rotationFrames[kRotationFrames];
  float sizeFactors[kHeroClassCount] = {};  // a standing hero's scale is multiplied by these
  Picture16Ptr picture;  // the hero's scaled picture, as large as the outfit's largest frame
  uint16_t pictureWidth = 0, pictureHeight = 0;  // its room; each draw sets its own size
  // What the picture holds now: a frame of this outfit at a brightness, size and step. The same
  // frame shown the same way again (a standing hero re-shown) is not scaled again.
  struct Scaled {
    const Picture8* frame = nullptr;
    float brightness = 0.0f;
    int width = 0, height = 0;
    uint16_t stepFraction = 0;
    int16_t stepInteger = 0;
    bool operator==(const Scaled&) const = default;
  } scaled;
};
extern HeroOutfit heroOutfit;

// Frees the other outfit's frames and loads this one's from the global archives; builds the
// rotation frames, the size factors and the hero's picture; sets the script variable ROOKISWOJ.
// A frame that cannot be unpacked into the work picture stops the game with "Bad frame NAME";
// a missing frame stays empty and draws nothing.
void LoadHeroOutfit(bool second);
