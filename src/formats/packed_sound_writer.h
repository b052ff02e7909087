// The writer of packed sounds and plain samples: IMA ADPCM mono and stereo, GSM 06.10 in the
// WAVE 0x0031 packing, and 16-bit samples behind a sample header.
#pragma once

#include <cstdint>
#include <vector>

constexpr uint32_t kNoLoop = UINT32_MAX;

// pcm: interleaved 16-bit samples (frames of two for stereo ADPCM). loopStart: the frame where a
// loop resumes, or kNoLoop; ADPCM loops start on a multiple of 8 frames.
std::vector<uint8_t> EncodeAdpcmMono(const std::vector<int16_t>& pcm, uint32_t loopStart);
std::vector<uint8_t> EncodeAdpcmStereo(const std::vector<int16_t>& pcm, uint32_t loopStart);
std::vector<uint8_t> EncodeGsm16(const std::vector<int16_t>& pcm, uint32_t loopStart);
// A plain sample: the 12-byte sample header and the PCM.
std::vector<uint8_t> EncodePlainSample(const std::vector<int16_t>& pcm, uint32_t loopStart);
