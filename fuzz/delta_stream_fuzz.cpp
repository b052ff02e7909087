// Fuzz target: hostile stream bytes set up and played by the stream player, 300 steps with the
// mixing fade running and a rewind at every end, as an anima in mode 6 plays them.
//
// Input: one byte, whose low bits pick the fade (MIXING 8, MIXING 0 or none), then the stream.
#include <cstdint>
#include <cstring>
#include <vector>

#include "anim/animas.h"
#include "anim/streams.h"
#include "draw/sprites.h"
#include "fuzz_support.h"
#include "session/game_init.h"
#include "world/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static Picture16Ptr background = [] {
    AllocateWorkingBlock();
    Picture16Ptr p = NewPicture16(1016, 480);
    std::fill_n(p->Pixels(), 1016 * 480, uint16_t{0x1234});
    return p;
  }();
  if (size < 1) return 0;
  ClearSprites();
  compositor.background = compositor.captureBackground = background.get();
  SceneEntry& e = scene.entries[0];
  e = SceneEntry{};
  std::strcpy(e.name, "FLXF");
  e.kind = 16;
  e.x = 900, e.y = 400;  // frames run off the scene's edges too
  e.picture16 = NewPicture16(4, 1);
  e.sprite = CreateSprite(e.picture16.get(), 0, 16.0f, 0, 0, 1016, 480, 0);
  scene.view.entryCount = 1;
  Anima& a = scene.animas[0];
  a = Anima{};
  a.entry = 0;
  a.frameCount = 2;
  a.workBufferSize = 2000 * 200;
  a.workBuffer = std::make_unique<uint8_t[]>(a.workBufferSize);
  scene.animaCount = 1;
  ResetAnimasForScene();
  if (data[0] % 3 == 1) SetMixing(8);
  if (data[0] % 3 == 2) SetMixing(0);
  if (SetUpStreamFrom(0, std::vector<uint8_t>(data + 1, data + size))) {
    for (int step = 0; step < 300; ++step) {
      if (!StepStream(0)) break;
      if (StreamEnded(0)) RewindStream(0);
    }
  }
  ResetStreams();
  a = Anima{};
  e = SceneEntry{};
  scene.animaCount = 0;
  scene.view.entryCount = 0;
  ClearSprites();
  return 0;
}
