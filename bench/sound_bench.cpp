// Costs of the sound path, each against a copy of the same output bytes: decoding a second of
// stereo ADPCM music and of GSM speech, and mixing a second of six playing channels. The
// counter audio_s is seconds of audio per CPU second. The music's tick and the effects' choice
// of a channel are measured a thousand at a time against the copy of 44100 bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "formats/packed_sound_writer.h"
#include "frame/configuration.h"
#include "platform/host/common/sound_mixer.h"
#include "resources/sound_decode.h"

namespace {

std::vector<int16_t> Tone(size_t samples, double step) {
  std::vector<int16_t> out(samples);
  for (size_t i = 0; i < samples; ++i)
    out[i] = static_cast<int16_t>(12000 * std::sin(step * static_cast<double>(i)));
  return out;
}

void SecondsOfAudio(benchmark::State& state) {
  state.counters["audio_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Baseline: one second of output bytes copied (176400 for stereo music, 44100 for GSM speech).
void BM_Memcpy(benchmark::State& state) {
  std::vector<uint8_t> from(static_cast<size_t>(state.range(0)), 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  SecondsOfAudio(state);
}
BENCHMARK(BM_Memcpy)->Name("Memcpy")->Arg(176400)->Arg(44100);

void BM_DecodeAdpcmStereo_1s(benchmark::State& state) {
  std::vector<uint8_t> packed = EncodeAdpcmStereo(Tone(88200, 0.05), kNoLoop);
  CodecHeader h = ReadCodecHeader(packed.data());
  std::vector<uint8_t> out(h.decodedSize);
  for (auto _ : state) {
    DecoderState s;
    s.header = h;
    SetDecoderPiece(s, packed.data() + kCodecHeaderSize, h.compressedSize, out.data(), out.size(),
                    h.decodedSize);
    DecodeAdpcmStereo(s, true);
    benchmark::DoNotOptimize(out.data());
  }
  SecondsOfAudio(state);
}
BENCHMARK(BM_DecodeAdpcmStereo_1s)->Name("DecodeAdpcmStereo/1s");

void BM_DecodeGsm16_1s(benchmark::State& state) {
  std::vector<uint8_t> packed = EncodeGsm16(Tone(22050, 0.1), kNoLoop);
  CodecHeader h = ReadCodecHeader(packed.data());
  std::vector<uint8_t> out(h.decodedSize);
  const uint8_t* data = packed.data() + PackedDataOffset(kGsm16);
  for (auto _ : state)
    benchmark::DoNotOptimize(DecodeGsm16(data, h.compressedSize, out.data(), out.size()));
  SecondsOfAudio(state);
}
BENCHMARK(BM_DecodeGsm16_1s)->Name("DecodeGsm16/1s");

class BenchMixer final : public host::SoundMixer {
 public:
  bool Open(int) override { return true; }
  void Close() override {}
};

// Four mono samples at 22050 Hz with volume and pan, two stereo streams at 44100 Hz, rendered
// in the device's 1024-frame pieces.
void BM_MixSixChannels_1s(benchmark::State& state) {
  BenchMixer mixer;
  std::vector<int16_t> mono = Tone(44100, 0.07), stereo = Tone(88200, 0.03);
  for (int i = 0; i < 6; ++i) {
    bool isStereo = i >= 4;
    host::SoundBufferDesc desc{false, isStereo ? 2 : 1, isStereo ? 44100u : 22050u,
                               isStereo ? 176400u : 88200u,
                               host::kCtrlVolume | host::kCtrlPan | host::kCtrlFrequency};
    int b = mixer.CreateBuffer(desc);
    host::SoundRegions r;
    mixer.Lock(b, 0, desc.bytes, r);
    std::memcpy(r.first, isStereo ? stereo.data() : mono.data(), r.firstBytes);
    mixer.Unlock(b, r);
    mixer.SetVolume(b, -300 * i);
    mixer.SetPan(b, 1000 * (i - 2));
    mixer.Play(b);
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    for (uint32_t done = 0; done < 44100; done += 1024) {
      mixer.Mix(out.data(), std::min<uint32_t>(1024, 44100 - done));
      benchmark::DoNotOptimize(out.data());
    }
  }
  SecondsOfAudio(state);
}
BENCHMARK(BM_MixSixChannels_1s)->Name("MixSixChannels/1s");

// A thousand 14 ms ticks while the music fades: out from 64 by 1, published again every 64
// ticks. Channel 5 has no buffer here, so the tick's volume call returns at once.
void BM_MusicTick_1000(benchmark::State& state) {
  sound.soundOn = 1;
  config.MusicVol = 64;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if (i % 64 == 0) {
        SetMusicVolumeFactor(1.0f);
        FadeMusicOut(1);
      }
      FadeMusicTick();
    }
    benchmark::DoNotOptimize(music.fade.Load());
  }
  sound.soundOn = 0;
}
BENCHMARK(BM_MusicTick_1000)->Name("MusicTick/1000");

// A thousand choices of an effect's channel over locks, speech and replaceable marks, both
// sides and forced channels; the marks come from a table made before the clock runs.
void BM_PlayEffectChoose(benchmark::State& state) {
  const int requests[] = {1, 2, 3, 4, 11, 12, 1, 2};
  struct Case {
    EffectChannel channels[kEffectChannels + 1];
    int request;
    bool replaceable;
  };
  std::vector<Case> cases(1000);
  for (int i = 0; i < 1000; ++i) {
    for (int c = 1; c <= kEffectChannels; ++c) {
      cases[i].channels[c].locked = (i + c) % 3 == 0;
      cases[i].channels[c].speech = (i + c) % 5 == 0;
      cases[i].channels[c].replaceable = (i + c) % 4 == 0;
    }
    cases[i].request = requests[i % 8];
    cases[i].replaceable = i % 7 == 0;
  }
  for (auto _ : state) {
    int sum = 0;
    for (const Case& c : cases) {
      std::memcpy(effects.channels, c.channels, sizeof c.channels);
      sum += ChooseEffectChannel(c.request, c.replaceable);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlayEffectChoose)->Name("PlayEffect/choose");

}  // namespace
