// The walker commands: placing, walking and turning the hero and the persons, their perspective,
// frames, sounds, checks and drawing order.
#include "script/walker_commands.h"

#include <cstring>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_moves.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "anim/stepping.h"
#include "draw/sprites.h"
#include "platform/game_clock.h"
#include "script/variables.h"
#include "world/insertions.h"
#include "world/scene.h"
#include "world/walkers.h"

namespace {

constexpr int kStandingDirections = 12;
constexpr int kNoScalingWord = 3, kFixedScaleWord = 2;

// A number-or-variable operand: the value at `slot`, or the variable it names when the next
// operand marks it as one.
int Value(const Command& c, int slot) {
  int16_t v = Operand(c, slot);
  return Operand(c, slot + 1) ? GetVariable(v) : v;
}

// While a savegame has placed the hero, the scene's INIT leaves him where he is.
bool KeepsSavedPlace(int m) {
  return hero.placedFromSave && m >= 0 && m < macroTables.macroCount &&
         std::strcmp(macroTables.macros[m].name, "INIT") == 0;
}

bool IsHero(int who) {
  return who == kHeroPerson;
}

void StoreHeroPlace() {
  SetVariableByName("ROOKX", PlaceValue(hero.x));
  SetVariableByName("ROOKY", PlaceValue(hero.y));
}

void RescaleHero() {
  const SceneView& v = scene.view;
  if (hero.scaleFixed)
    hero.scale = 1.0f;
  else if (!hero.noScaling)
    hero.scale = PerspectiveScale(hero.y, v.yTop, v.yBottom, v.scaleBottom);
}

// The hero has been shown in this scene (he has a pose to turn from).
bool HeroHasPose() {
  int i = FindSprite(hero.sprite);
  return i >= 0 && spriteList.sprites[i].visible && spriteList.sprites[i].picture;
}

// A hero that neither walks nor turns is shown standing where a command put him.
void ShowHeroIfStill() {
  if (!hero.walking && !hero.turnPlaying) ShowStandingHero(hero.facing, true);
}

// Macro m owns the hero's action now: it counts, and "-" (or `always`) makes it wait.
void OwnHeroAction(int m, char flag, bool always) {
  hero.ownerMacro = static_cast<int16_t>(m);
  StartCountedAction(m);
  SuspendOnFlag(m, always ? '-' : flag);
}

// The walks of WALKTO and WALKTODIR: the hero's planned in mode 0, a person's direct.
void WalkCommand(int m, Command& c, int16_t forced) {
  int who = c.a;
  float x = static_cast<float>(Value(c, 1)), y = static_cast<float>(Value(c, 3));
  if (IsPerson(who)) {
    EndPersonWalk(who);  // a replaced walk's owner is told
    if (!StartPersonWalk(who, x, y)) return;
    walkers.persons[who].ownerMacro = static_cast<int16_t>(m);
    StartCountedAction(m);
    SuspendOnFlag(m, c.flag);
    return;
  }
  if (!IsHero(who) || KeepsSavedPlace(m)) return;
  if (!HeroHasPose()) ChooseWalkDirection(x, y, true);  // his first pose looks at the goal
  ReleaseHeroOwner();
  hero.turnOnSpot = hero.turnOnSpotSaved;
  hero.forcedDirection = forced;
  hero.lastDistanceX = hero.lastDistanceY = 10000.0f;
  PlannedHeroWalk walk = PlanHeroWalk(x, y, 0);
  StoreHeroPlace();
  if (!walk.started) {
    hero.forcedDirection = kNoForcedDirection;
    ShowHeroIfStill();
    return;
  }
  gameClock.heroStepTimer = 0;
  OwnHeroAction(m, c.flag, false);
}

// LOOKTO and ROTATETO: he takes the direction towards the point; answers whether a turn
// started.
bool TurnTowards(float x, float y) {
  HeroDirection from{hero.facing, hero.side};
  int16_t forced = hero.forcedDirection;
  hero.forcedDirection = kNoForcedDirection;
  ChooseWalkDirection(x, y, false);
  hero.forcedDirection = forced;
  uint16_t queued = hero.turnsQueued;
  TurnHero(from.cls, from.side, hero.facing, hero.side, false);
  if (hero.turnsQueued != queued) {
    gameClock.heroStepTimer = 0;
    return true;
  }
  ShowHeroIfStill();
  return false;
}

int16_t WalkerSprite(int who) {
  if (IsHero(who)) return hero.sprite;
  if (IsPerson(who)) return personSprites[who];
  return -1;
}

int16_t EntrySprite(int entry) {
  if (entry < 0 || entry >= kMaxSceneEntries || entry >= scene.view.entryCount) return -1;
  return scene.entries[entry].sprite;
}

// Moves `sprite` one place at a time until it lies just before (`before`) or just after the
// other; nothing when it lies on that side already.
void OrderSprite(int16_t sprite, int16_t other, bool before) {
  if (sprite < 0 || other < 0 || sprite == other) return;
  int start = FindSprite(sprite);
  for (int moves = 0; moves < spriteList.count; ++moves) {
    int s = FindSprite(sprite), o = FindSprite(other);
    if (s < 0 || o < 0) return;
    if (before ? s < o : s > o) break;
    if (before)
      SendSpriteBackward(sprite);
    else
      BringSpriteForward(sprite);
    if (FindSprite(sprite) == s) break;
  }
  if (FindSprite(sprite) != start) RedrawSprite(sprite);
}

// The facing sign a dir code gives the hero (MOVEAR, RUNINSERTION): 0 and 1 fixed, 2 his facing,
// 3, 4 and -3 by his facing and his last walking facing; 0 for a code without a meaning.
int HeroDirSign(int dir) {
  bool plus = hero.side > 0, lastPlus = hero.lastWalkSide > 0;
  switch (dir) {
    case 0:
      return 1;
    case 1:
      return -1;
    case 2:
      return plus ? 1 : -1;
    case 3:
      return plus && lastPlus ? 1 : -1;
    case 4:
      return lastPlus ? 1 : -1;
    case -3:
      return !plus || !lastPlus ? 1 : -1;
    default:
      return 0;
  }
}

// A person's facing for a dir code: 0, 1 and 2 only.
int PersonDirSign(int person, int dir) {
  if (dir == 0) return 1;
  if (dir == 1) return -1;
  if (dir == 2) return walkers.persons[person].side < 0 ? -1 : 1;
  return 0;
}

// The group's name as B.ICS stores it: upper case.
void InsertionName(char (&name)[kCommandTextSize], const char* text) {
  std::memcpy(name, text, sizeof name);
  name[sizeof name - 1] = 0;
  for (char* p = name; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
}

// RUNINSERTION and INITFIRST: the group by its upper-case name, the facing by dir (a person
// knows 0, 1 and 2; the hero also 3, 4 and -3 with RUNINSERTION). An unknown group or dir does
// nothing. INITFIRST places the hero only where the savegame's place allows it.
bool StartInsertionCommand(int m, Command& c, bool owned) {
  char name[kCommandTextSize];
  InsertionName(name, c.text1);
  int16_t owner = owned ? static_cast<int16_t>(m) : int16_t{-1};
  if (IsHero(c.a)) {
    if (!owned && KeepsSavedPlace(m)) return false;
    int sign = owned || (c.b >= 0 && c.b <= 2) ? HeroDirSign(c.b) : 0;
    if (sign == 0 || !StartHeroInsertion(name, owner, sign)) return false;
    hero.side = static_cast<int16_t>(sign);
    return true;
  }
  if (!IsPerson(c.a)) return false;
  int sign = PersonDirSign(c.a, c.b);
  if (sign == 0) return false;
  if (!StartPersonInsertion(c.a, name, owner)) return false;
  walkers.persons[c.a].side = static_cast<int16_t>(sign);
  insertionPlays[c.a].facing = static_cast<int16_t>(sign);
  return true;
}

}  // namespace

void RunInsertionCommand(int m, Command& c) {
  // The fraction (c.number) is read and not used.
  if (!StartInsertionCommand(m, c, true)) return;
  StartCountedAction(m);
  SuspendOnFlag(m, c.flag);
}

void InitFirstCommand(int m, Command& c) {
  if (!StartInsertionCommand(m, c, false)) return;
  if (IsPerson(c.a)) RescalePerson(c.a);
  insertions.firstStepOnly = 1;
}

namespace {

// SETFRAME's direction for a facing sign: as given for +1, mirrored for -1.
int16_t FacedDirection(int frame, int side) {
  return static_cast<int16_t>(side > 0 ? frame : (frame + 6) % kStandingDirections);
}

}  // namespace

void SetPositionCommand(int m, Command& c) {
  float x = static_cast<float>(Value(c, 1)), y = static_cast<float>(Value(c, 3));
  if (IsPerson(c.a)) {
    PersonWalker& w = walkers.persons[c.a];
    w.x = x;
    w.y = y;
    RescalePerson(c.a);
    w.forceStep = 1;  // shown where it stands in the next frame
    return;
  }
  if (!IsHero(c.a) || KeepsSavedPlace(m)) return;
  hero.x = x;
  hero.y = y;
  StoreHeroPlace();
  RescaleHero();
  ShowStandingHero(hero.facing, true);
}

void WalkToCommand(int m, Command& c) {
  WalkCommand(m, c, kNoForcedDirection);
}

void WalkToDirCommand(int m, Command& c) {
  // 0 .. 4, -3 and -4 name a pose and facing; any other value the profile facing right.
  int16_t dir = c.f;
  if (dir == kNoForcedDirection) dir = 1000;
  WalkCommand(m, c, dir);
}

void MovePCommand(int, Command& c) {
  if (IsPerson(c.a)) {
    walkers.persons[c.a].x += c.b;
    walkers.persons[c.a].y += c.c;
    walkers.persons[c.a].forceStep = 1;
    return;
  }
  if (!IsHero(c.a)) return;
  hero.x += c.b;
  hero.y += c.c;
  StoreHeroPlace();
  ShowHeroIfStill();
}

void MoveArCommand(int, Command& c) {
  if (!IsHero(c.a)) return;
  int sign = HeroDirSign(c.d);
  if (sign == 0) return;  // no such mode
  hero.x += c.b * hero.scale * static_cast<float>(sign);
  hero.y += c.c * hero.scale;
  RescaleHero();
  StoreHeroPlace();
  ShowHeroIfStill();
}

void LookToCommand(int, Command& c) {
  ReleaseHeroOwner();
  TurnTowards(static_cast<float>(Value(c, 0)), static_cast<float>(Value(c, 2)));
}

void RotateToCommand(int m, Command& c) {
  if (!HeroHasPose() || KeepsSavedPlace(m)) return;
  ReleaseHeroOwner();
  if (TurnTowards(static_cast<float>(Value(c, 0)), static_cast<float>(Value(c, 2))))
    OwnHeroAction(m, 0, true);  // waits while he turns, without "-"
}

void StayCommand(int m, Command& c) {
  if (KeepsSavedPlace(m)) return;
  uint16_t queued = hero.turnsQueued;
  ReleaseHeroOwner();
  SetHeroDirectionWord(c.text1);
  if (hero.turnsQueued == queued) return;  // "*", or he stood off screen
  gameClock.heroStepTimer = 0;
  OwnHeroAction(m, 0, true);
}

void StayDefCommand(int, Command&) {
  ShowStandingHero(hero.facing, true);
}

void SetFrameCommand(int, Command& c) {
  int frame = c.b;
  if (frame < 0 || frame >= kStandingDirections) return;  // 12 standing directions
  int16_t side, lastSide;
  int16_t* direction;
  if (IsPerson(c.a)) {
    PersonWalker& w = walkers.persons[c.a];
    side = w.side;
    lastSide = w.lastWalkSide;
    direction = &w.standingDirection;
  } else if (IsHero(c.a)) {
    side = hero.side;
    lastSide = hero.lastWalkSide;
    direction = &hero.standingDirection;
  } else {
    return;
  }
  if (c.c == 0)
    *direction = static_cast<int16_t>(frame);
  else if (c.c == 2)
    *direction = FacedDirection(frame, side);
  else if (c.c == 4)
    *direction = FacedDirection(frame, lastSide);
}

void ShowFrameCommand(int, Command& c) {
  if (!IsPerson(c.a)) return;
  PersonWalker& w = walkers.persons[c.a];
  if (c.b < 0 || c.b >= w.frameCount || c.b >= kMaxSequenceFrames) return;
  w.frame = c.b;
  w.forceStep = 1;
}

void SetPersonDataCommand(int, Command& c) {
  float f = c.number;
  bool noScaling = f == kNoScalingWord, fixed = f == kFixedScaleWord;
  if (IsPerson(c.a)) {
    PersonWalker& w = walkers.persons[c.a];
    w.stepPeriod = c.b;
    w.far = c.c;
    w.stepLength = c.d;
    if (noScaling)
      w.noPerspective = 1;
    else if (fixed)
      w.fixedScale = 1;
    else
      w.perspectiveFactor = f;
    RescalePerson(c.a);
    return;
  }
  if (!IsHero(c.a)) return;
  hero.stepDelay = c.b;
  hero.walkSpeed = c.d;
  scene.view.yBottom = c.c;
  if (noScaling) {
    hero.noScaling = 1;
  } else if (fixed) {
    hero.scaleFixed = 1;
  } else {
    scene.view.scaleBottom = f;
  }
  RescaleHero();
}

void SetPerspYCommand(int, Command& c) {
  if (IsPerson(c.a)) {
    scene.persons[c.a].near = c.b;
    RescalePerson(c.a);
  } else if (IsHero(c.a)) {
    scene.view.yTop = c.b;
  }
}

void SetDirWalkCommand(int, Command& c) {
  if (IsPerson(c.a)) walkers.persons[c.a].reversed = c.b != 0 ? 1 : 0;
}

void RookTempoCommand(int, Command& c) {
  hero.slowTempo = c.a != 0 ? 1 : 0;  // any word but "FREE"
}

void LockWalkCommand(int, Command&) {
  hero.walkAllowed = 0;
}

void UnlockWalkCommand(int, Command&) {
  hero.walkAllowed = 1;
}

void ChkDistanceCommand(int, Command& c) {
  if (IsPerson(c.a)) walkers.persons[c.a].distanceCheck = c.b != 0 ? 1 : 0;
}

void SetChkPriorCommand(int, Command& c) {
  if (IsPerson(c.a))
    walkers.persons[c.a].depthCheck = c.b != 0 ? 1 : 0;
  else if (IsHero(c.a))
    hero.depthCheck = c.b != 0 ? 1 : 0;
}

void HideCommand(int, Command& c) {
  int16_t sprite = WalkerSprite(c.a);
  if (sprite < 0) return;
  HideSprite(sprite);
  if (IsPerson(c.a)) {
    const PersonShadow& shadow = personShadows[c.a];
    // A shadow that an anima places stays.
    if (c.a < kMaxShadowedPersons && !shadow.placedElsewhere && shadow.sprite >= 0)
      HideSprite(shadow.sprite);
    return;
  }
  for (const ShadowLayer& layer : hero.shadows)
    if (layer.on && layer.sprite >= 0) HideSprite(layer.sprite);
}

void ChWindowCommand(int, Command& c) {
  auto clip = [&c](int16_t sprite) {
    if (sprite >= 0) SetSpriteClip(sprite, c.a, c.b, c.c, c.d);  // cut to the back buffer
  };
  if (std::strcmp(c.text1, "ROOK") == 0) {
    clip(hero.sprite);
    for (const ShadowLayer& layer : hero.shadows)
      if (layer.on) clip(layer.sprite);
    return;
  }
  int entry = FindEntryByName(c.text1);
  if (entry >= 0) {
    clip(EntrySprite(entry));
    return;
  }
  int person = FindPersonByName(c.text1);
  if (!IsPerson(person)) return;
  clip(personSprites[person]);
  if (person < kMaxShadowedPersons && scene.persons[person].shadowOn)
    clip(personShadows[person].sprite);
}

void PointRotateCommand(int, Command& c) {
  hero.turnOnSpot = hero.turnOnSpotSaved = c.a != 0 ? 1 : 0;
}

void WalkEffectCommand(int, Command& c) {
  if (IsHero(c.a)) {
    scene.stepSounds[c.b == 0 ? 0 : 1] = c.c;
    return;
  }
  if (!IsPerson(c.a) || c.b < 0 || c.b >= kPersonFrameSounds) return;
  PersonWalker& w = walkers.persons[c.a];
  w.frameSoundPlace[c.b] = c.d;  // kept, not used
  if (c.e < 1) {
    w.frameSound[c.b] = -1;
    return;
  }
  w.frameSound[c.b] = c.c;
  w.frameVolume[c.b] = static_cast<uint8_t>(c.f < 0 ? 0 : (c.f > 255 ? 255 : c.f));
}

void PUnderPCommand(int, Command& c) {
  OrderSprite(WalkerSprite(c.a), WalkerSprite(c.b), true);
}

void PUnderECommand(int, Command& c) {
  OrderSprite(WalkerSprite(c.a), EntrySprite(c.b), true);
}

void POverECommand(int, Command& c) {
  OrderSprite(WalkerSprite(c.a), EntrySprite(c.b), false);
}

// The hero has no person record; for him the two give his place, as ROOKX and ROOKY do.
void GetPersonXCommand(int, Command& c) {
  if (IsPerson(c.a))
    SetVariable(c.b, PlaceValue(walkers.persons[c.a].x));
  else if (IsHero(c.a))
    SetVariable(c.b, PlaceValue(hero.x));
}

void GetPersonYCommand(int, Command& c) {
  if (IsPerson(c.a))
    SetVariable(c.b, PlaceValue(walkers.persons[c.a].y));
  else if (IsHero(c.a))
    SetVariable(c.b, PlaceValue(hero.y));
}

void ScrollMarginLCommand(int, Command& c) {
  walkers.scrollMarginLeft = c.a;
}

void ScrollMarginRCommand(int, Command& c) {
  walkers.scrollMarginRight = c.a;
}
