// Packed sounds and samples: the 24-byte codec header, the 12-byte sample header, and the
// checks that tie a header to the data behind it.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t kCodecHeaderSize = 24;
constexpr uint32_t kSampleHeaderSize = 12;
constexpr uint32_t kAdpcmMono = 50, kAdpcmStereo = 51, kGsm8 = 52, kGsm16 = 53;
constexpr uint32_t kGsmBlockBytes = 65;     // two full-rate frames in the WAVE 0x0031 packing
constexpr uint32_t kGsmBlockSamples = 320;  // 160 per frame
constexpr int kMaxStepIndex = 88;

struct CodecHeader {
  uint32_t method = 0;
  uint32_t compressedSize = 0;  // also the end point where a looped stream jumps back
  uint32_t decodedSize = 0;     // ADPCM: the bytes to produce
  uint32_t loopStart = 0;       // ADPCM: offset in the compressed data where a loop resumes
  int16_t predictedLeft = 0;    // mono, or the left channel
  uint8_t stepIndex = 0;        // both channels
  int16_t predictedRight = 0;
};

struct SampleHeader {
  uint32_t length = 0;  // PCM bytes
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;  // 0: the sample does not loop
};

CodecHeader ReadCodecHeader(const uint8_t* bytes);  // kCodecHeaderSize bytes
void WriteCodecHeader(const CodecHeader& h, uint8_t* bytes);
SampleHeader ReadSampleHeader(const uint8_t* bytes);  // kSampleHeaderSize bytes
void WriteSampleHeader(const SampleHeader& h, uint8_t* bytes);

// Where the compressed data start: after the codec header, and after the sample header too for
// every method but stereo ADPCM.
uint32_t PackedDataOffset(uint32_t method);
// Bytes of compressed data one ADPCM step reads: 4 mono, 8 stereo.
uint32_t AdpcmWordBytes(uint32_t method);

// What a header says that does not fit its data.
enum class SoundCheck {
  Ok,
  ShortHeader,
  UnknownMethod,
  DataMissing,     // the compressed size runs past the end of the data
  SizeMismatch,    // decoded size is not four times the compressed size, or is misaligned
  LoopOutside,     // the ADPCM loop start is misaligned or not inside the data
  BadStepIndex,    // above 88
  SampleMismatch,  // the sample header's length or loop lies outside the decoded PCM
  OutputTooSmall,
};
const char* SoundCheckText(SoundCheck check);

// Checks a whole packed sound held in memory against itself; decodedBytes receives the PCM
// bytes it decodes to (the sample header not counted).
SoundCheck CheckPackedSound(const uint8_t* sound, size_t size, uint32_t& decodedBytes);
// The ADPCM part of the checks, for a codec header whose data are dataBytes long.
SoundCheck CheckAdpcmHeader(const CodecHeader& h, uint64_t dataBytes);
// A sample header against the PCM bytes behind it.
SoundCheck CheckSampleHeader(const SampleHeader& s, uint64_t pcmBytes);

// The IMA ADPCM coding step that decoder and encoder share: one nibble for a channel updates the
// predicted sample and the step index, so that an encoder running it stays in step with every
// decoder.
int32_t DecodeNibble(uint32_t nibble, int32_t& predicted, int32_t& index);
extern const int16_t kStepTable[89];
extern const int8_t kIndexAdjust[8];
