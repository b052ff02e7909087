// The stream player's stage.
#include "stream_stage.h"

#include <algorithm>
#include <cstring>

#include "anim/animas.h"
#include "anim/streams.h"
#include "draw/sprites.h"
#include "session/game_init.h"
#include "world/scene.h"

// x and y place entry 0. workUnits sizes the anima's work buffer at 200 bytes per unit. colour
// fills the 1016 by 480 background.
void SetUpStreamStage(StreamStage& stage, int x, int y, uint32_t workUnits, uint16_t colour) {
  AllocateWorkingBlock();
  stage.background = NewPicture16(1016, 480);
  std::fill_n(stage.background->Pixels(), 1016 * 480, colour);
  ClearSprites();
  compositor.background = compositor.captureBackground = stage.background.get();
  SceneEntry& e = scene.entries[0];
  e = SceneEntry{};
  std::strcpy(e.name, "FLXT");
  e.kind = 16;
  e.placeholder = true;
  e.x = static_cast<int16_t>(x), e.y = static_cast<int16_t>(y);
  e.picture16 = NewPicture16(4, 1);
  // The sprite is clipped to the same 1016 by 480 area as the background.
  e.sprite = CreateSprite(e.picture16.get(), 0, 16.0f, 0, 0, 1016, 480, 0);
  scene.view.entryCount = 1;
  Anima& a = scene.animas[0];
  a = Anima{};
  std::strcpy(a.name, "FLXT");
  a.entry = 0;
  a.kind = 16;
  a.placeholder = true;
  a.frameCount = 2;
  // For example, 10 units give a buffer of 2000 bytes.
  a.workBufferSize = workUnits * 200;
  a.workBuffer = std::make_unique<uint8_t[]>(a.workBufferSize);
  scene.animaCount = 1;
  // This comes last, once entry, anima and count are in place.
  ResetAnimasForScene();
}

void TearDownStreamStage(StreamStage& stage) {
  // Streams stop before the anima that owns their work buffer is reset.
  ResetStreams();
  scene.animas[0] = Anima{};
  scene.entries[0] = SceneEntry{};
  scene.animaCount = 0;
  scene.view.entryCount = 0;
  ClearSprites();
  compositor = Compositor{};
  stage.background.reset();
}
