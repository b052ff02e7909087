// The kept picture of a backend and its checksum.
#include "platform/host/common/view_copy.h"

#include <cstring>

namespace host {

namespace {

constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full,
                   kP3 = 0x165667B19E3779F9ull, kP4 = 0x85EBCA77C2B2AE63ull,
                   kP5 = 0x27D4EB2F165667C5ull;

inline uint64_t Rotl(uint64_t v, int r) {
  return (v << r) | (v >> (64 - r));
}
inline uint64_t Read64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;  // the machines this runs on are little-endian
}
inline uint32_t Read32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
inline uint64_t Round(uint64_t acc, uint64_t input) {
  return Rotl(acc + input * kP2, 31) * kP1;
}
inline uint64_t Merge(uint64_t acc, uint64_t v) {
  return (acc ^ Round(0, v)) * kP1 + kP4;
}

}  // namespace

uint64_t Xxh64(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  const uint8_t* end = p + size;
  uint64_t h;
  if (size >= 32) {
    uint64_t v1 = kP1 + kP2, v2 = kP2, v3 = 0, v4 = 0 - kP1;
    for (; p + 32 <= end; p += 32) {
      v1 = Round(v1, Read64(p));
      v2 = Round(v2, Read64(p + 8));
      v3 = Round(v3, Read64(p + 16));
      v4 = Round(v4, Read64(p + 24));
    }
    h = Rotl(v1, 1) + Rotl(v2, 7) + Rotl(v3, 12) + Rotl(v4, 18);
    h = Merge(Merge(Merge(Merge(h, v1), v2), v3), v4);
  } else {
    h = kP5;
  }
  h += size;
  for (; p + 8 <= end; p += 8) h = Rotl(h ^ Round(0, Read64(p)), 27) * kP1 + kP4;
  if (p + 4 <= end) {
    h = Rotl(h ^ (Read32(p) * kP1), 23) * kP2 + kP3;
    p += 4;
  }
  for (; p < end; ++p) h = Rotl(h ^ (*p * kP5), 11) * kP1;
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

uint32_t ViewChecksum(const uint16_t* pixels, int pitchPixels) {
  uint64_t rows[kViewHeight];
  for (int y = 0; y < kViewHeight; ++y)
    rows[y] = Xxh64(pixels + static_cast<ptrdiff_t>(y) * pitchPixels, kViewWidth * 2);
  return static_cast<uint32_t>(Xxh64(rows, sizeof rows));
}

ViewCopy::ViewCopy()
    : pixels_(static_cast<size_t>(kViewWidth) * kViewHeight), rowHash_(kViewHeight) {}

int ViewCopy::Take(const uint16_t* pixels, int pitchPixels) {
  constexpr size_t kRowBytes = kViewWidth * 2;
  int changed = 0;
  first_ = kViewHeight;
  last_ = 0;
  for (int y = 0; y < kViewHeight; ++y) {
    const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchPixels;
    uint16_t* kept = &pixels_[static_cast<size_t>(y) * kViewWidth];
    if (valid_ && std::memcmp(kept, row, kRowBytes) == 0) continue;
    std::memcpy(kept, row, kRowBytes);
    rowHash_[y] = Xxh64(kept, kRowBytes);
    ++changed;
    if (y < first_) first_ = y;
    last_ = y + 1;
  }
  if (changed == 0) first_ = last_ = 0;
  if (changed || !valid_)
    checksum_ = static_cast<uint32_t>(Xxh64(rowHash_.data(), kViewHeight * 8));
  valid_ = true;
  return changed;
}

}  // namespace host
