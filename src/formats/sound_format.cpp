// Packed sounds and samples: header layouts and their consistency checks.
#include "formats/sound_format.h"

#include <algorithm>

namespace {

// Little-endian: bytes 01 02 03 04 read as 0x04030201. The top byte is widened to uint32_t before
// the shift by 24, so a byte of 0x80 or more does not shift into an int's sign bit.
uint32_t Get32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The result is signed, so bytes FF FF read as -1.
int16_t Get16(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}
void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
// Shifting the value as uint16_t takes the high byte of its two's-complement form: -2 is written
// FE FF.
void Put16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

bool IsAdpcm(uint32_t method) {
  return method == kAdpcmMono || method == kAdpcmStereo;
}
bool IsGsm(uint32_t method) {
  return method == kGsm8 || method == kGsm16;
}

}  // namespace

// Needs kCodecHeaderSize bytes at b. Bytes 19, 22 and 23 are not read.
CodecHeader ReadCodecHeader(const uint8_t* b) {
  CodecHeader h;
  h.method = Get32(b);
  h.compressedSize = Get32(b + 4);
  h.decodedSize = Get32(b + 8);
  h.loopStart = Get32(b + 12);
  h.predictedLeft = Get16(b + 16);
  h.stepIndex = b[18];
  h.predictedRight = Get16(b + 20);
  return h;
}

void WriteCodecHeader(const CodecHeader& h, uint8_t* b) {
  // The whole header is zeroed first, so bytes 19, 22 and 23, which no field covers, are written
  // as 0.
  for (uint32_t i = 0; i < kCodecHeaderSize; ++i) b[i] = 0;
  Put32(b, h.method);
  Put32(b + 4, h.compressedSize);
  Put32(b + 8, h.decodedSize);
  Put32(b + 12, h.loopStart);
  Put16(b + 16, h.predictedLeft);
  b[18] = h.stepIndex;
  Put16(b + 20, h.predictedRight);
}

SampleHeader ReadSampleHeader(const uint8_t* b) {
  return {Get32(b), Get32(b + 4), Get32(b + 8)};
}

void WriteSampleHeader(const SampleHeader& h, uint8_t* b) {
  Put32(b, h.length);
  Put32(b + 4, h.loopStart);
  Put32(b + 8, h.loopLength);
}

uint32_t PackedDataOffset(uint32_t method) {
  // Only stereo ADPCM gets 24. Every other value, GSM and unknown methods included, gets 24 + 12 =
  // 36.
  return method == kAdpcmStereo ? kCodecHeaderSize : kCodecHeaderSize + kSampleHeaderSize;
}

uint32_t AdpcmWordBytes(uint32_t method) {
  // Any method other than stereo ADPCM, even a non-ADPCM one, gets 4.
  return method == kAdpcmStereo ? 8 : 4;
}

const char* SoundCheckText(SoundCheck check) {
  switch (check) {
    case SoundCheck::Ok:
      return "ok";
    case SoundCheck::ShortHeader:
      return "shorter than its headers";
    case SoundCheck::UnknownMethod:
      return "unknown method";
    case SoundCheck::DataMissing:
      return "compressed size runs past the end of the data";
    case SoundCheck::SizeMismatch:
      return "decoded size does not match the compressed size";
    case SoundCheck::LoopOutside:
      return "loop start outside the compressed data";
    case SoundCheck::BadStepIndex:
      return "step index above 88";
    case SoundCheck::SampleMismatch:
      return "sample header lies outside the decoded data";
    case SoundCheck::OutputTooSmall:
      return "output buffer too small";
  }
  // Reached only for a value outside the enumerators.
  return "?";
}

// The decoders jump back exactly when the position equals the compressed size, and produce four
// output bytes per compressed byte; anything else would read past the data or never loop.
SoundCheck CheckAdpcmHeader(const CodecHeader& h, uint64_t dataBytes) {
  if (!IsAdpcm(h.method)) return SoundCheck::UnknownMethod;
  uint32_t word = AdpcmWordBytes(h.method);
  if (h.compressedSize > dataBytes) return SoundCheck::DataMissing;
  // For mono ADPCM with compressedSize 400, decodedSize must be exactly 1600. The product is taken
  // in 64 bits so that it cannot wrap: 0x40000001 * 4 would come to 4 in 32 bits. A compressed
  // size of 0 fails here.
  if (h.compressedSize == 0 || h.compressedSize % word != 0 ||
      static_cast<uint64_t>(h.compressedSize) * 4 != h.decodedSize)
    return SoundCheck::SizeMismatch;
  // The loop start must fall on a word boundary strictly inside the data. For 400 mono bytes that
  // means 0, 4, ..., 396.
  if (h.loopStart % word != 0 || h.loopStart >= h.compressedSize) return SoundCheck::LoopOutside;
  // Indexes 0..88 are the 89 entries of kStepTable.
  if (h.stepIndex > kMaxStepIndex) return SoundCheck::BadStepIndex;
  return SoundCheck::Ok;
}

SoundCheck CheckSampleHeader(const SampleHeader& s, uint64_t pcmBytes) {
  // The sum is taken in 64 bits: loopStart 8 plus loopLength 0xFFFFFFFC would otherwise wrap to 4
  // and pass. With a loop length of 0, a loop start equal to the length is accepted.
  if (s.length > pcmBytes || s.loopStart > s.length ||
      static_cast<uint64_t>(s.loopStart) + s.loopLength > s.length)
    return SoundCheck::SampleMismatch;
  return SoundCheck::Ok;
}

SoundCheck CheckPackedSound(const uint8_t* sound, size_t size, uint32_t& decodedBytes) {
  // Cleared first, so a failure before the sizes are known reports 0. A failed sample check keeps
  // the decoded size it found.
  decodedBytes = 0;
  if (size < kCodecHeaderSize) return SoundCheck::ShortHeader;
  CodecHeader h = ReadCodecHeader(sound);
  if (!IsAdpcm(h.method) && !IsGsm(h.method)) return SoundCheck::UnknownMethod;
  uint32_t offset = PackedDataOffset(h.method);
  // A non-stereo sound of 24 to 35 bytes holds its codec header but not its sample header.
  if (size < offset) return SoundCheck::ShortHeader;
  uint64_t data = size - offset;
  if (IsAdpcm(h.method)) {
    SoundCheck c = CheckAdpcmHeader(h, data);
    if (c != SoundCheck::Ok) return c;
    decodedBytes = h.decodedSize;
  } else {
    // Only the compressed size is checked for GSM. Its decodedSize and loopStart fields are not
    // used.
    if (h.compressedSize > data) return SoundCheck::DataMissing;
    uint32_t perSample = h.method == kGsm16 ? 2 : 1;
    // A partial block decodes to nothing. For example, 130 bytes of kGsm16 give 2 blocks * 320
    // samples * 2 bytes = 1280, and 100 bytes of kGsm8 give 1 * 320 * 1 = 320.
    decodedBytes = h.compressedSize / kGsmBlockBytes * kGsmBlockSamples * perSample;
  }
  if (h.method == kAdpcmStereo) return SoundCheck::Ok;  // no sample header
  // The sample header sits right after the codec header, at byte 24. Its length and loop are
  // measured against the PCM bytes found above.
  return CheckSampleHeader(ReadSampleHeader(sound + kCodecHeaderSize), decodedBytes);
}

// Indexed by the step index. DecodeNibble clamps that index to 0..88, so each lookup stays inside
// these 89 entries.
const int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the nibble's low three bits only, so the sign bit 8 never changes the index step.
const int8_t kIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// The difference adds step/8, then step, step/2 and step/4 for bits 4, 2 and 1, and is negated by
// bit 8. At index 0 (step 7), nibble 5 gives 0 + 7 + 1 = 8, so p rises by 8 and the index moves by
// kIndexAdjust[5] to 4.
int32_t DecodeNibble(uint32_t n, int32_t& p, int32_t& i) {
  int32_t step = kStepTable[i];
  int32_t diff = step >> 3;
  if (n & 4) diff += step;
  if (n & 2) diff += step >> 1;
  if (n & 1) diff += step >> 2;
  if (n & 8) diff = -diff;
  p += diff;
  // p is held to the 16-bit sample range, so the next nibble starts from a value a sample can
  // hold.
  if (p > 32767) p = 32767;
  if (p < -32768) p = -32768;
  // The clamp keeps i within 0..88, so the next call's kStepTable[i] stays in bounds.
  i = std::clamp<int32_t>(i + kIndexAdjust[n & 7], 0, kMaxStepIndex);
  return p;
}
