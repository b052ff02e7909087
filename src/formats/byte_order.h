// Little-endian numbers in the game's files: read from bytes, appended to a byte vector.
#pragma once

#include <cstdint>
#include <vector>

inline uint32_t ReadLe16(const uint8_t* p) {
  return uint32_t(p[0] | p[1] << 8);
}
inline uint32_t ReadLe32(const uint8_t* p) {
  return ReadLe16(p) | ReadLe16(p + 2) << 16;
}
inline void AppendLe16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v & 255));
  out.push_back(uint8_t((v >> 8) & 255));
}
inline void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  AppendLe16(out, v & 0xFFFF);
  AppendLe16(out, v >> 16);
}
