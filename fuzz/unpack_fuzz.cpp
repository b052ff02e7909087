// Fuzz target: UnpackPicture8 on hostile packed bytes, into blocks of exactly the size the head
// asks for, one byte less, and a fixed 64 KiB. It agrees with the checker, refuses what does
// not fit, and gives only even pixel bytes; ASan sees any write past a block.
#include <cstdint>
#include <memory>

#include "formats/picture_format.h"

namespace {

constexpr size_t kFixed = 65536;
constexpr uint64_t kLargest = uint64_t{1} << 20;  // larger heads are tried in the fixed block only

PictureCheck Unpack(const uint8_t* data, size_t size, size_t capacity) {
  std::unique_ptr<uint8_t[]> block(new uint8_t[capacity]);
  auto* target = reinterpret_cast<Picture8*>(block.get());
  PictureCheck check = UnpackPicture8(data, size, target, capacity);
  if (check == PictureCheck::Ok) {
    for (size_t i = kPicture8Head; i < capacity; ++i)
      if (block[i] & 1) __builtin_trap();
  }
  return check;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PictureCheck check = CheckPackedPicture8(data, size);
  bool headGood = check != PictureCheck::ShortHead && check != PictureCheck::ZeroSize;
  uint64_t need = size >= 4 ? Picture8Bytes(PictureWidth(data), PictureHeight(data)) : 0;
  if (need != 0 && need <= kLargest) {
    if (Unpack(data, size, static_cast<size_t>(need)) != check) __builtin_trap();
    PictureCheck tight = Unpack(data, size, static_cast<size_t>(need - 1));
    if (tight != (headGood ? PictureCheck::TargetTooSmall : check)) __builtin_trap();
  }
  PictureCheck fixed = Unpack(data, size, kFixed);
  if (fixed != (headGood && need > kFixed ? PictureCheck::TargetTooSmall : check)) __builtin_trap();
  return 0;
}
