// The hero as the session and the scripts keep him, and where he last stood safely.
#pragma once

#include <cstdint>

constexpr int kTurnQueueSize = 200;
constexpr int kHeroWaypoints = 100;
constexpr int16_t kNoForcedDirection = -100;

// One entry of the turn queue: a rotation frame, its first picture (always 0) and the facing
// sign it is shown with.
struct TurnEntry {
  int16_t frame = 0, first = 0, side = 1;
};

// A layer of the hero's shadow (there are two): on, its sprite and picture, the fade-in and
// fade-out, and where it was last drawn.
struct ShadowLayer {
  uint8_t on = 0;
  int16_t sprite = -1;
  uint8_t fadingIn = 0;
  int16_t fadeInStep = 0, fadeInSteps = 0;  // k and n of the fade-in
  uint8_t fadingOut = 0;
  int16_t fadeOutCounter = 0;
  float fadeOutFactor = 0;  // 1 / n of MINSHADOW n
  float lastX = 0, lastY = 0;
};

// The hero as the session keeps him. `facing` is the direction class and `side` the facing sign
// of the animation sets; the scripts and the savegame call the same pair facing and side, and
// there are no copies of them.
struct HeroState {
  float x = 320.0f, y = 240.0f;
  float scale = 1.0f;
  int16_t facing = 0;  // 0 front, 1 profile, 2 back, 3 three-quarter front, 4 three-quarter back
  int16_t side = 1;    // +1 as stored (looking left), -1 mirrored
  uint8_t outfit = 0;  // 0 the coat, 1 the second outfit
  int16_t sprite = -1;
  uint8_t walking = 0;
  uint8_t idling = 0;
  uint8_t turnOnSpot = 0, turnOnSpotSaved = 0;
  float moveScaleFactor = 1.0f, shadowScaleFactor = 1.0f;
  float walkTargetX = -1000.0f, walkTargetY = -1000.0f;

  uint8_t placedFromSave = 0;  // a savegame placed him: the scene's INIT leaves him there
  uint8_t standing = 0;        // his standing picture is shown (not a walking or turning frame)
  int16_t frame = 0;           // the walking frame, 0 .. 11
  uint8_t walkToTarget = 0;    // a walk towards walkTarget runs (set with `walking`)
  float velocityX = 0, velocityY = 0;
  float walkSpeed = 12.0f;  // pixels per step at scale 1; 12 at every scene start
  int16_t forcedDirection = kNoForcedDirection;  // WALKTODIR's direction while it is set
  int16_t waypointX[kHeroWaypoints] = {}, waypointY[kHeroWaypoints] = {};
  int16_t waypointCount = 0, waypointIndex = 0;
  TurnEntry turns[kTurnQueueSize];
  int16_t turnCount = 0, turnPosition = 0;
  uint8_t turnPlaying = 0;
  // The entry a playing turn shows; `facing` and `side` already hold the direction the turn
  // leads to.
  TurnEntry currentTurn{-1, 0, 1};
  float brightness = 1.0f;  // the light he was last lit with
  uint8_t scaleFixed = 0;   // the scale stays 1.0 (a macro fixes it)
  uint8_t noScaling = 0;    // the scale is left as it is
  ShadowLayer shadows[2];
  int16_t shadowLevel = 8;    // SETSHADOW's level, 0 .. 32
  int16_t shadowCaster = -1;  // SHADOWONE's entry, -1 when none

  // Stepping: the timer periods, the walk's owner and the marks of the player's walks.
  int16_t stepDelay = 4;   // ticks between two steps of an insertion
  int16_t walkPeriod = 4;  // the base of the step timer
  int16_t lastWalkSide = 1;
  int16_t standingDirection = 0;  // the facing code after a rotation frame: 0, 3, 6 or 9
  uint8_t steppedAside = 0;       // he steps aside from a person: the fast walk
  uint8_t slowTempo = 0;          // ROOKTEMPO with a word other than "FREE"
  uint8_t walkAllowed = 1;        // LOCKWALK, UNLOCKWALK
  float lastDistanceX = 10000.0f, lastDistanceY = 10000.0f;  // to the waypoint, last step
  uint8_t stepSoundDue = 0;   // a step sound plays at the next frame 2
  uint8_t nextStepSound = 0;  // which of the two step sounds plays next
  int16_t ownerMacro = -1;    // the macro that started the walk or the turn
  uint8_t playerWalk = 0;     // the walk was planned for the player
  uint8_t depthCheck = 1;     // SETCHKPRIOR: his steps re-sort him in depth
  uint16_t turnsQueued = 0;   // counts the turns started, so a command sees whether it started one
};
extern HeroState hero;

// Where the hero stood when the player last had control; a savegame keeps it.
struct SafePosition {
  float x = 320.0f, y = 240.0f, scale = 1.0f;
  int16_t facing = 0, side = 1;
};
extern SafePosition lastSafePosition;
