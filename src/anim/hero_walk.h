// The hero's directions, walks and turns: the direction words of the scripts, the direction from
// the angle to a target, the start of a walk and of a planned walk, the turn rules that bridge
// two directions, and the choice of a person's walking direction.
#pragma once

#include <cstdint>

#include "anim/hero.h"
#include "world/scene.h"

// Direction classes.
constexpr int16_t kFron = 0, kProf = 1, kBack = 2, kSkfr = 3, kSkba = 4;
constexpr int kRotationFrameCount = 21;  // 0 .. 12 the walking family, 13 .. 20 the standing one
constexpr int kFirstStandingRotation = 13;

struct HeroDirection {
  int16_t cls = kFron, side = 1;
};

// The eight directions as a ring, clockwise from the viewer: 0 down (front), 1 down-left,
// 2 left, 3 up-left, 4 up (back), 5 up-right, 6 right, 7 down-right. The shadows number their
// directions the same way.
int RingOf(HeroDirection d);
HeroDirection DirectionOfRing(int ring);

// The sector borders of ChooseWalkDirection, set when a session starts.
extern int16_t sectorBorders[8];
// The scene's perspective factor: vertical distances are divided by it when a direction is
// chosen and walking velocities multiplied. No scene file sets it; 1.0, and 0 counts as 1.
extern float perspectiveFactor;

// Session start: the sector borders, the brightness and the shadow level.
void ResetHeroForSession();
// Scene start: the walking speed and the walk, the turn queue and the forced direction.
void ResetHeroForScene();

// The direction a script word names: "L", "R", "U", "D", "LU", "RU", "LD", "RD"; any other word
// is the front. A trailing "*" is not part of the word.
HeroDirection DirectionOfWord(const char* word);
// STAY's direction: with a trailing "*" it only sets the direction; otherwise he turns there
// (TurnHero) while he is on screen, or is shown standing in it at once when he is not.
void SetHeroDirectionWord(const char* word);

// The direction from the hero towards a target (from 150 x scale above the feet unless
// `fromFeet`); sets his class and side (or the forced direction's) and answers the angle in
// whole degrees, 0 .. 359, clockwise from the right. A target exactly on the hero keeps his
// direction and answers its angle.
int ChooseWalkDirection(float targetX, float targetY, bool fromFeet);
HeroDirection DirectionOfAngle(int angle);
HeroDirection ForcedDirection(int16_t forced);

// Starts a walk to the target: direction, turn and velocity. A target within 15 x scale across
// and 6 x scale up or down puts him there with no walk; answers whether a walk started.
bool StartHeroWalk(float targetX, float targetY);

struct PlannedHeroWalk {
  bool started = false;
  int points = 0;  // the plan's points, the hero's own place first
};
// Plans a walk over the walk area and starts it towards the first waypoint, or the second
// when the first is too close to walk to.
PlannedHeroWalk PlanHeroWalk(float goalX, float goalY, int mode);

// Starts a turn: the entries as a rule lists them, stored in the order they play (reversed).
void QueueTurn(int count, const TurnEntry* listed);
// Queues the rotation frames from one direction to another; nothing when they are the same.
void TurnHero(int fromClass, int fromSide, int toClass, int toSide, bool walkingFamily);

// What a rotation frame shows, for a facing sign of +1: the ring direction it starts from and
// the one it ends in; -1 for frames that serve no rule.
struct RotationMeaning {
  int8_t from = -1, to = -1;
};
RotationMeaning MeaningOfRotation(int frame, int side);

// A person's walking direction for an angle: the ring direction whose animation record the
// person has, or one of five alternatives (a negative one is that direction mirrored);
// kNoPersonDirection when the person has none of them.
constexpr int kNoPersonDirection = 100;
int PersonDirectionOfAngle(int angle);
int ChoosePersonDirection(const Person& person, int angle);
