// A fixture for the walker tests: the macro fixture's scene with the hero and the persons at
// their scene start, the scripts running, an open floor at hand, and all of it undone after.
#pragma once

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_walk.h"
#include "draw/sprites.h"
#include "frame/configuration.h"
#include "macro_fixture.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "walk_fixture.h"
#include "world/walkers.h"

class WalkerTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    hero = HeroState{};
    ResetHeroForSession();
    ResetHeroForScene();
    ResetWalkersForScene();
    ResetMacroStates();
    gameLoop.scriptsPaused = 0;
    gameLoop.controlLocked = 0;
    savedWalkSpeed_ = config.WalkSpeed;
    config.WalkSpeed = 1;
    for (int16_t& s : personSprites) s = -1;
  }
  void TearDown() override {
    ClearSprites();
    config.WalkSpeed = savedWalkSpeed_;
    hero = HeroState{};
    scene.view.walkTriangleCount = 0;
    scene.view.entryCount = 0;
    scene.view.yTop = scene.view.yBottom = 0;
    scene.view.scaleBottom = 1.0f;
    scene.view.lightCount = 0;
    for (int i = 0; i < 2; ++i) scene.persons[i] = Person{};
    ResetMacroStates();
    MacroTest::TearDown();
  }
  static void OpenFloor() {
    SetWalkScene({{Tri(0, 0, 640, 0, 0, 480), Tri(640, 0, 640, 480, 0, 480)}, {}});
  }
  uint16_t savedWalkSpeed_ = 0;
};
