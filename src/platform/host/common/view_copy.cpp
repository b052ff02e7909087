// The kept picture of a backend and its checksum.
#include "platform/host/common/view_copy.h"

#include <cstring>

namespace host {

namespace {

// Every hashing step below multiplies by these five 64-bit constants, and the scalar and vector
// paths use them the same way.
constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full,
                   kP3 = 0x165667B19E3779F9ull, kP4 = 0x85EBCA77C2B2AE63ull,
                   kP5 = 0x27D4EB2F165667C5ull;

// Every call here passes r between 1 and 31, so the right shift by 64 - r always stays below 64.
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
// One lane step: the lane takes in eight input bytes, then is rotated and multiplied. Xxh64 and
// the end of FinishXxh64 both use it.
inline uint64_t Round(uint64_t acc, uint64_t input) {
  return Rotl(acc + input * kP2, 31) * kP1;
}
inline uint64_t Merge(uint64_t acc, uint64_t v) {
  return (acc ^ Round(0, v)) * kP1 + kP4;
}

// XXH64's end: the four lanes after the whole 32-byte stripes (unused below 32 bytes), the
// bytes after them, and the total size.
uint64_t FinishXxh64(const uint64_t lanes[4], const uint8_t* p, size_t size) {
  // Only the bytes after the last whole stripe remain. For a 1280-byte row or the 3840-byte list
  // of row values, size % 32 is 0, so all three tail loops are skipped. For 45 bytes, 13 are left:
  // one 8-byte step, one 4-byte step and one single byte.
  const uint8_t* end = p + size % 32;
  uint64_t h;
  if (size >= 32) {
    h = Rotl(lanes[0], 1) + Rotl(lanes[1], 7) + Rotl(lanes[2], 12) + Rotl(lanes[3], 18);
    h = Merge(Merge(Merge(Merge(h, lanes[0]), lanes[1]), lanes[2]), lanes[3]);
  } else {
    h = kP5;
  }
  // The total length goes in here. Two inputs that differ only in trailing zero bytes therefore
  // still hash differently.
  h += size;
  for (; p + 8 <= end; p += 8) h = Rotl(h ^ Round(0, Read64(p)), 27) * kP1 + kP4;
  if (p + 4 <= end) {
    h = Rotl(h ^ (Read32(p) * kP1), 23) * kP2 + kP3;
    p += 4;
  }
  for (; p < end; ++p) h = Rotl(h ^ (*p * kP5), 11) * kP1;
  // The final xor-shift-multiply rounds spread every input bit over the whole result.
  h ^= h >> 33;
  h *= kP2;
  h ^= h >> 29;
  h *= kP3;
  h ^= h >> 32;
  return h;
}

// The rows of a view are hashed four at a time where the processor multiplies 64-bit lanes in
// vectors: each row's four lanes in one vector, four rows' chains side by side. The values are
// XXH64's, lane for lane; elsewhere the rows are hashed one by one.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
typedef uint64_t Lanes64 __attribute__((vector_size(32)));

// Both `target` and `always_inline` are given so this inlines into StripeRows4, which is compiled
// for the same features. Multiplying 64-bit lanes in a 256-bit vector needs AVX-512DQ with VL.
__attribute__((target("avx2,avx512f,avx512dq,avx512vl"), always_inline)) inline Lanes64 RoundLanes(
    Lanes64 v, const uint8_t* p) {
  Lanes64 in;
  std::memcpy(&in, p, sizeof in);
  Lanes64 t = v + in * kP2;
  // t << 31 | t >> 33 is Rotl(t, 31) applied to every lane at once, the same as Round.
  return ((t << 31) | (t >> 33)) * kP1;
}

__attribute__((target("avx2,avx512f,avx512dq,avx512vl"))) void StripeRows4(
    const uint8_t* const rows[4], size_t size, uint64_t lanes[4][4]) {
  const uint8_t *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
  // Each vector starts from the same four lane seeds as Xxh64, so lane k of row r ends equal to
  // the scalar lanes[k].
  Lanes64 v0{kP1 + kP2, kP2, 0, 0 - kP1}, v1 = v0, v2 = v0, v3 = v0;
  for (size_t at = 0; at + 32 <= size; at += 32) {
    v0 = RoundLanes(v0, r0 + at);
    v1 = RoundLanes(v1, r1 + at);
    v2 = RoundLanes(v2, r2 + at);
    v3 = RoundLanes(v3, r3 + at);
  }
  for (int k = 0; k < 4; ++k) {
    lanes[0][k] = v0[k];
    lanes[1][k] = v1[k];
    lanes[2][k] = v2[k];
    lanes[3][k] = v3[k];
  }
}

bool VectorRowsAvailable() {
  // The comma operator runs __builtin_cpu_init before the first feature query. The function-local
  // static makes the check run only once per process.
  static const bool available = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f")) &&
                                __builtin_cpu_supports("avx512dq") &&
                                __builtin_cpu_supports("avx512vl");
  return available;
}
#else
void StripeRows4(const uint8_t* const[4], size_t, uint64_t[4][4]) {}
bool VectorRowsAvailable() {
  return false;
}
#endif

}  // namespace

// Rows are taken in groups of four while the vector path is available, and the rest go one by one.
// With count 7, rows 0 to 3 are vectorised and rows 4 to 6 are scalar. With no vector support, all
// seven are scalar.
void HashRows(const uint8_t* const* rows, int count, size_t size, uint64_t* hashes) {
  int done = 0;
  if (VectorRowsAvailable())
    for (; done + 4 <= count; done += 4) {
      uint64_t lanes[4][4];
      StripeRows4(rows + done, size, lanes);
      for (int r = 0; r < 4; ++r)
        hashes[done + r] = FinishXxh64(lanes[r], rows[done + r] + size / 32 * 32, size);
    }
  for (; done < count; ++done) hashes[done] = Xxh64(rows[done], size);
}

uint64_t Xxh64(const void* data, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  uint64_t lanes[4] = {kP1 + kP2, kP2, 0, 0 - kP1};
  size_t striped = size / 32 * 32;
  for (size_t at = 0; at < striped; at += 32)
    for (int k = 0; k < 4; ++k) lanes[k] = Round(lanes[k], Read64(p + at + 8 * k));
  return FinishXxh64(lanes, p + striped, size);
}

uint32_t ViewChecksum(const uint16_t* pixels, int pitchPixels) {
  const uint8_t* rows[kViewHeight];
  for (int y = 0; y < kViewHeight; ++y)
    rows[y] = reinterpret_cast<const uint8_t*>(pixels + static_cast<ptrdiff_t>(y) * pitchPixels);
  uint64_t hashes[kViewHeight];
  HashRows(rows, kViewHeight, kViewWidth * 2, hashes);
  // The 480 row values are hashed as one 3840-byte block, so a change to any single row changes
  // the checksum.
  return static_cast<uint32_t>(Xxh64(hashes, sizeof hashes));
}

ViewCopy::ViewCopy()
    : pixels_(static_cast<size_t>(kViewWidth) * kViewHeight), rowHash_(kViewHeight) {}

int ViewCopy::Take(const uint16_t* pixels, int pitchPixels) {
  constexpr size_t kRowBytes = kViewWidth * 2;
  int changed = 0;
  const uint8_t* changedRows[kViewHeight];
  int changedAt[kViewHeight];
  first_ = kViewHeight;
  last_ = 0;
  // first_ starts at kViewHeight so that the first changed row sets it. For example, if rows 10
  // and 12 differ, the band becomes [10, 13) and only those two rows are rehashed.
  for (int y = 0; y < kViewHeight; ++y) {
    const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchPixels;
    uint16_t* kept = &pixels_[static_cast<size_t>(y) * kViewWidth];
    if (valid_ && std::memcmp(kept, row, kRowBytes) == 0) continue;
    std::memcpy(kept, row, kRowBytes);
    // The kept copy is hashed, not the caller's pixels, so the checksum always describes what
    // Pixels() returns.
    changedRows[changed] = reinterpret_cast<const uint8_t*>(kept);
    changedAt[changed] = y;
    ++changed;
    if (y < first_) first_ = y;
    last_ = y + 1;
  }
  uint64_t hashes[kViewHeight];
  HashRows(changedRows, changed, kRowBytes, hashes);
  for (int i = 0; i < changed; ++i) rowHash_[changedAt[i]] = hashes[i];
  // With no changed rows, first_ would still hold kViewHeight; this resets the band to the empty
  // [0, 0).
  if (changed == 0) first_ = last_ = 0;
  if (changed || !valid_)
    checksum_ = static_cast<uint32_t>(Xxh64(rowHash_.data(), kViewHeight * 8));
  valid_ = true;
  return changed;
}

}  // namespace host
