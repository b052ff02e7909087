/*
 * Loads the demo game's hero, and optionally its office scene, into the global game state for
 * tests, and clears it again. LoadDemoHero moves the working directory into the demo game, opens
 * the global archives, loads the variables and resets the hero before the outfit and shadow masks
 * are loaded. LoadDemoOffice runs LoadDemoHero first, then adds the scene and sprites.
 * ForgetDemoHero resets the globals both leave. Every failure comes back as false: the scene
 * loader's failure is turned into an exception that LoadDemoOffice catches itself.
 */
#include "hero_fixture.h"

#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "resources/pak_archive.h"
#include "script/macro_compiler.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "world/scene.h"

bool LoadDemoHero() {
  if (chdir(RV_DEMO_GAME_DIR) != 0) return false;
  // Game paths now resolve from the working directory, which chdir has just made the game's.
  std::strcpy(dataRoot, ".\\");
  globalArchives.resourcePak = OpenPak(GamePath(kResourcePak).c_str());
  globalArchives.globalPak = OpenPak(GamePath(kGlobalPak).c_str());
  // Only a failed global archive ends the load here.
  if (globalArchives.globalPak < 0) return false;
  LoadVariables(globalArchives.globalPak);
  hero = HeroState{};
  ResetHeroForSession();
  ResetHeroForScene();
  LoadHeroOutfit(false);
  LoadGeneralShadowMask();
  LoadWalkingShadowMasks();
  SizeShadowLayers();
  ResetShadowLayers();
  return heroOutfit.loaded != 0;
}

bool LoadDemoOffice() {
  if (!LoadDemoHero()) return false;
  // A throwing handler lets the try below turn a failed scene load into false, and macro problems
  // are ignored.
  sceneFailHandler = [](const char* message) { throw std::runtime_error(message); };
  macroProblemHandler = [](const MacroProblem&) {};
  sceneArchive = OpenPak(GamePath("ACTION\\SC034.PHK").c_str());
  if (sceneArchive < 0) return false;
  try {
    LoadScene("SC034.CCG");
  } catch (const std::exception&) {
    return false;
  }
  // The compositor only points at the scene's picture. ForgetDemoHero therefore resets the
  // compositor before it releases that picture.
  compositor.background = compositor.captureBackground = scene.view.background.get();
  hero.sprite = CreateSprite(nullptr, 900, kKeepStep, 0, 0, 640, 480, 0);
  CreateShadowSprites(0, 0, 640, 480);
  return heroOutfit.loaded != 0;
}

void ForgetDemoHero() {
  heroOutfit = HeroOutfit{};
  hero = HeroState{};
  scene.view.lightCount = 0;
  scene.view.walkTriangleCount = 0;
  scene.view.entryCount = 0;
  scene.view.yTop = scene.view.yBottom = 0;
  scene.view.scaleBottom = 1.0f;
  compositor = Compositor{};
  scene.view.background.reset();
  baseBrightness = 1.0f;
}
