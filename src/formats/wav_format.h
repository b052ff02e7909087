// WAVE files of 8- or 16-bit PCM: the reader that the content tool takes sounds from, and the
// writer of decoded sounds and of the headless backend's recordings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WavData {
  uint32_t rate = 0;
  uint32_t channels = 0;
  std::vector<int16_t> samples;  // interleaved; 8-bit input is widened
};

// Reads a whole file's bytes; false with a one-line reason on anything it cannot take.
bool ReadWav(const uint8_t* bytes, size_t size, WavData& out, std::string& error);
std::vector<uint8_t> WriteWav(const WavData& wav);
// The 44-byte header of a 16-bit PCM file holding dataBytes of samples.
void WriteWavHeader(uint32_t rate, uint32_t channels, uint32_t dataBytes, uint8_t* header);
