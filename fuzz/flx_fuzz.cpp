// Fuzz target: hostile bytes as the main menu's animation, decoded whole and stepped 1000 times;
// every step must end, and a stopped animation must stay on the frame it had.
#include <cstdint>
#include <vector>

#include "formats/flx_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);  // exactly the bytes, so overreads are caught
  std::vector<std::vector<uint16_t>> frames;
  DecodeFlx(bytes.data(), bytes.size(), frames);
  FlxAnimation a;
  OpenFlxAnimation(a, bytes.data(), bytes.size());
  for (int step = 0; step < 1000; ++step) {
    std::vector<uint16_t> before = a.frame;
    bool drew = StepFlxAnimation(a);
    if (a.frame.size() != size_t(a.width) * a.height && !a.frame.empty()) __builtin_trap();
    if (!drew && a.frame != before) __builtin_trap();
    if (a.stopped && drew) __builtin_trap();
  }
  return 0;
}
