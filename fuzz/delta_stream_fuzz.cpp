// Fuzz target: hostile stream bytes set up and played by the stream player, 300 steps with the
// mixing fade running and a rewind at every end, as an anima in mode 6 plays them.
//
// Input: one byte, whose low bits pick the fade (MIXING 8, MIXING 0 or none), then the stream.
#include <cstdint>
#include <vector>

#include "anim/streams.h"
#include "fuzz_support.h"
#include "stream_stage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  if (size < 1) return 0;
  static StreamStage stage;
  // Frames run off the scene's edges too.
  SetUpStreamStage(stage, 900, 400, 2000, 0x1234);
  if (data[0] % 3 == 1) SetMixing(8);
  if (data[0] % 3 == 2) SetMixing(0);
  if (SetUpStreamFrom(0, std::vector<uint8_t>(data + 1, data + size))) {
    for (int step = 0; step < 300; ++step) {
      if (!StepStream(0)) break;
      if (StreamEnded(0)) RewindStream(0);
    }
  }
  TearDownStreamStage(stage);
  return 0;
}
