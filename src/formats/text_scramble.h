// Scrambled text members: the one key the game and the tools share, and both directions.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t kTextScrambleKey = 0x47;

// Stored byte s of plain byte p: s = ~p + K, so that unscrambling is p = ~(s - K).
inline uint8_t ScrambleByte(uint8_t p) { return static_cast<uint8_t>(~p + kTextScrambleKey); }
inline uint8_t DescrambleByte(uint8_t s) { return static_cast<uint8_t>(~(s - kTextScrambleKey)); }

inline void ScrambleBytes(uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) bytes[i] = ScrambleByte(bytes[i]);
}
inline void DescrambleBytes(uint8_t* bytes, size_t length) {
  for (size_t i = 0; i < length; ++i) bytes[i] = DescrambleByte(bytes[i]);
}
