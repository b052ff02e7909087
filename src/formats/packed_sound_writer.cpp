// Packed sound encoders. The ADPCM encoder runs the format's shared nibble step, so its predicted
// sample and step index are the decoder's at every word, the loop start included.
#include "formats/packed_sound_writer.h"

#include <cstring>

extern "C" {
#include <gsm.h>
}

#include "formats/sound_format.h"

namespace {

// Picks the nibble from the difference to the predicted sample: 8 for a negative difference, then
// 4, 2 and 1 as the magnitude still reaches step, step/2 and step/4, each subtracted once taken.
// With step 16 and a difference of -21: 8, then 21 gives 4 and leaves 5, 5 skips 2, 5 gives 1, so
// 13.
uint32_t EncodeNibble(int32_t sample, int32_t& predicted, int32_t& index) {
  int32_t step = kStepTable[index];
  int32_t diff = sample - predicted;
  uint32_t n = 0;
  if (diff < 0) {
    n = 8;
    diff = -diff;
  }
  if (diff >= step) {
    n |= 4;
    diff -= step;
  }
  if (diff >= step >> 1) {
    n |= 2;
    diff -= step >> 1;
  }
  if (diff >= step >> 2) n |= 1;
  // The state advances through the decoder's own step rather than from the difference, so the
  // encoder's prediction and index never drift from what playback computes.
  DecodeNibble(n, predicted, index);
  return n;
}

// Pads to whole 8-frame words: a looping sound continues from its loop start, so that the
// padding is the loop's own beginning; any other ends in silence.
std::vector<int16_t> PadFrames(const std::vector<int16_t>& pcm, uint32_t channels,
                               uint32_t multiple, uint32_t loopStart) {
  std::vector<int16_t> out = pcm;
  size_t frames = pcm.size() / channels;
  out.resize(frames * channels);
  size_t from = loopStart == kNoLoop ? SIZE_MAX : loopStart;
  // Runs at least once for empty input, so silence still yields one whole multiple and in[0]
  // exists. With 13 mono frames and a loop at 8, the padding is frames 8, 9 and 10, giving 16.
  while (out.size() / channels % multiple != 0 || out.empty()) {
    for (uint32_t c = 0; c < channels; ++c)
      out.push_back(from < frames ? pcm[from * channels + c] : 0);
    // Past the end of pcm the padding turns to zeros, and a loop start at or past the end pads
    // with zeros throughout.
    if (from < frames) ++from;
  }
  return out;
}

// Lengths count bytes of 16-bit mono samples; a loop runs from its start to the end, and a start
// outside the sound leaves the loop fields as SampleHeader sets them.
SampleHeader HeaderFor(size_t frames, uint32_t loopStart) {
  SampleHeader s;
  s.length = static_cast<uint32_t>(frames * 2);
  if (loopStart != kNoLoop && loopStart < frames) {
    s.loopStart = loopStart * 2;
    s.loopLength = s.length - s.loopStart;
  }
  return s;
}

std::vector<uint8_t> EncodeAdpcm(const std::vector<int16_t>& pcm, uint32_t channels,
                                 uint32_t loopStart) {
  std::vector<int16_t> in = PadFrames(pcm, channels, 8, loopStart);
  size_t frames = in.size() / channels;
  CodecHeader h;
  h.method = channels == 2 ? kAdpcmStereo : kAdpcmMono;
  // One nibble per sample: 16 stereo frames pack into 16 bytes and unpack to 64. The loop start
  // rounds down to its 8-frame word, so stereo frame 20 becomes byte 16.
  h.compressedSize = static_cast<uint32_t>(frames / 2 * channels);
  h.decodedSize = h.compressedSize * 4;
  h.loopStart = loopStart == kNoLoop ? 0 : loopStart / 8 * 4 * channels;
  if (h.loopStart >= h.compressedSize) h.loopStart = 0;
  h.predictedLeft = in[0];
  h.predictedRight = channels == 2 ? in[1] : 0;
  h.stepIndex = 0;
  uint32_t offset = PackedDataOffset(h.method);
  std::vector<uint8_t> out(offset + h.compressedSize);
  WriteCodecHeader(h, out.data());
  // Only mono carries a sample header, sized from the unpadded samples.
  if (channels == 1) WriteSampleHeader(HeaderFor(pcm.size(), loopStart), &out[kCodecHeaderSize]);
  int32_t predicted[2] = {h.predictedLeft, h.predictedRight}, index[2] = {0, 0};
  uint8_t* to = &out[offset];
  // Each 8-frame group writes one little-endian 32-bit word per channel, left before right, with
  // the earliest sample in the lowest nibble.
  for (size_t f = 0; f < frames; f += 8) {
    for (uint32_t c = 0; c < channels; ++c) {
      uint32_t word = 0;
      for (int k = 0; k < 8; ++k)
        word |= EncodeNibble(in[(f + k) * channels + c], predicted[c], index[c]) << (4 * k);
      for (int b = 0; b < 4; ++b) *to++ = static_cast<uint8_t>(word >> (8 * b));
    }
  }
  return out;
}

}  // namespace

std::vector<uint8_t> EncodeAdpcmMono(const std::vector<int16_t>& pcm, uint32_t loopStart) {
  return EncodeAdpcm(pcm, 1, loopStart);
}

std::vector<uint8_t> EncodeAdpcmStereo(const std::vector<int16_t>& pcm, uint32_t loopStart) {
  return EncodeAdpcm(pcm, 2, loopStart);
}

std::vector<uint8_t> EncodeGsm16(const std::vector<int16_t>& pcm, uint32_t loopStart) {
  // GSM padding is always silence; the loop reaches only the sample header.
  std::vector<int16_t> in = PadFrames(pcm, 1, kGsmBlockSamples, kNoLoop);
  uint32_t blocks = static_cast<uint32_t>(in.size() / kGsmBlockSamples);
  CodecHeader h;
  h.method = kGsm16;
  h.compressedSize = blocks * kGsmBlockBytes;
  h.decodedSize = blocks * kGsmBlockSamples * 2;
  uint32_t offset = PackedDataOffset(h.method);
  std::vector<uint8_t> out(offset + h.compressedSize);
  WriteCodecHeader(h, out.data());
  WriteSampleHeader(HeaderFor(pcm.size(), loopStart), &out[kCodecHeaderSize]);
  gsm g = gsm_create();
  if (!g) return {};
  int one = 1;
  // In this packing the encoder alternates between the two halves of a block, so the two calls
  // below keep this order on one state shared by all blocks.
  gsm_option(g, GSM_OPT_WAV49, &one);
  for (uint32_t b = 0; b < blocks; ++b) {
    gsm_signal frame[kGsmBlockSamples];
    std::memcpy(frame, &in[static_cast<size_t>(b) * kGsmBlockSamples], sizeof frame);
    gsm_byte* to = &out[offset + static_cast<size_t>(b) * kGsmBlockBytes];
    // The first frame takes 32 bytes and half of the 33rd, the second the remaining 32.5.
    gsm_encode(g, frame, to);
    gsm_encode(g, frame + 160, to + 32);
  }
  gsm_destroy(g);
  return out;
}

std::vector<uint8_t> EncodePlainSample(const std::vector<int16_t>& pcm, uint32_t loopStart) {
  std::vector<uint8_t> out(kSampleHeaderSize + pcm.size() * 2);
  WriteSampleHeader(HeaderFor(pcm.size(), loopStart), out.data());
  for (size_t i = 0; i < pcm.size(); ++i) {
    // Written little endian through an unsigned cast, so -2 becomes FE FF.
    out[kSampleHeaderSize + 2 * i] = static_cast<uint8_t>(pcm[i]);
    out[kSampleHeaderSize + 2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(pcm[i]) >> 8);
  }
  return out;
}
