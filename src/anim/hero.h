// The hero as the session and the scripts keep him, and where he last stood safely.
#pragma once

#include <cstdint>

// The hero as the session keeps him (his animation arrives with the hero's own layer).
struct HeroState {
  float x = 320.0f, y = 240.0f;
  float scale = 1.0f;
  int16_t facing = 0;  // 0 front, 1 profile, 2 back, 3 three-quarter front, 4 three-quarter back
  int16_t side = 1;    // +1 as stored (looking left), -1 mirrored
  uint8_t outfit = 0;  // 0 the coat, 1 the second outfit
  int16_t sprite = -1;
  uint8_t walking = 0;
  uint8_t idling = 0;
  int16_t standingPoseRequest = 0;
  uint8_t turnOnSpot = 0, turnOnSpotSaved = 0;
  float moveScaleFactor = 1.0f, shadowScaleFactor = 1.0f;
  float walkTargetX = -1000.0f, walkTargetY = -1000.0f;
  uint32_t standRequests = 0;  // how often a macro asked for his standing frame
};
extern HeroState hero;

// Where the hero stood when the player last had control; a savegame keeps it.
struct SafePosition {
  float x = 320.0f, y = 240.0f, scale = 1.0f;
  int16_t facing = 0, side = 1;
};
extern SafePosition lastSafePosition;
