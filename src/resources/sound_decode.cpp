// Packed sound decoding: IMA ADPCM nibbles with a saved loop state, and GSM blocks via libgsm.
#include "resources/sound_decode.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <gsm.h>
}

namespace {

// Reads four bytes as a little-endian 32-bit value. The top byte is widened to uint32_t first, so
// a byte of 128 or more shifted by 24 stays unsigned.
uint32_t Word(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Stores the low 16 bits of v, low byte first. Both ADPCM decoders write every sample this way.
void Put16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Keeps a step index within 0..kMaxStepIndex; for example, -3 becomes 0. The decoders apply it
// once on entry, because a header or a resumed state may hold any value.
int32_t ClampIndex(int32_t i) {
  return i < 0 ? 0 : i > kMaxStepIndex ? kMaxStepIndex : i;
}

// Room for one more step of `in` input and `out` output bytes.
bool Fits(const DecoderState& s, uint32_t in, uint32_t out) {
  // The input pointer must lie inside the piece with at least `in` bytes left, and the output must
  // have at least `out` bytes left. A step that would cross either end is not started, and the
  // decoder returns false with its state as it was before that step.
  return s.input >= s.inputStart && s.input <= s.inputEnd &&
         static_cast<size_t>(s.inputEnd - s.input) >= in && s.output <= s.outputEnd &&
         static_cast<size_t>(s.outputEnd - s.output) >= out;
}

// After a step: at the end of the data the loop-start state comes back and, when looping, the
// input continues at the loop start.
void AfterStep(DecoderState& s, uint32_t wordBytes, bool looping) {
  s.position += wordBytes;
  if (s.position != s.header.compressedSize) return;
  s.predictedLeft = s.savedLeft;
  s.predictedRight = s.savedRight;
  s.indexLeft = s.savedIndexLeft;
  s.indexRight = s.savedIndexRight;
  // Example: with compressedSize 1000 and loopStart 200, when position reaches 1000, back is 800
  // and position becomes 200. When looping, the input also moves 800 bytes back to the word at the
  // loop start.
  uint32_t back = s.position - s.header.loopStart;
  s.position = s.header.loopStart;
  if (looping) s.input -= back;
}

// Runs before every step, so it captures the state that is about to decode the word at loopStart.
// AfterStep restores this state when the data wraps, so the predictor carries on as it was at the
// loop start.
void SaveAtLoopStart(DecoderState& s) {
  if (s.position != s.header.loopStart) return;
  s.savedLeft = s.predictedLeft;
  s.savedRight = s.predictedRight;
  s.savedIndexLeft = s.indexLeft;
  s.savedIndexRight = s.indexRight;
}

uint32_t DecodeGsm(const uint8_t* data, uint32_t size, uint8_t* out, size_t outCapacity,
                   bool sixteen) {
  // A fresh libgsm decoder is made for each call and destroyed at the end. WAV49 mode makes it
  // read the 65-byte blocks, each holding two frames.
  gsm g = gsm_create();
  if (!g) return 0;
  int one = 1;
  gsm_option(g, GSM_OPT_WAV49, &one);
  // Only whole blocks are decoded, and a trailing partial block is dropped. Each block gives
  // kGsmBlockSamples samples of one or two bytes. If they would not all fit, nothing is decoded
  // and 0 comes back.
  uint32_t blocks = size > 64 ? size / kGsmBlockBytes : 0;
  uint32_t perSample = sixteen ? 2 : 1;
  if (static_cast<uint64_t>(blocks) * kGsmBlockSamples * perSample > outCapacity) blocks = 0;
  uint8_t* to = out;
  for (uint32_t b = 0; b < blocks; ++b) {
    gsm_byte block[kGsmBlockBytes];
    std::memcpy(block, data + static_cast<size_t>(b) * kGsmBlockBytes, kGsmBlockBytes);
    gsm_signal pcm[kGsmBlockSamples];
    // The first frame fills 32.5 bytes, the second the rest: libgsm reads 33, then 32 more.
    if (gsm_decode(g, block, pcm) < 0) std::fill(pcm, pcm + 160, 0);
    // A frame that libgsm rejects becomes 160 silent samples, and the rest of the block is still
    // decoded.
    if (gsm_decode(g, block + 33, pcm + 160) < 0) std::fill(pcm + 160, pcm + 320, 0);
    // In 8-bit output each sample keeps its high byte with the sign moved to unsigned: 0 gives 128
    // and -256 gives 127. In 16-bit output the whole sample is kept, low byte first.
    for (gsm_signal v : pcm) {
      if (sixteen) {
        Put16(to, v);
        to += 2;
      } else {
        *to++ = static_cast<uint8_t>(((v >> 8) & 0xFF) - 128);
      }
    }
  }
  gsm_destroy(g);
  // The bytes written are blocks × kGsmBlockSamples × 1 or 2.
  return static_cast<uint32_t>(to - out);
}

}  // namespace

// Sets the bounds that Fits checks and the remaining count. Position and the predictor state are
// left alone, so decoding continues across pieces.
void SetDecoderPiece(DecoderState& s, const uint8_t* in, size_t inBytes, uint8_t* out,
                     size_t outBytes, uint32_t count) {
  s.input = s.inputStart = in;
  s.inputEnd = in + inBytes;
  s.output = out;
  s.outputEnd = out + outBytes;
  s.remaining = count;
}

// The header's predictor and step index are used only at position 0; a later piece goes on from
// the state the previous one left. Each 4-byte word holds eight nibbles, low nibble first, and
// gives eight 16-bit samples (16 output bytes).
bool DecodeAdpcmMono(DecoderState& s, bool looping) {
  if (s.position == 0) {
    s.predictedLeft = s.header.predictedLeft;
    s.indexLeft = s.header.stepIndex;
  }
  s.indexLeft = ClampIndex(s.indexLeft);
  while (s.remaining >= 16) {
    SaveAtLoopStart(s);
    if (!Fits(s, 4, 16)) return false;
    uint32_t word = Word(s.input);
    s.input += 4;
    for (int k = 0; k < 8; ++k, word >>= 4) {
      Put16(s.output, DecodeNibble(word & 15, s.predictedLeft, s.indexLeft));
      s.output += 2;
    }
    s.remaining -= 16;
    AfterStep(s, 4, looping);
  }
  // True only when remaining reached exactly 0. A count that is not a multiple of 16 leaves a
  // remainder and gives false.
  return s.remaining == 0;
}

// Both channels start from the header's single step index. Each step reads four bytes for the left
// channel, then four for the right. It writes eight interleaved left/right frames of 4 bytes each,
// 32 bytes in all.
bool DecodeAdpcmStereo(DecoderState& s, bool looping) {
  if (s.position == 0) {
    s.predictedLeft = s.header.predictedLeft;
    s.predictedRight = s.header.predictedRight;
    s.indexLeft = s.indexRight = s.header.stepIndex;
  }
  s.indexLeft = ClampIndex(s.indexLeft);
  s.indexRight = ClampIndex(s.indexRight);
  while (s.remaining >= 32) {
    SaveAtLoopStart(s);
    if (!Fits(s, 8, 32)) return false;
    uint32_t left = Word(s.input), right = Word(s.input + 4);
    s.input += 8;
    for (int k = 0; k < 8; ++k, left >>= 4, right >>= 4) {
      Put16(s.output, DecodeNibble(left & 15, s.predictedLeft, s.indexLeft));
      Put16(s.output + 2, DecodeNibble(right & 15, s.predictedRight, s.indexRight));
      s.output += 4;
    }
    s.remaining -= 32;
    AfterStep(s, 8, looping);
  }
  return s.remaining == 0;
}

uint32_t DecodeGsm8(const uint8_t* data, uint32_t size, uint8_t* out, size_t outCapacity) {
  return DecodeGsm(data, size, out, outCapacity, false);
}

uint32_t DecodeGsm16(const uint8_t* data, uint32_t size, uint8_t* out, size_t outCapacity) {
  return DecodeGsm(data, size, out, outCapacity, true);
}

// Stereo ADPCM output has no sample header, so only the other methods add kSampleHeaderSize to the
// decoded size. Gives -1 when CheckPackedSound refuses the sound.
int64_t DecodedSoundSize(const uint8_t* sound, size_t size) {
  uint32_t decoded = 0;
  if (CheckPackedSound(sound, size, decoded) != SoundCheck::Ok) return -1;
  uint32_t method = ReadCodecHeader(sound).method;
  return static_cast<int64_t>(decoded) + (method == kAdpcmStereo ? 0 : kSampleHeaderSize);
}

int64_t DecodeSound(const uint8_t* sound, size_t size, uint8_t* out, size_t outCapacity,
                    SoundCheck* check) {
  uint32_t decoded = 0;
  // All checks come first, so nothing is written unless the whole output fits. DecodedSoundSize
  // repeats the check and gives the size including any sample header.
  SoundCheck c = CheckPackedSound(sound, size, decoded);
  int64_t need = DecodedSoundSize(sound, size);
  if (c == SoundCheck::Ok && (need < 0 || static_cast<uint64_t>(need) > outCapacity))
    c = SoundCheck::OutputTooSmall;
  if (check) *check = c;
  if (c != SoundCheck::Ok) return -1;
  DecoderState s;
  s.header = ReadCodecHeader(sound);
  uint32_t offset = PackedDataOffset(s.header.method);
  uint8_t* pcm = out;
  if (s.header.method != kAdpcmStereo) {
    // The sample header is copied unchanged from just after the codec header, and the PCM is
    // written after it.
    std::memcpy(out, sound + kCodecHeaderSize, kSampleHeaderSize);
    pcm += kSampleHeaderSize;
  }
  const uint8_t* data = sound + offset;
  switch (s.header.method) {
    case kAdpcmMono:
    case kAdpcmStereo:
      // A whole sound is decoded as one piece without looping. The value returned is need, the
      // size from DecodedSoundSize.
      SetDecoderPiece(s, data, s.header.compressedSize, pcm, decoded, s.header.decodedSize);
      if (s.header.method == kAdpcmMono)
        DecodeAdpcmMono(s, false);
      else
        DecodeAdpcmStereo(s, false);
      break;
    case kGsm8:
      DecodeGsm8(data, s.header.compressedSize, pcm, decoded);
      break;
    case kGsm16:
      DecodeGsm16(data, s.header.compressedSize, pcm, decoded);
      break;
  }
  return need;
}
