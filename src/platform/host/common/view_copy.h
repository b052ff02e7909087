// The picture a backend last presented, kept row by row, so that presenting an unchanged picture
// costs one comparison and a changed one only the rows that changed. Its checksum is taken of
// the 16-bit pixels themselves: XXH64 of each row, then XXH64 of the 480 row values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/host/host.h"

namespace host {

// XXH64 of `size` bytes with seed 0.
uint64_t Xxh64(const void* data, size_t size);

// XXH64 (seed 0) of `count` rows of `size` bytes each, into hashes[0 .. count - 1].
void HashRows(const uint8_t* const* rows, int count, size_t size, uint64_t* hashes);

// The checksum of a 640x480 view of 16-bit pixels (pitch in pixels): the low 32 bits of XXH64
// over the 480 row values, each the XXH64 of the row's 1280 bytes, all little-endian.
uint32_t ViewChecksum(const uint16_t* pixels, int pitchPixels);

class ViewCopy {
 public:
  ViewCopy();
  // Takes the view in; answers the number of rows that differed from the kept copy (all of
  // them after Forget). The checksum follows, rehashing only those rows.
  int Take(const uint16_t* pixels, int pitchPixels);
  // The next Take counts every row as changed (the screen under the copy was lost).
  void Forget() { valid_ = false; }
  uint32_t Checksum() const { return checksum_; }
  const uint16_t* Pixels() const { return pixels_.data(); }
  uint16_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * kViewWidth + x]; }
  // The band of rows the last Take changed: [firstChanged, lastChanged), empty when none did.
  int FirstChanged() const { return first_; }
  int LastChanged() const { return last_; }

 private:
  std::vector<uint16_t> pixels_;
  std::vector<uint64_t> rowHash_;
  uint32_t checksum_ = 0;
  int first_ = 0, last_ = 0;
  bool valid_ = false;
};

}  // namespace host
