// The hero's moves and insertions, step by step.
#include "anim/hero_moves.h"

#include <algorithm>
#include <cstring>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_shadow.h"
#include "anim/stepping.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "platform/game_clock.h"
#include "resources/pak_archive.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "world/insertions.h"
#include "world/scene.h"

HeroMoves heroMoves;

namespace {

InsertionPlay& Play() {
  return insertionPlays[kHeroInsertion];
}

// His scale while a move plays: the perspective's, times the move's factor, within 0.1 .. 1.0.
void RescaleForMove() {
  if (hero.scaleFixed) {
    hero.scale = 1.0f;
    return;
  }
  if (hero.noScaling) return;
  const SceneView& v = scene.view;
  float s = PerspectiveScale(hero.y, v.yTop, v.yBottom, v.scaleBottom) * hero.moveScaleFactor;
  hero.scale = std::clamp(s, 0.1f, 1.0f);
}

// A step's shadow layers stand at their points (x mirrored with him); from shadowX 1000 on the
// layer is hidden in the step. The offsets grow with his scale unless it is fixed. While he
// idles the layers stay where his standing shadow put them.
void PlaceStepShadows(const InsertionStep& s, int side) {
  if (hero.idling) return;
  const int16_t xs[2] = {s.shadowX, s.shadow2X}, ys[2] = {s.shadowY, s.shadow2Y};
  float k = hero.scaleFixed ? 1.0f : hero.scale;
  for (int layer = 0; layer < 2; ++layer) {
    ShadowLayer& l = hero.shadows[layer];
    if (xs[layer] >= kHiddenShadowX) {
      if (l.sprite >= 0) HideSprite(l.sprite);
      continue;
    }
    if (layer == 1 && !l.on) continue;
    DrawHeroShadow(kGeneralShadowClass, side, hero.x + xs[layer] * side * k, hero.y + ys[layer] * k,
                   layer, 0, -1, 0);
  }
}

void EndHeroInsertion() {
  InsertionPlay& p = Play();
  int16_t owner = p.ownerMacro;
  bool global = p.global != 0;
  p.playing = 0;
  p.global = 0;  // the next insertion is a scene one
  p.ownerMacro = -1;
  hero.idling = 0;
  hero.moveScaleFactor = 1.0f;
  if (global) {
    // No follow-up move: no action asks for one.
    SetVariable(variables.slap, 0);
    SetVariable(variables.shoot, 0);
    // The handshake hears of the end only when a command waits for it: a move nobody waits for
    // (an idle move, SLAP) must not complete the next command before its move has played. A
    // blow SLAPF 1 started without waiting leaves the handshake idle again.
    if (heroMoves.state == HeroMoveState::Playing)
      heroMoves.state = HeroMoveState::Ended;
    else if (heroMoves.state == HeroMoveState::StartedNoWait)
      heroMoves.state = HeroMoveState::Idle;
    // The move is over: he stands as he stood before it, at his own scale.
    ShowStandingHero(hero.facing, true);
  }
  if (owner >= 0) ActionEnded(owner);
}

}  // namespace

void StartHeroMove(const char* name, int facing, float factor) {
  std::strncpy(heroMoves.name, name, sizeof heroMoves.name - 1);
  heroMoves.name[sizeof heroMoves.name - 1] = 0;
  heroMoves.facing = static_cast<int16_t>(facing < 0 ? -1 : 1);
  heroMoves.factor = factor;
  ++heroMoves.started;
  LoadGlobalInsertion(heroMoves.name);
  StartGlobalInsertion(heroMoves.facing);
  hero.moveScaleFactor = factor;
  gameClock.heroStepTimer = hero.stepDelay;
}

bool StartHeroInsertion(const char* name, int16_t ownerMacro, int facing) {
  if (!StartInsertion(kHeroInsertion, name, ownerMacro, static_cast<int16_t>(facing))) return false;
  hero.moveScaleFactor = 1.0f;
  gameClock.heroStepTimer = 0;
  return true;
}

bool HeroPlaysInsertion() {
  return Play().playing != 0;
}

void StepHeroInsertion() {
  InsertionPlay& p = Play();
  if (!p.playing || gameClock.heroStepTimer > 0) return;
  if (p.step < 0 || p.step >= kInsertionStepRoom) {
    EndHeroInsertion();
    return;
  }
  const InsertionStep& s = insertions.steps[p.step];
  PlayInsertionEffect(s, p.global != 0);
  gameClock.heroStepTimer = hero.stepDelay;
  if (p.step >= p.end) {
    EndHeroInsertion();
    return;
  }
  RescaleForMove();
  // The move's facing mirrors its pictures and shadows; his own side stays (a shot's direction
  // is in its name and he stands as before afterwards).
  int16_t side = hero.side;
  hero.side = p.facing;
  // The global move's pictures are in the global archive, a scene insertion's in the scene's
  // data archive; without one the step is a missing picture and nothing is drawn.
  int archive = p.global ? globalArchives.globalPak : sceneDataArchive;
  if (archive >= 0) {
    PackedPicture8 picture = LoadPackedPicture8(archive, s.name);
    if (picture && ShowHeroPicture(picture, s.dxLeft, s.dxRight, s.dy) && hero.depthCheck)
      SortWalker(hero.sprite, hero.x, hero.y);
  }
  PlaceStepShadows(s, p.facing);
  hero.side = side;
  ++p.step;
  if (insertions.firstStepOnly) {
    // INITFIRST: the first walker stepped shows its one step and stands in it.
    insertions.firstStepOnly = 0;
    p.playing = 0;
    int16_t owner = p.ownerMacro;
    p.ownerMacro = -1;
    if (owner >= 0) ActionEnded(owner);
  }
}

void ResetHeroMoves() {
  heroMoves.state = HeroMoveState::Idle;
  hero.moveScaleFactor = 1.0f;
  hero.idling = 0;
}
