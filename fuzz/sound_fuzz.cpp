// Fuzz target: hostile bytes as a packed sound, decoded whole into an output that fits exactly,
// and into one a byte too small (which must be refused untouched).
#include <cstdint>
#include <cstring>
#include <vector>

#include "resources/sound_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int64_t need = DecodedSoundSize(data, size);
  if (need < 0 || need > (16 << 20)) {
    std::vector<uint8_t> out(64);
    DecodeSound(data, size, out.data(), out.size());
    return 0;
  }
  std::vector<uint8_t> out(static_cast<size_t>(need));
  if (DecodeSound(data, size, out.data(), out.size()) != need) __builtin_trap();
  if (need > 0) {
    std::vector<uint8_t> small(static_cast<size_t>(need) - 1, 0xA5);
    if (DecodeSound(data, size, small.data(), small.size()) != -1) __builtin_trap();
    for (uint8_t b : small)
      if (b != 0xA5) __builtin_trap();
  }
  return 0;
}
