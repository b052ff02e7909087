// Stepping the hero and the persons, the player's walks and stepping aside.
#include "anim/stepping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_moves.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "audio/effects.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "draw/working_block.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "platform/game_clock.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "world/insertions.h"
#include "world/walk_area.h"
#include "world/walk_paths.h"
#include "world/walkers.h"

namespace {

constexpr float kArrivedAcross = 10.0f, kArrivedUpDown = 5.0f;
constexpr int kStepSoundFrame = 2;
constexpr int kStepSoundVolume = 64;
constexpr float kNoDistance = 10000.0f;
constexpr float kLookAhead = 4.0f;
constexpr int kAsideTicks = 2;
constexpr float kAsideReach = 200.0f, kAsideSideways = 250.0f;
constexpr int kLastDisplacedRotation = 10;

// The facing code the end of rotation frames 0 .. 10 leaves the hero with; where it leaves him
// is kTurnDisplacement, which the walking turn pictures drift by.
struct Displacement {
  int8_t facing, facingMirrored;  // the code on side +1 and on side -1
};
constexpr Displacement kDisplacements[kLastDisplacedRotation + 1] = {
    {3, 3}, {9, 3}, {9, 9}, {9, 9}, {3, 3}, {9, 3}, {9, 9}, {3, 3}, {6, 6}, {0, 0}, {0, 0}};
static_assert(kLastDisplacedRotation + 1 == kWalkingTurnFrames);

// The channels an effect's channel number plays on: 0 both sides (1 and 2), 1 to 4 and 11 to
// 14 that one, any other none.
template <typename Play>
void ForEffectChannels(int c, Play play) {
  if (c == 0) {
    play(1);
    play(2);
  } else if ((c >= 1 && c <= 4) || (c >= 11 && c <= 14)) {
    play(c);
  }
}

void RescaleHero() {
  if (hero.scaleFixed) {
    hero.scale = 1.0f;
    return;
  }
  if (hero.noScaling) return;
  const SceneView& v = scene.view;
  hero.scale = PerspectiveScale(hero.y, v.yTop, v.yBottom, v.scaleBottom);
}

void StoreHeroPlace() {
  SetVariableByName("ROOKX", PlaceValue(hero.x));
  SetVariableByName("ROOKY", PlaceValue(hero.y));
}

// A sound of the scene as a stereo pair on the left and right channels.
void PlayStereo(int sound, float volume, float x) {
  if (sound < 0) return;
  StereoVolumes v = StereoAt(volume, x, view.scrollX);
  if (v.left > 0) PlayEffect(1, sound, v.left, true);
  if (v.right > 0) PlayEffect(2, sound, v.right, true);
}

// At frame 2 of a step, when the flag is set: the two step sounds alternate.
void PlayHeroStepSound(int frame) {
  if (frame != kStepSoundFrame || !hero.stepSoundDue) return;
  hero.stepSoundDue = 0;
  int sound = scene.stepSounds[hero.nextStepSound & 1];
  hero.nextStepSound ^= 1;
  PlayStereo(sound, kStepSoundVolume * (hero.scale / 2), hero.x);
}

void SortHero() {
  if (hero.depthCheck) SortWalker(hero.sprite, hero.x, hero.y);
}

void DrawHeroShadows(int frame, int turnFrame, int turnIndex, int side) {
  for (int layer = 0; layer < 2; ++layer)
    if (layer == 0 || hero.shadows[layer].on)
      DrawHeroShadow(hero.facing, side, hero.x, hero.y, layer, frame, turnFrame, turnIndex);
}

void TellHeroOwner() {
  int owner = hero.ownerMacro;
  hero.ownerMacro = -1;
  if (owner >= 0) ActionEnded(owner);
}

// --- The hero -----------------------------------------------------------------------------

void StepHeroTurn() {
  gameClock.heroStepTimer = static_cast<int16_t>(HeroStepTicks(false));
  TurnEntry& turn = hero.currentTurn;
  DrawHeroFrame();
  SortHero();
  DrawHeroShadows(-1, turn.frame, turn.first, turn.side);
  PlayHeroStepSound(turn.first);
  int count = 1;
  if (turn.frame >= 0 && turn.frame < kRotationFrames)
    count = std::max(1, heroOutfit.rotationFrames[turn.frame].count);
  if (++turn.first < count) return;
  DisplaceAfterRotation(turn.frame, turn.side);
  if (++hero.turnPosition < hero.turnCount) {
    turn = hero.turns[hero.turnPosition];
    return;
  }
  hero.turnPlaying = 0;
  turn = TurnEntry{-1, 0, 1};
  if (hero.walking) {
    if (!StartHeroWalk(hero.walkTargetX, hero.walkTargetY)) EndHeroWalk();
    return;
  }
  ShowStandingHero(hero.facing, true);
  TellHeroOwner();
}

// The distance to the waypoint the hero will have some steps ahead: four towards a waypoint on
// the way, so that he turns before it, and one towards the last, so that being put on the
// target at the end is less than a step (four steps there would be a visible jump).
float PredictedDistance(float at, float velocity, float target) {
  bool last = hero.waypointIndex >= hero.waypointCount - 1;
  return std::fabs(at + velocity * (last ? 1.0f : kLookAhead) * hero.scale - target);
}

void StepHeroWalk() {
  gameClock.heroStepTimer = static_cast<int16_t>(HeroStepTicks(true));
  float dx = PredictedDistance(hero.x, hero.velocityX, hero.walkTargetX);
  float dy = PredictedDistance(hero.y, hero.velocityY, hero.walkTargetY);
  if (dx > hero.lastDistanceX || dy > hero.lastDistanceY) {
    // The waypoint is reached: on to the next one, or the walk ends.
    bool started = false;
    while (!started && hero.waypointIndex < hero.waypointCount - 1) {
      ++hero.waypointIndex;
      started =
          StartHeroWalk(hero.waypointX[hero.waypointIndex], hero.waypointY[hero.waypointIndex]);
    }
    if (!started) {
      EndHeroWalk();
      return;
    }
    gameClock.heroStepTimer = 0;
    dx = PredictedDistance(hero.x, hero.velocityX, hero.walkTargetX);
    dy = PredictedDistance(hero.y, hero.velocityY, hero.walkTargetY);
  }
  hero.lastDistanceX = dx;
  hero.lastDistanceY = dy;
  RescaleHero();
  if (!hero.walking || hero.turnPlaying) return;  // a turn at the waypoint plays first
  hero.x += hero.velocityX * hero.scale;
  hero.y += hero.velocityY * hero.scale;
  hero.lastWalkSide = hero.side;
  StoreHeroPlace();
  // The view follows him beyond the margins; the edge scrolling clears the direction at the
  // view's limit.
  int scroll = view.scrollX;
  if (view.canScroll) {
    if (hero.x < scroll + walkers.scrollMarginLeft && scroll > view.leftLimit)
      view.scrollDirection = -1;
    else if (hero.x > scroll + walkers.scrollMarginRight && scroll < view.scrollLimit)
      view.scrollDirection = 1;
  }
  hero.frame = static_cast<int16_t>((hero.frame + 1) % kHeroWalkFrames);
  if (hero.frame == 0) hero.stepSoundDue = 1;  // each new walking cycle has its step
  DrawHeroFrame();
  SortHero();
  DrawHeroShadows(-1, -1, 0, hero.side);
  PlayHeroStepSound(hero.frame);
}

// --- The persons --------------------------------------------------------------------------

// The lit picture in the person's own buffer, shown at its offsets, mirrored on side -1. A
// picture too large for the buffers is not drawn.
bool ShowPersonPicture(int i, const PackedPicture8& packed, int dx, int dy, int side) {
  const Person& p = scene.persons[i];
  PersonWalker& w = walkers.persons[i];
  int16_t sprite = personSprites[i];
  if (sprite < 0 || !workingBlock.workPicture || !p.scaledPicture) return false;
  Picture8* picture = UnpackInto(packed, workingBlock.workPicture, kWorkPictureBytes);
  if (!picture) return false;
  size_t bytes = sizeof(Picture8) + size_t{picture->width} * picture->height;
  if (bytes > p.scaledPictureSize) return false;
  std::memcpy(p.scaledPicture.get(), picture, bytes);
  auto* own = reinterpret_cast<Picture8*>(p.scaledPicture.get());
  // The light darkens the person's own copy; the loaded frame stays as drawn.
  w.brightness = LightAt(w.x, w.y, w.scale * p.lightRadiusFactor, baseBrightness);
  DarkenColours(own, w.brightness);
  ShowSprite(sprite, static_cast<int>(w.x - dx * w.scale), static_cast<int>(w.y - dy * w.scale),
             own, static_cast<float>(side) * w.scale);
  return true;
}

// Steps 5 and 6: the walking frame. A missing sequence or frame is not drawn.
void ShowPersonFrame(int i) {
  const Person& p = scene.persons[i];
  PersonWalker& w = walkers.persons[i];
  if (w.sequence < 0 || w.sequence >= kMaxSequences || !p.hasSequence[w.sequence]) return;
  if (w.frame < 0 || w.frame >= w.frameCount || w.frame >= kMaxSequenceFrames) return;
  const PersonFrame& f = p.frames[w.sequence][w.frame];
  ShowPersonPicture(i, f.picture, w.side < 0 ? f.dxRight : f.dxLeft, f.dy, w.side);
}

void AdvancePersonFrame(PersonWalker& w) {
  if (w.frameCount <= 0) return;  // a sequence without frames stays where it is
  if (w.reversed) {
    if (--w.frame < 0) w.frame = static_cast<int16_t>(w.frameCount - 1);
  } else if (++w.frame >= w.frameCount) {
    w.frame = 0;
  }
}

// The walking angle is whole degrees, so a long walk can drift past its target outside the
// arrival window; a walker whose next step would take it further from the target has arrived.
bool StepLeadsAway(const PersonWalker& w) {
  float dx = w.targetX - w.x, dy = w.targetY - w.y;
  float sx = w.stepX * w.scale, sy = w.stepY * w.scale;
  return (dx - sx) * (dx - sx) + (dy - sy) * (dy - sy) > dx * dx + dy * dy;
}

void StepPerson(int i) {
  PersonWalker& w = walkers.persons[i];
  bool forced = w.forceStep != 0;
  gameClock.personStepTimers[i] = w.stepPeriod;
  bool moves = !forced && w.walking;
  if (moves && ((std::fabs(w.targetX - w.x) < kArrivedAcross &&
                 std::fabs(w.targetY - w.y) < kArrivedUpDown) ||
                StepLeadsAway(w))) {
    // Arrived: it stands in the first frame of its walk.
    w.walking = 0;
    w.targetX = w.targetY = kNoTarget;
    w.frame = 0;
    moves = false;
    EndPersonWalk(i);
  }
  RescalePerson(i);
  if (moves) {
    w.x += w.stepX * w.scale;
    w.y += w.stepY * w.scale;
  }
  if (!gameLoop.controlLocked && w.distanceCheck) StepAside(i);
  ShowPersonFrame(i);
  if (w.frame >= 0 && w.frame < kPersonFrameSounds && w.frameSound[w.frame] >= 0)
    PlayStereo(w.frameSound[w.frame], w.frameVolume[w.frame] * w.scale, w.x);
  if (w.depthCheck) SortWalker(personSprites[i], w.x, w.y);
  StepPersonShadow(i, std::trunc(w.x + w.shadowDx * w.scale),
                   std::trunc(w.y + w.shadowDy * w.scale), w.scale);
  if (w.walking || forced) AdvancePersonFrame(w);
  w.forceStep = 0;
}

}  // namespace

int HeroStepTicks(bool walkPhase) {
  if (walkPhase && hero.steppedAside) return kAsideTicks;
  float ticks = 1.3f * hero.walkPeriod;
  if (!hero.slowTempo) ticks -= config.WalkSpeed;
  return std::max(1, static_cast<int>(ticks));
}

StereoVolumes StereoAt(float v, float x, int scrollX) {
  float width = static_cast<float>(scrollX + 640);
  StereoVolumes s;
  if (width <= 0 || !(v > 0)) return s;
  auto keep = [v](float volume) { return static_cast<int>(std::clamp(volume, 0.0f, v)); };
  s.left = keep(v * (640 - x + scrollX) / width);
  s.right = keep(v * x / width);
  return s;
}

void StepHero() {
  for (int layer = 0; layer < 2; ++layer) StepShadowFadeIn(layer);
  if (HeroPlaysInsertion()) {  // while a move plays he neither turns nor walks
    StepHeroInsertion();
    return;
  }
  if (gameClock.heroStepTimer > 0) return;
  if (hero.turnPlaying)
    StepHeroTurn();
  else if (hero.walking)
    StepHeroWalk();
}

void StepPersons() {
  for (int i = 0; i < std::min(scene.personCount, kMaxPersons); ++i) {
    const PersonWalker& w = walkers.persons[i];
    if ((w.walking && gameClock.personStepTimers[i] <= 0 && !w.inAction) || w.forceStep)
      StepPerson(i);
  }
}

namespace {

// An insertion's end: the walker no longer plays and its owner is told.
void EndPersonInsertion(int i) {
  InsertionPlay& p = insertionPlays[i];
  int16_t owner = p.ownerMacro;
  p.playing = 0;
  p.ownerMacro = -1;
  walkers.persons[i].inAction = 0;
  if (owner >= 0) ActionEnded(owner);
}

void StepPersonInsertion(int i) {
  PersonWalker& w = walkers.persons[i];
  InsertionPlay& p = insertionPlays[i];
  if (p.step < 0 || p.step >= kInsertionStepRoom) {
    EndPersonInsertion(i);
    return;
  }
  const InsertionStep& s = insertions.steps[p.step];
  PlayInsertionEffect(s, false);
  if (!gameLoop.controlLocked && w.distanceCheck) StepAside(i);
  int dx = p.facing > 0 ? s.dxLeft : s.dxRight;
  if (p.step >= p.end) {
    EndPersonInsertion(i);
    return;
  }
  gameClock.personStepTimers[i] = w.stepPeriod;
  RescalePerson(i);
  // Without the scene's data archive the step is a missing picture: nothing is drawn and the
  // step advances.
  if (sceneDataArchive >= 0) {
    PackedPicture8 picture = LoadPackedPicture8(sceneDataArchive, s.name);
    if (picture && ShowPersonPicture(i, picture, dx, s.dy, p.facing) && w.depthCheck)
      SortWalker(personSprites[i], w.x, w.y);
  }
  ++p.step;
  if (insertions.firstStepOnly) {
    // INITFIRST: the first walker stepped shows its one step and stands in it.
    insertions.firstStepOnly = 0;
    EndPersonInsertion(i);
  }
}

}  // namespace

void PlayInsertionEffect(const InsertionStep& s, bool global) {
  if (s.effectSound < 0) return;
  auto play = [&](int channel) {
    if (global) {
      if (s.effectSound < kGlobalEffectNames)
        PlaySpeech(channel, insertions.globalEffects[s.effectSound], s.effectVolume, true);
    } else {
      PlayEffect(channel, s.effectSound, s.effectVolume, false);
    }
  };
  ForEffectChannels(s.effectChannel, play);
}

void PlaySceneEffect(int channel, int sound, int volume) {
  if (sound < 0) return;
  ForEffectChannels(channel, [&](int c) { PlayEffect(c, sound, volume, false); });
}

void StepPersonActions() {
  for (int i = 0; i < std::min(scene.personCount, kMaxPersons); ++i)
    if (insertionPlays[i].playing && gameClock.personStepTimers[i] <= 0) StepPersonInsertion(i);
}

bool StartPersonInsertion(int person, const char* name, int16_t ownerMacro) {
  if (!IsPerson(person)) return false;
  PersonWalker& w = walkers.persons[person];
  if (!StartInsertion(person, name, ownerMacro, w.side)) return false;
  w.inAction = 1;
  gameClock.personStepTimers[person] = 0;
  return true;
}

bool StartPersonWalk(int person, float x, float y) {
  if (!IsPerson(person)) return false;
  PersonWalker& w = walkers.persons[person];
  double dx = x - w.x;
  double dy = (y - w.y) / (perspectiveFactor == 0.0f ? 1.0f : perspectiveFactor);
  if (std::fabs(dx) < kArrivedAcross && std::fabs(y - w.y) < kArrivedUpDown) return false;
  double degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  int angle = static_cast<int>(degrees < 0 ? degrees + 360.0 : degrees) % 360;
  int direction = ChoosePersonDirection(scene.persons[person], angle);
  if (direction == kNoPersonDirection) return false;
  int16_t sequence = static_cast<int16_t>(std::abs(direction));
  // A negative direction is the sequence seen mirrored.
  int16_t side = direction < 0 ? int16_t{-1} : int16_t{1};
  if (sequence != w.sequence || side != w.side) w.frame = 0;
  w.sequence = sequence;
  w.side = w.lastWalkSide = side;
  w.frameCount = scene.persons[person].frameCount;
  double radians = angle * std::numbers::pi / 180.0;
  w.stepX = static_cast<float>(std::cos(radians) * w.stepLength);
  w.stepY = static_cast<float>(std::sin(radians) * w.stepLength *
                               (perspectiveFactor == 0.0f ? 1.0f : perspectiveFactor));
  w.targetX = static_cast<int16_t>(x);
  w.targetY = static_cast<int16_t>(y);
  w.walking = 1;
  return true;
}

void EndPersonWalk(int person) {
  if (!IsPerson(person)) return;
  PersonWalker& w = walkers.persons[person];
  int owner = w.ownerMacro;
  w.ownerMacro = -1;
  if (owner >= 0) ActionEnded(owner);
}

void DisplaceAfterRotation(int frame, int side) {
  if (frame < 0 || frame > kLastDisplacedRotation) return;
  const Displacement& d = kDisplacements[frame];
  hero.x += static_cast<float>(kTurnDisplacement[frame][0]) * hero.scale * static_cast<float>(side);
  hero.y += static_cast<float>(kTurnDisplacement[frame][1]) * hero.scale;
  // The facing code is kept for the scripts; no drawing reads it.
  hero.standingDirection = side < 0 ? d.facingMirrored : d.facing;
  RescaleHero();
  StoreHeroPlace();
}

void EndHeroWalk() {
  hero.lastDistanceX = hero.lastDistanceY = kNoDistance;
  if (hero.waypointCount > 0) {
    hero.x = hero.waypointX[hero.waypointCount - 1];
    hero.y = hero.waypointY[hero.waypointCount - 1];
  } else if (hero.walkTargetX > -1000.0f) {
    hero.x = hero.walkTargetX;
    hero.y = hero.walkTargetY;
  }
  hero.walking = hero.walkToTarget = 0;
  hero.velocityX = hero.velocityY = 0;
  hero.forcedDirection = kNoForcedDirection;
  hero.turnOnSpot = hero.turnOnSpotSaved;
  hero.steppedAside = 0;
  hero.playerWalk = 0;
  StoreHeroPlace();
  RescaleHero();
  TellHeroOwner();
  ShowStandingHero(hero.facing, true);
}

void ReleaseHeroOwner() {
  if (hero.walking || hero.turnPlaying) TellHeroOwner();
  hero.ownerMacro = -1;
}

bool StartPlayerWalk(float x, float y) {
  InterruptOutMacros(-1);
  // The player's walk replaces any other: a macro waiting for the walk it started is told, so
  // that it does not wait for ever.
  ReleaseHeroOwner();
  hero.forcedDirection = kNoForcedDirection;
  hero.lastDistanceX = hero.lastDistanceY = kNoDistance;
  WalkPlan plan = PlanWalk(hero.x, hero.y, x, y, 1);
  if (plan.count > 2) {
    hero.turnOnSpotSaved = hero.turnOnSpot;
    hero.turnOnSpot = 1;
  }
  PlannedHeroWalk walk = PlanHeroWalk(x, y, 1);
  StoreHeroPlace();
  if (!walk.started) {
    hero.turnOnSpot = hero.turnOnSpotSaved;
    return false;
  }
  hero.playerWalk = 1;
  gameClock.heroStepTimer = 0;
  return true;
}

int StepAside(int person) {
  if (!IsPerson(person) || hero.steppedAside) return -1;
  const PersonWalker& w = walkers.persons[person];
  float s = hero.scale;
  int hx = static_cast<int>(hero.x), hy = static_cast<int>(hero.y);
  int px = static_cast<int>(w.x + w.shadowDx * w.scale);
  int py = static_cast<int>(w.y + w.shadowDy * w.scale);
  auto plain = [](double dx, double dy) { return static_cast<int>(std::sqrt(dx * dx + dy * dy)); };
  int reach = static_cast<int>(kAsideReach * s);
  if (plain(px - hx, 3.0 * (py - hy)) >= reach) return -1;
  float vx = w.stepX * w.scale, vy = w.stepY * w.scale;
  if (plain(px - hx, py - hy) < plain(px + vx - hx, py + vy - hy)) {
    // The person moves away: the hero only stands (a walking hero walks on).
    if (!hero.walking && !hero.turnPlaying) ShowStandingHero(hero.facing, true);
    return -1;
  }
  auto nonZero = [](float v) {
    int i = static_cast<int>(v);
    return i == 0 ? 1 : i;
  };
  int a = nonZero(-vy), b = nonZero(vx);
  int b2 = nonZero(vy), a2 = nonZero(-vx);
  double length = std::sqrt(double{1.0} * a * a + double{1.0} * b * b);
  struct Candidate {
    int x, y, score;
  };
  Candidate c[4];
  c[0] = {static_cast<int>(hx + reach * a / length),
          static_cast<int>(hy + reach * b / (3 * length)), 0};
  c[1] = {static_cast<int>(hx + reach * b2 / length),
          static_cast<int>(hy + reach * a2 / (3 * length)), 0};
  c[0].score = plain(c[0].x - px, c[0].y - py);
  c[1].score = plain(c[1].x - px, c[1].y - py);
  int sideways = static_cast<int>(kAsideSideways * s);
  c[2] = {hx - sideways, hy, sideways};
  c[3] = {hx + sideways, hy, sideways};
  int order[4] = {0, 1, 2, 3};
  std::stable_sort(order, order + 4, [&c](int l, int r) { return c[l].score > c[r].score; });
  for (int k : order) {
    if (FindFootprintAt(static_cast<float>(c[k].x), static_cast<float>(c[k].y)) >= 0) continue;
    if (!InWalkArea(static_cast<float>(c[k].x), static_cast<float>(c[k].y))) continue;
    StartPlayerWalk(static_cast<float>(c[k].x), static_cast<float>(c[k].y));
    hero.steppedAside = 1;
    return k;
  }
  return -1;
}

namespace {

void OrderAmongWalkers(int16_t sprite, float footY) {
  for (int i = 0; i < std::min(scene.personCount, kMaxPersons); ++i) {
    int16_t other = personSprites[i];
    if (other < 0 || other == sprite) continue;
    int o = FindSprite(other);
    if (o < 0 || !spriteList.sprites[o].visible) continue;
    PlaceSpriteAgainst(sprite, other, footY > walkers.persons[i].y);
  }
}

}  // namespace

// The orderings run one after the other and the walker is redrawn once, only when it ends in
// another place: a walker that one rule moves and the next moves back is not composed twice.
void SortWalker(int16_t sprite, float footX, float footY) {
  int start = FindSprite(sprite);
  if (start < 0) return;
  // Entries without a convex footprint lie flat on the floor (a rug): walkers stand on them.
  for (int e = 0; e < std::min(scene.view.entryCount, kMaxSceneEntries); ++e) {
    const SceneEntry& entry = scene.entries[e];
    if (entry.sprite >= 0 && !entry.convex) PlaceSpriteAgainst(sprite, entry.sprite, true);
  }
  OrderWalkerInDepth(sprite, footX, footY);
  OrderAmongWalkers(sprite, footY);
  if (FindSprite(sprite) != start) RedrawSprite(sprite);
}

void SortAmongWalkers(int16_t sprite, float footY) {
  int start = FindSprite(sprite);
  if (start < 0) return;
  OrderAmongWalkers(sprite, footY);
  if (FindSprite(sprite) != start) RedrawSprite(sprite);
}
