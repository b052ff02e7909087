// The options record: 38 bytes, little-endian, stored whole as the registry value "Config".
#pragma once

#include <cstddef>
#include <cstdint>

struct Config {
  uint16_t soundAvailable;  // 0: set at every start from the sound device
  uint16_t TalkOnOff;       // 2
  uint16_t DialogOnOff;     // 4
  uint16_t WalkSpeed;       // 6
  uint16_t BulletOnOff;     // 8
  uint16_t MusicVol;        // 10
  uint16_t SFXVol;          // 12
  uint16_t TalkVol;         // 14
  uint16_t RevStereoOnOff;  // 16
  uint16_t introPending;    // 18: the main menu clears it after the intro
  uint16_t SurroundOnOff;   // 20
  uint16_t MusDownOnOff;    // 22
  char mediaRoot[14];       // 24: zero-terminated path prefix
};

constexpr size_t kConfigSize = 38;

void EncodeConfig(const Config& c, uint8_t out[kConfigSize]);
Config DecodeConfig(const uint8_t in[kConfigSize]);
