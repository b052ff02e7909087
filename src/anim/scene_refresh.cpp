// The scene refresh and its fade.
#include "anim/scene_refresh.h"

#include "anim/animas.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "draw/working_block.h"
#include "formats/picture_format.h"
#include "platform/app_services.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "world/scene.h"

uint8_t refreshing = 0;
uint8_t fadeRequested = 0;
void (*fadeStepHook)(int step, int x) = nullptr;

namespace {

constexpr int kFadeSteps = 32, kFadeStepMs = 70;

void ShowEntry(const SceneEntry& e) {
  if (e.sprite >= 0 && e.Picture()) ShowSprite(e.sprite, e.x, e.y, e.Picture(), kKeepStep);
}

// The new scene is composed off screen into the working background, and the visible screen
// moves towards it step by step.
void FadeIntoScene() {
  const Picture16* loaded = scene.view.background.get();
  Picture16* working = workingBlock.backgroundCopy;
  working->width = loaded->width;
  working->height = loaded->height;
  CopyRect(0, 0, loaded->width, loaded->height, AreaOf(const_cast<Picture16*>(loaded)), 0, 0,
           AreaOf(working));
  compositor.offscreenTarget = 1;
  compositor.offscreenPicture = working;
  for (int i = 0; i < scene.view.entryCount; ++i)
    if (!scene.entries[i].hidden) ShowEntry(scene.entries[i]);
  int x = view.scrollX;
  Picture16* fade = workingBlock.fadePicture;
  Picture16* goal = workingBlock.fadeGoal;
  GrabRect(x, 0, 640, 480, AreaOf(fade), 0, 0);
  ClearRect(0, 0, 640, 480, AreaOf(goal));
  CopyRect(x, 0, 640, 480, AreaOf(working), 0, 0, AreaOf(goal));
  for (int step = 0; step < kFadeSteps; ++step) {
    MarkFrame();
    FadeStep(goal, fade);
    DrawPicture16(x, 0, fade);
    if (fadeStepHook) fadeStepHook(step, x);
    if (PumpMessages()) FatalExit("Oh!");
    WaitSinceMark(kFadeStepMs);
  }
  // The screen ends exactly on the new scene, and so does the rest of a wide one: the back
  // buffer beyond the view would otherwise keep the old scene (or nothing) until it scrolls.
  DrawPicture16(0, 0, working);
  compositor.offscreenTarget = 0;
  compositor.offscreenPicture = nullptr;
}

}  // namespace

void RefreshScene() {
  compositor.cursorUpdateAllowed = 0;
  compositor.background = scene.view.background.get();
  view.scrollX = view.pendingScroll;
  display.viewX = view.pendingScroll;
  refreshing = 1;
  if (fadeRequested && scene.view.background) {
    fadeRequested = 0;
    FadeIntoScene();
  } else if (scene.view.background) {
    DrawPicture16(0, 0, scene.view.background.get());
    for (int i = 0; i < scene.view.entryCount; ++i) {
      const SceneEntry& e = scene.entries[i];
      if (!e.hidden && !e.hiddenByAnima) ShowEntry(e);
    }
    for (int i = 0; i < scene.animaCount; ++i)
      if (!scene.animas[i].stopped) ShowAnimaFrame(scene.animas[i]);
  }
  refreshing = 0;
  compositor.cursorUpdateAllowed = 1;
}
