// Test signals for the sound tests: sines, packed-sound headers, decoded PCM and its SNR.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/sound_format.h"

// frames of a sine at `hz` (interleaved copies with a phase shift per channel).
inline std::vector<int16_t> Sine(size_t frames, double hz, double rate, double amplitude,
                                 int channels = 1) {
  std::vector<int16_t> out(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      out[i * channels + c] =
          static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate + c)));
  return out;
}

inline std::vector<int16_t> Pcm16(const uint8_t* p, size_t bytes) {
  std::vector<int16_t> out(bytes / 2);
  std::memcpy(out.data(), p, out.size() * 2);
  return out;
}

// Signal-to-noise ratio of `got` against `want`, in dB, over the common length.
inline double SnrDb(const std::vector<int16_t>& want, const std::vector<int16_t>& got) {
  double signal = 0, noise = 0;
  for (size_t i = 0; i < want.size() && i < got.size(); ++i) {
    signal += double(want[i]) * want[i];
    noise += (double(want[i]) - got[i]) * (double(want[i]) - got[i]);
  }
  return 10 * std::log10(signal / (noise > 0 ? noise : 1e-9));
}

// A packed ADPCM sound with the given header fields around raw compressed words.
inline std::vector<uint8_t> PackedAdpcm(uint32_t method, const std::vector<uint8_t>& data,
                                        uint32_t loopStart = 0, int16_t predicted = 0,
                                        uint8_t index = 0, SampleHeader sample = {}) {
  CodecHeader h;
  h.method = method;
  h.compressedSize = static_cast<uint32_t>(data.size());
  h.decodedSize = h.compressedSize * 4;
  h.loopStart = loopStart;
  h.predictedLeft = h.predictedRight = predicted;
  h.stepIndex = index;
  std::vector<uint8_t> out(PackedDataOffset(method));
  WriteCodecHeader(h, out.data());
  if (method != kAdpcmStereo) {
    if (sample.length == 0) sample.length = h.decodedSize;
    WriteSampleHeader(sample, &out[kCodecHeaderSize]);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
