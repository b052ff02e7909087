// The hero's directions, walks and turns.
#include "anim/hero_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "anim/hero_draw.h"
#include "draw/sprites.h"
#include "world/walk_paths.h"

int16_t sectorBorders[8] = {};
float perspectiveFactor = 1.0f;

namespace {

constexpr int16_t kSessionBorders[8] = {22, 67, 112, 157, 202, 248, 292, 338};
constexpr HeroDirection kRing[8] = {{kFron, 1}, {kSkfr, 1}, {kProf, 1},  {kSkba, -1},
                                    {kBack, 1}, {kSkba, 1}, {kProf, -1}, {kSkfr, -1}};
constexpr int kRingAngle[8] = {90, 135, 180, 225, 270, 315, 0, 45};
constexpr float kCloseAcross = 15.0f, kCloseUpDown = 6.0f;
constexpr float kEyeHeight = 150.0f;
constexpr float kSceneWalkingSpeed = 12.0f;

float Factor() {
  return perspectiveFactor == 0.0f ? 1.0f : perspectiveFactor;
}

// A turn rule: from one class to another, on a condition of the old (d) and new (f) facing
// signs, with the frames each family plays as the rule lists them. A side is written as 'd',
// 'D' (-d), 'f', 'F' (-f), '+' or '-'.
enum Condition : uint8_t { kAny, kOpposite, kSame, kLeftToRight, kRightToLeft };
struct RuleEntry {
  int8_t frame;
  char side;
};
struct TurnRule {
  int16_t from, to;
  Condition condition;
  RuleEntry walking[4];
  RuleEntry standing[4];  // frame 0 and side 0 end a list; a rule with no walking list uses
                          // its standing list for both families
};

// Every rule that matches starts a new sequence, so the last one that matches decides.
constexpr TurnRule kTurnRules[30] = {
    {kProf, kFron, kAny, {{2, 'D'}, {3, 'D'}}, {{17, 'd'}, {18, 'd'}}},
    {kProf, kBack, kAny, {{6, 'd'}, {7, 'd'}}, {{13, 'd'}, {14, 'd'}}},
    {kBack, kProf, kAny, {{4, 'F'}, {5, 'F'}}, {{19, 'f'}, {20, 'f'}}},
    {kFron, kProf, kAny, {{0, 'f'}, {1, 'f'}}, {{15, 'f'}, {16, 'f'}}},
    {kSkba, kSkba, kOpposite, {{5, 'f'}, {6, 'f'}}, {{20, 'd'}, {13, 'f'}}},
    {kSkba, kSkfr, kOpposite, {{3, 'd'}, {4, 'd'}}, {{18, 'D'}, {19, 'D'}}},
    {kSkfr, kSkba, kOpposite, {{7, 'd'}, {0, 'd'}}, {{14, 'd'}, {15, 'd'}}},
    {kSkfr, kSkfr, kOpposite, {{1, 'f'}, {2, 'f'}}, {{16, 'f'}, {17, 'd'}}},
    {kSkfr, kProf, kAny, {{0, 'd'}}, {{15, 'd'}}},
    {kFron, kSkfr, kAny, {{1, 'f'}}, {{16, 'f'}}},
    {kSkfr, kFron, kAny, {{2, 'D'}}, {{17, 'd'}}},
    {kProf, kSkfr, kAny, {{3, 'D'}}, {{18, 'd'}}},
    {kSkba, kProf, kAny, {{4, 'd'}}, {{19, 'D'}}},
    {kBack, kSkba, kAny, {{5, 'f'}}, {{20, 'F'}}},
    {kSkba, kBack, kAny, {{6, 'D'}}, {{13, 'D'}}},
    {kProf, kSkba, kAny, {{7, 'd'}}, {{14, 'd'}}},
    {kProf, kProf, kRightToLeft, {{8, '-'}}, {{15, '+'}, {16, '+'}, {17, '-'}, {18, '-'}}},
    {kProf, kProf, kLeftToRight, {{8, '+'}}, {{19, '-'}, {20, '-'}, {13, '+'}, {14, '+'}}},
    {kBack, kFron, kAny, {{10, '+'}}, {{17, '+'}, {18, '+'}, {19, '+'}, {20, '+'}}},
    {kFron, kBack, kAny, {{9, '+'}}, {{13, '+'}, {14, '+'}, {15, '+'}, {16, '+'}}},
    {kSkfr, kSkba, kSame, {}, {{13, 'd'}, {14, 'd'}, {15, 'd'}}},
    {kSkba, kSkfr, kSame, {}, {{16, 'd'}, {17, 'D'}, {18, 'D'}, {19, 'D'}}},
    {kSkba, kProf, kSame, {}, {{19, 'd'}, {20, 'd'}, {13, 'D'}}},
    {kSkfr, kProf, kOpposite, {}, {{15, 'f'}, {16, 'f'}, {17, 'd'}}},
    {kSkba, kFron, kAny, {}, {{17, 'D'}, {18, 'D'}, {19, 'D'}}},
    {kSkfr, kBack, kAny, {}, {{13, 'd'}, {14, 'd'}, {15, 'd'}}},
    {kBack, kSkfr, kAny, {}, {{18, 'f'}, {19, 'f'}, {20, 'f'}}},
    {kProf, kSkfr, kOpposite, {}, {{16, 'D'}, {17, 'd'}, {18, 'd'}}},
    {kProf, kSkba, kSame, {}, {{20, 'D'}, {13, 'd'}, {14, 'd'}}},
    {kFron, kSkba, kAny, {}, {{14, 'F'}, {15, 'F'}, {16, 'F'}}},
};

bool Matches(Condition c, int d, int f) {
  switch (c) {
    case kAny:
      return true;
    case kOpposite:
      return d * f == -1;
    case kSame:
      return d * f == 1;
    case kLeftToRight:
      return d == 1 && f == -1;
    case kRightToLeft:
      return d == -1 && f == 1;
  }
  return false;
}

int16_t SideOf(char code, int d, int f) {
  switch (code) {
    case 'd':
      return static_cast<int16_t>(d);
    case 'D':
      return static_cast<int16_t>(-d);
    case 'f':
      return static_cast<int16_t>(f);
    case 'F':
      return static_cast<int16_t>(-f);
    case '-':
      return -1;
    default:
      return 1;
  }
}

// What the rotation frames show for a facing sign of +1, as (from, to) ring directions. The
// single-entry rules fix them; walking frame k is OBPL group (1 - k) mod 8.
constexpr RotationMeaning kMeanings[kRotationFrameCount] = {
    {1, 2},   {0, 1},   {7, 0}, {6, 7}, {5, 6}, {4, 5}, {3, 4}, {2, 3}, {2, 6}, {0, 4}, {4, 0},
    {-1, -1}, {-1, -1}, {3, 4}, {2, 3}, {1, 2}, {0, 1}, {1, 0}, {2, 1}, {3, 2}, {4, 3}};

int Mirror(int ring) {
  return (8 - ring) % 8;
}

bool HeroOnScreen() {
  int i = FindSprite(hero.sprite);
  if (i < 0) return false;
  const Sprite& s = spriteList.sprites[i];
  return s.visible && s.picture && s.y > -s.height && s.y < 480;
}

}  // namespace

int RingOf(HeroDirection d) {
  for (int r = 0; r < 8; ++r)
    if (kRing[r].cls == d.cls && kRing[r].side == d.side) return r;
  if (d.cls == kFron) return 0;  // the front and the back look the same mirrored
  if (d.cls == kBack) return 4;
  return -1;
}

HeroDirection DirectionOfRing(int ring) {
  return kRing[((ring % 8) + 8) % 8];
}

void ResetHeroForSession() {
  std::copy(std::begin(kSessionBorders), std::end(kSessionBorders), sectorBorders);
  hero.brightness = 1.0f;
  hero.shadowLevel = 8;
}

void ResetHeroForScene() {
  hero.walkSpeed = kSceneWalkingSpeed;
  hero.walking = hero.walkToTarget = 0;
  hero.velocityX = hero.velocityY = 0;
  hero.forcedDirection = kNoForcedDirection;
  hero.waypointCount = hero.waypointIndex = 0;
  hero.turnCount = hero.turnPosition = 0;
  hero.turnPlaying = 0;
  hero.currentTurn = TurnEntry{-1, 0, 1};
  hero.frame = 0;
  hero.shadowCaster = -1;
}

HeroDirection DirectionOfWord(const char* word) {
  static const struct {
    const char* word;
    int ring;
  } kWords[] = {{"L", 2}, {"R", 6}, {"U", 4}, {"D", 0}, {"LU", 3}, {"RU", 5}, {"LD", 1}, {"RD", 7}};
  size_t length = std::strlen(word);
  if (length && word[length - 1] == '*') --length;
  for (const auto& w : kWords)
    if (std::strlen(w.word) == length && std::strncmp(w.word, word, length) == 0)
      return kRing[w.ring];
  return {kFron, 1};
}

void SetHeroDirectionWord(const char* word) {
  HeroDirection to = DirectionOfWord(word);
  size_t length = std::strlen(word);
  bool onlySet = length && word[length - 1] == '*';
  HeroDirection from{hero.facing, hero.side};
  hero.facing = to.cls;
  hero.side = to.side;
  if (onlySet) return;
  if (HeroOnScreen())
    TurnHero(from.cls, from.side, to.cls, to.side, false);
  else
    ShowStandingHero(to.cls, false);
}

HeroDirection DirectionOfAngle(int a) {
  const int16_t* b = sectorBorders;
  if (a < b[0] || a > b[7]) return {kProf, -1};
  if (a <= b[1]) return {kSkfr, -1};
  if (a < b[2]) return {kFron, 1};
  if (a <= b[3]) return {kSkfr, 1};
  if (a <= b[4]) return {kProf, 1};
  if (a <= b[5]) return {kSkba, -1};
  if (a <= b[6]) return {kBack, 1};
  return {kSkba, 1};
}

HeroDirection ForcedDirection(int16_t forced) {
  if (forced >= 0 && forced <= 4) return {forced, 1};
  if (forced == -3 || forced == -4) return {static_cast<int16_t>(-forced), -1};
  return {kProf, -1};
}

int ChooseWalkDirection(float targetX, float targetY, bool fromFeet) {
  double dx = targetX - hero.x;
  double dy = (targetY - (fromFeet ? hero.y : hero.y - kEyeHeight * hero.scale)) / Factor();
  int angle;
  if (dx == 0 && dy == 0) {
    int ring = RingOf({hero.facing, hero.side});
    angle = kRingAngle[ring < 0 ? 0 : ring];
  } else {
    // Left of the hero the angle is the arc tangent plus 180, in 90 .. 270, and is truncated
    // there; right of him it is truncated first and then brought into 0 .. 359.
    double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    if (dx < 0 && degrees < 0) degrees += 360.0;
    angle = static_cast<int>(degrees);
    if (angle < 0) angle += 360;
    if (angle >= 360) angle -= 360;
    HeroDirection d = DirectionOfAngle(angle);
    hero.facing = d.cls;
    hero.side = d.side;
  }
  if (hero.forcedDirection != kNoForcedDirection) {
    HeroDirection d = ForcedDirection(hero.forcedDirection);
    hero.facing = d.cls;
    hero.side = d.side;
  }
  return angle;
}

bool StartHeroWalk(float targetX, float targetY) {
  hero.walkTargetX = targetX;
  hero.walkTargetY = targetY;
  if (std::fabs(targetX - hero.x) < kCloseAcross * hero.scale &&
      std::fabs(targetY - hero.y) < kCloseUpDown * hero.scale) {
    hero.x = targetX;
    hero.y = targetY;
    hero.walking = hero.walkToTarget = 0;
    hero.velocityX = hero.velocityY = 0;
    return false;
  }
  HeroDirection from{hero.facing, hero.side};
  bool wasWalking = hero.walking != 0;
  double radians = ChooseWalkDirection(targetX, targetY, true) * std::numbers::pi / 180.0;
  hero.velocityX = static_cast<float>(std::cos(radians) * hero.walkSpeed);
  hero.velocityY = static_cast<float>(std::sin(radians) * hero.walkSpeed * Factor());
  hero.walking = hero.walkToTarget = 1;
  // The second outfit has no walking turns, and a walk begun by POINTROTATE turns on the spot.
  if (from.cls != hero.facing || from.side != hero.side)
    TurnHero(from.cls, from.side, hero.facing, hero.side,
             wasWalking && hero.outfit == 0 && !hero.turnOnSpot);
  return true;
}

PlannedHeroWalk PlanHeroWalk(float goalX, float goalY, int mode) {
  WalkPlan plan = PlanWalk(hero.x, hero.y, goalX, goalY, mode);
  PlannedHeroWalk result;
  int count = std::min(plan.count, kHeroWaypoints);
  result.points = count;
  hero.waypointCount = static_cast<int16_t>(count);
  for (int i = 0; i < count; ++i) {
    hero.waypointX[i] = plan.points[i].x;
    hero.waypointY[i] = plan.points[i].y;
  }
  hero.waypointIndex = 0;
  if (count < 2) return result;
  for (int i = 1; i < count && i <= 2; ++i) {
    hero.waypointIndex = static_cast<int16_t>(i);
    if (StartHeroWalk(hero.waypointX[i], hero.waypointY[i])) {
      result.started = true;
      break;
    }
  }
  return result;
}

void QueueTurn(int count, const TurnEntry* listed) {
  count = std::clamp(count, 0, kTurnQueueSize);
  if (count == 0) return;
  // The rules list their frames from the end of the turn back to its start; the queue holds
  // them in the order they play.
  for (int i = 0; i < count; ++i) hero.turns[i] = listed[count - 1 - i];
  hero.turnCount = static_cast<int16_t>(count);
  hero.turnPosition = 0;
  hero.currentTurn = hero.turns[0];
  hero.turnPlaying = 1;
  ++hero.turnsQueued;
}

void TurnHero(int fromClass, int fromSide, int toClass, int toSide, bool walkingFamily) {
  if (fromClass == toClass && fromSide == toSide) return;
  const TurnRule* decided = nullptr;
  for (const TurnRule& rule : kTurnRules)
    if (rule.from == fromClass && rule.to == toClass && Matches(rule.condition, fromSide, toSide))
      decided = &rule;
  if (!decided) return;
  const RuleEntry* list =
      walkingFamily && decided->walking[0].side ? decided->walking : decided->standing;
  TurnEntry entries[4];
  int count = 0;
  for (int i = 0; i < 4 && list[i].side; ++i)
    entries[count++] = {list[i].frame, 0, SideOf(list[i].side, fromSide, toSide)};
  QueueTurn(count, entries);
}

RotationMeaning MeaningOfRotation(int frame, int side) {
  if (frame < 0 || frame >= kRotationFrameCount) return {};
  RotationMeaning m = kMeanings[frame];
  if (m.from < 0 || side >= 0) return m;
  return {static_cast<int8_t>(Mirror(m.from)), static_cast<int8_t>(Mirror(m.to))};
}

int PersonDirectionOfAngle(int angle) {
  return RingOf(DirectionOfAngle(angle));
}

int ChoosePersonDirection(const Person& person, int angle) {
  int d = PersonDirectionOfAngle(angle);
  if (d < 0) d = 6;  // an angle in no range counts as the right
  if (person.hasSequence[d]) return d;
  // The mirrored direction first, then the neighbours, then theirs mirrored. Down and up look
  // the same mirrored, so down has no mirrored alternative.
  struct Alternative {
    int ring;
    bool mirrored;
  };
  const Alternative alternatives[5] = {{Mirror(d), true},
                                       {(d + 1) % 8, false},
                                       {(d + 7) % 8, false},
                                       {Mirror((d + 1) % 8), true},
                                       {Mirror((d + 7) % 8), true}};
  for (const Alternative& a : alternatives) {
    if (a.mirrored && a.ring == 0) continue;  // -0 names nothing
    if (person.hasSequence[a.ring]) return a.mirrored ? -a.ring : a.ring;
  }
  return kNoPersonDirection;
}
