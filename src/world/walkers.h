// The scene's persons as walkers: where each stands and walks, its perspective, frames, sounds
// and checks. The loaded pictures stay in `scene.persons`; these records sit beside them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "world/scene.h"

constexpr int16_t kNoTarget = 10000;      // a walk target when no walk runs
constexpr int kPersonFrameSounds = 18;    // the walking frames that can carry a sound
constexpr int16_t kDefaultStepTicks = 4;  // step delay before a script sets one
constexpr float kDefaultStepLength = 12.0f;

struct PersonWalker {
  float x = 0, y = 0;
  float stepX = 0, stepY = 0;  // movement per step at scale 1
  int16_t targetX = kNoTarget, targetY = kNoTarget;
  uint8_t walking = 0;
  uint8_t inAction = 0;   // an insertion plays instead of the walk
  uint8_t forceStep = 0;  // stepped once in the next frame, without moving
  int16_t stepPeriod = kDefaultStepTicks;
  float stepLength = kDefaultStepLength;
  int16_t sequence = 0, frame = 0, frameCount = 0;
  uint8_t reversed = 0;
  float scale = 1.0f;
  uint8_t fixedScale = 0, noPerspective = 0;
  int16_t far = 0;  // the bottom of the perspective; the top is the person's `near`
  float perspectiveFactor = 1.0f;
  float brightness = 1.0f;
  int16_t ownerMacro = -1;
  int16_t side = 1;                        // +1 as stored, -1 mirrored
  int16_t standingDirection = 0;           // 0 .. 11; seen mirrored, (d + 6) mod 12
  int16_t lastWalkSide = 1;                // the facing of the last walk
  uint8_t distanceCheck = 0;               // CHKDISTANCE: coming close makes the hero step aside
  uint8_t depthCheck = 1;                  // SETCHKPRIOR: re-sorted in depth while set
  int16_t frameSound[kPersonFrameSounds];  // scene sound per walking frame, -1 for none
  uint8_t frameVolume[kPersonFrameSounds] = {};
  int16_t frameSoundPlace[kPersonFrameSounds] = {};  // WALKEFFECT's b: kept, not used
  int16_t shadowDx = 0, shadowDy = 0;  // the shadow's offset, also the point of the distance check
  PersonWalker() {
    for (int16_t& s : frameSound) s = -1;
  }
};

struct WalkerTables {
  PersonWalker persons[kMaxPersons];
  // How far into the visible part the hero may walk before the view follows him.
  int16_t scrollMarginLeft = 0, scrollMarginRight = 0;
};
extern WalkerTables walkers;
// The persons' sprites, created with the scene's moving sprites.
extern int16_t personSprites[kMaxPersons];

constexpr int16_t kSceneScrollMarginLeft = 160, kSceneScrollMarginRight = 480;

// Scene start: every person stands at (0, 0) with the scene's perspective, a step delay of 4
// ticks, no sounds, the depth check on and the distance check off; the scroll margins return.
void ResetWalkersForScene();

// A place as a script variable's value: truncated, and held to the variable's range (a place
// that is not a number gives 0).
inline int16_t PlaceValue(float v) {
  if (!(v == v)) return 0;
  return static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
}

// "who" names a person of the scene.
inline bool IsPerson(int who) {
  return who >= 0 && who < scene.personCount && who < kMaxPersons;
}

// A person's perspective scale at its feet, 0.01 .. 1.0: 1.0 with a fixed scale, unchanged
// without perspective. A `far` equal to `near` gives the factor (clamped); a scale that is not
// a number gives 1.0.
float PersonScale(const PersonWalker& w, const Person& p);
// Recomputes the stored scale of person i.
void RescalePerson(int i);
