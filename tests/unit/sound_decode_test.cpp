// Packed sound decoding: known ADPCM answers, saturation, seamless loops in pieces, GSM block
// counts, and refusals that write nothing.
#include <gtest/gtest.h>

#include <vector>

#include "formats/packed_sound_writer.h"
#include "resources/sound_decode.h"
#include "sound_samples.h"

namespace {

std::vector<int16_t> DecodeWhole(const std::vector<uint8_t>& packed) {
  int64_t need = DecodedSoundSize(packed.data(), packed.size());
  EXPECT_GT(need, 0);
  std::vector<uint8_t> out(need > 0 ? static_cast<size_t>(need) : 0);
  EXPECT_EQ(DecodeSound(packed.data(), packed.size(), out.data(), out.size()), need);
  uint32_t skip = ReadCodecHeader(packed.data()).method == kAdpcmStereo ? 0 : kSampleHeaderSize;
  return Pcm16(out.data() + skip, out.size() - skip);
}

// Worked through the standard's step by hand from sample 0, index 0.
TEST(AdpcmDecode, NibblesGiveTheStandardValues) {
  std::vector<uint8_t> word = {0x77, 0x0F, 0x48, 0x21};  // 7 7 F 0 8 4 1 2, lowest first
  EXPECT_EQ(DecodeWhole(PackedAdpcm(kAdpcmMono, word)),
            (std::vector<int16_t>{11, 41, -22, -13, -21, 46, 73, 114}));
  // Stereo: the first word is the left channel, the second the right, frames interleaved.
  std::vector<uint8_t> pair = {0x77, 0x0F, 0x48, 0x21, 0, 0, 0, 0};
  std::vector<int16_t> frames = DecodeWhole(PackedAdpcm(kAdpcmStereo, pair));
  ASSERT_EQ(frames.size(), 16u);
  EXPECT_EQ(frames[0], 11);
  EXPECT_EQ(frames[14], 114);
  EXPECT_EQ(frames[1], 0);  // 0 nibbles add step >> 3 = 0 at index 0
}

TEST(AdpcmDecode, SaturatesInsteadOfWrapping) {
  struct Case {
    int16_t start;
    uint8_t nibbles;
    int16_t last;
  };
  for (Case c : {Case{32000, 0x77, 32767}, Case{-32000, 0xFF, -32768}}) {
    std::vector<uint8_t> words(16, c.nibbles);
    std::vector<int16_t> pcm = DecodeWhole(PackedAdpcm(kAdpcmMono, words, 0, c.start, 88));
    for (int16_t v : pcm) EXPECT_EQ(v, c.last) << "from " << c.start;
  }
}

// A looped stream decoded in pieces for longer than the sound repeats the loop exactly, since
// the state at the loop start comes back at the jump.
TEST(AdpcmDecode, LoopedStreamRepeatsItselfInAnyPieces) {
  struct Case {
    uint32_t method, loopFrame;
  };
  for (Case c : {Case{kAdpcmMono, 0}, Case{kAdpcmMono, 96}, Case{kAdpcmStereo, 40}}) {
    uint32_t channels = c.method == kAdpcmStereo ? 2 : 1;
    std::vector<int16_t> tone = Sine(160, 700, 22050, 12000, static_cast<int>(channels));
    std::vector<uint8_t> packed =
        channels == 2 ? EncodeAdpcmStereo(tone, c.loopFrame) : EncodeAdpcmMono(tone, c.loopFrame);
    std::vector<int16_t> once = DecodeWhole(packed);
    DecoderState s;
    s.header = ReadCodecHeader(packed.data());
    uint32_t offset = PackedDataOffset(c.method);
    std::vector<uint8_t> out(s.header.decodedSize * 3);
    uint32_t piece = 16 * channels * 3;
    for (uint32_t at = 0; at < out.size(); at += piece) {
      uint32_t n = std::min<uint32_t>(piece, static_cast<uint32_t>(out.size() - at));
      SetDecoderPiece(s, packed.data() + offset + s.position, s.header.compressedSize - s.position,
                      out.data() + at, n, n);
      // The piece's input pointer starts where the state stands; looping moves it back inside.
      s.inputStart = packed.data() + offset;
      bool ok = channels == 2 ? DecodeAdpcmStereo(s, true) : DecodeAdpcmMono(s, true);
      ASSERT_TRUE(ok);
    }
    std::vector<int16_t> looped = Pcm16(out.data(), out.size());
    size_t loopAt = c.loopFrame * channels, length = once.size();
    for (size_t i = 0; i < looped.size(); ++i) {
      size_t j = i < length ? i : loopAt + (i - length) % (length - loopAt);
      ASSERT_EQ(looped[i], once[j]) << "sample " << i << " loop frame " << c.loopFrame;
    }
  }
}

TEST(GsmDecode, WholeBlocksOnly) {
  std::vector<uint8_t> data(200, 0x55);
  std::vector<uint8_t> out(4000, 0xEE);
  struct Case {
    uint32_t size, bytes16, bytes8;
  };
  for (Case c : {Case{64, 0, 0}, Case{65, 640, 320}, Case{100, 640, 320}, Case{130, 1280, 640}}) {
    EXPECT_EQ(DecodeGsm16(data.data(), c.size, out.data(), out.size()), c.bytes16) << c.size;
    EXPECT_EQ(DecodeGsm8(data.data(), c.size, out.data(), out.size()), c.bytes8) << c.size;
  }
  EXPECT_EQ(DecodeGsm16(data.data(), 130, out.data(), 1279), 0u) << "output too small";
}

TEST(SoundDecode, SampleHeaderIsCopiedUnchanged) {
  std::vector<uint8_t> packed =
      PackedAdpcm(kAdpcmMono, std::vector<uint8_t>(8, 0x12), 4, 0, 0, SampleHeader{30, 6, 20});
  std::vector<uint8_t> out(12 + 32);
  ASSERT_EQ(DecodeSound(packed.data(), packed.size(), out.data(), out.size()), 44);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 12, packed.begin() + 24));
}

// Every refusal leaves the output as it was.
TEST(SoundDecode, RefusesHeadersThatDisagreeWithTheData) {
  std::vector<uint8_t> good = PackedAdpcm(kAdpcmMono, std::vector<uint8_t>(16, 0x31));
  auto with = [&](int offset, uint32_t value) {
    std::vector<uint8_t> p = good;
    for (int i = 0; i < 4; ++i) p[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    return p;
  };
  std::vector<uint8_t> badIndex = good;
  badIndex[18] = 89;
  struct Case {
    std::vector<uint8_t> sound;
    size_t capacity;
    SoundCheck why;
  };
  const Case cases[] = {
      {with(0, 49), 200, SoundCheck::UnknownMethod},
      {with(4, 20), 200, SoundCheck::DataMissing},
      {with(8, 80), 200, SoundCheck::SizeMismatch},
      {with(12, 2), 200, SoundCheck::LoopOutside},
      {with(12, 16), 200, SoundCheck::LoopOutside},
      {badIndex, 200, SoundCheck::BadStepIndex},
      {with(24, 65), 200, SoundCheck::SampleMismatch},
      {with(32, 65), 200, SoundCheck::SampleMismatch},
      {good, 75, SoundCheck::OutputTooSmall},
      {std::vector<uint8_t>(good.begin(), good.begin() + 30), 200, SoundCheck::ShortHeader},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> out(200, 0xEE);
    SoundCheck why = SoundCheck::Ok;
    EXPECT_EQ(DecodeSound(c.sound.data(), c.sound.size(), out.data(), c.capacity, &why), -1);
    EXPECT_EQ(why, c.why) << SoundCheckText(c.why);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xEE), 200) << SoundCheckText(c.why);
  }
  std::vector<uint8_t> out(76);
  EXPECT_EQ(DecodeSound(good.data(), good.size(), out.data(), out.size()), 76);
}

// The decoder never reads or writes outside its piece, whatever the caller asks for.
TEST(AdpcmDecode, StopsAtThePieceBounds) {
  std::vector<uint8_t> data(8, 0x11);
  std::vector<uint8_t> out(64, 0xEE);
  DecoderState s;
  s.header = ReadCodecHeader(PackedAdpcm(kAdpcmMono, data).data());
  SetDecoderPiece(s, data.data(), 8, out.data(), 48, 48);  // asks for more than the input holds
  EXPECT_FALSE(DecodeAdpcmMono(s, false));
  EXPECT_EQ(std::count(out.begin() + 32, out.end(), 0xEE), 32);
  SetDecoderPiece(s, data.data(), 8, out.data(), 16, 32);  // more than the output holds
  s.position = 0;
  EXPECT_FALSE(DecodeAdpcmMono(s, false));
}

// Sines through the encoders keep well above 20 dB; the figures are in the decisions notes.
TEST(SoundEncode, RoundTripsKeepTheSignal) {
  std::vector<int16_t> mono = Sine(22050, 440, 22050, 16000);
  std::vector<int16_t> stereo = Sine(44100, 440, 44100, 16000, 2);
  double adpcmMono = SnrDb(mono, DecodeWhole(EncodeAdpcmMono(mono, kNoLoop)));
  double adpcmStereo = SnrDb(stereo, DecodeWhole(EncodeAdpcmStereo(stereo, kNoLoop)));
  double gsm = SnrDb(mono, DecodeWhole(EncodeGsm16(mono, kNoLoop)));
  EXPECT_GT(adpcmMono, 20.0);
  EXPECT_GT(adpcmStereo, 20.0);
  EXPECT_GT(gsm, 8.0);
  RecordProperty("snr_adpcm_mono_db", std::to_string(adpcmMono));
  RecordProperty("snr_adpcm_stereo_db", std::to_string(adpcmStereo));
  RecordProperty("snr_gsm_db", std::to_string(gsm));
  std::printf("SNR of a 440 Hz sine: ADPCM mono %.1f dB, stereo %.1f dB, GSM %.1f dB\n", adpcmMono,
              adpcmStereo, gsm);
}

}  // namespace
