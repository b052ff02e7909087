// Fuzz target: hostile delta records unpacked and applied alone, into a picture whose size the
// input chooses.
//
// Input: a byte for the picture's width and one for its height (each 1 to 256), a switch byte
// (bit 0: the record is packed and is unpacked first), then the record.
#include <cstdint>
#include <vector>

#include "formats/delta_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  size_t pixels = size_t{data[0] + 1u} * (data[1] + 1u);
  bool packed = data[2] & 1;
  const uint8_t* record = data + 3;
  size_t recordSize = size - 3;
  std::vector<uint16_t> picture(pixels, 0x5555);
  uint16_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = uint16_t(i * 257);
  std::vector<uint8_t> unpacked;
  if (packed) {
    // As the stream's reader does: no more than a picture of this size could need.
    StreamHead head;
    head.width = uint16_t(data[0] + 1u);
    head.height = uint16_t(data[1] + 1u);
    // The one-pass reader must answer as the two passes do, and on Ok leave the same pixels.
    std::vector<uint16_t> direct(pixels, 0x5555);
    std::vector<uint8_t> scratch;
    StreamCheck once = ApplyPackedDeltaRecord(record, recordSize, UnpackLimit(head), direct.data(),
                                              pixels, table, scratch);
    unpacked.resize(UnpackLimit(head));
    StreamCheck check;
    int64_t n = UnpackDeltaRecord(record, recordSize, unpacked.data(), unpacked.size(), &check);
    if (n >= 0) check = ApplyDeltaRecord(unpacked.data(), size_t(n), picture.data(), pixels, table);
    if (once != check || (check == StreamCheck::Ok && direct != picture)) __builtin_trap();
    return 0;
  }
  ApplyDeltaRecord(record, recordSize, picture.data(), pixels, table);
  return 0;
}
