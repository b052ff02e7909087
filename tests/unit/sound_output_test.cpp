// Sound output on the headless backend: what the mixer renders in virtual time is compared with
// the sources the channels play.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "audio/sound_output.h"
#include "formats/packed_sound_writer.h"
#include "headless_fixture.h"
#include "resources/file_layer.h"
#include "sound_samples.h"

namespace {

using headless::kMs;

// Reinterprets the samples as raw bytes in host order, two bytes per sample, in the form
// PlayBuffer takes.
std::vector<uint8_t> Bytes(const std::vector<int16_t>& pcm) {
  std::vector<uint8_t> out(pcm.size() * 2);
  std::memcpy(out.data(), pcm.data(), out.size());
  return out;
}

// Every test runs against the headless backend with a WAV audio sink, so each rendered sample can
// be read back through AudioSamples.
class SoundTest : public HeadlessTest {
 protected:
  void SetUp() override {
    headless::Environment env;
    env.audioSink = headless::AudioSink::Wav;
    Boot(env);
  }
  // SoundInit comes after the frame clock. With timers stopped, SoundInit fails, as the last test
  // shows.
  void Boot(const headless::Environment& env) {
    Start(env);
    ASSERT_EQ(StartFrameClock(IdleForTests), 0);
    ASSERT_EQ(SoundInit(IdleForTests, 44100), 0);
  }
  // Reverse stereo and surround are global and outlive the test, so they are reset here. The
  // stream file written by WriteStream is removed.
  void TearDown() override {
    SoundShutdown();
    if (sound.reverseStereo) ToggleReverseStereo();
    SetSurround(0);
    std::filesystem::remove(streamPath_);
    HeadlessTest::TearDown();
  }
  // Runs virtual time on by ms; the device renders as it goes.
  void Run(uint32_t ms) { b().AdvanceTo(b().VirtualNow() + ms * kMs); }
  // Rendered stereo frames from `from` on.
  std::vector<int16_t> Rendered(uint64_t from) const {
    // The argument is counted in frames, so the start offset in the interleaved samples is twice
    // that. It must not exceed the frames rendered so far.
    const std::vector<int16_t>& all = b().AudioSamples();
    return std::vector<int16_t>(all.begin() + static_cast<long>(from * 2), all.end());
  }
  // One path per process, with the pid in the name. Each call overwrites the same file, and the
  // path is kept so TearDown can delete it.
  std::string WriteStream(const std::vector<uint8_t>& bytes) {
    streamPath_ = (std::filesystem::temp_directory_path() /
                   ("rv_stream_" + std::to_string(getpid()) + ".PMS"))
                      .string();
    std::ofstream(streamPath_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return streamPath_;
  }
  std::string streamPath_;
};

TEST(SoundModel, VolumeAndPanInCentibels) {
  struct Case {
    int value;
    int32_t volume, pan;
  };
  // Volume 0 or below is silence (-10000), and 127 or above is full (0). Pan 128 is centre, 1 or
  // below is -7750 and 255 or above is 7750. In the middle, 64 maps to -1096 on both scales.
  const Case cases[] = {{0, -10000, -7750}, {1, -7750, -7750},  {64, -1096, -1096},
                        {127, 0, 0},       {128, 0, 0},        {255, 0, 7750},
                        {300, 0, 7750},     {-5, -10000, -7750}};
  for (const Case& c : cases) {
    EXPECT_EQ(VolumeToCentibels(c.value), c.volume) << c.value;
    EXPECT_EQ(PanToCentibels(c.value), c.pan) << c.value;
  }
}

TEST_F(SoundTest, RefusedPlaysChangeNothing) {
  std::vector<uint8_t> pcm(1000, 1);
  // Each refusal returns 1. These cases are zero length, channel 0, channel 7, and a loop start of
  // 600 plus a loop length of 500 against 1000 bytes.
  EXPECT_EQ(PlayBuffer(1, pcm.data(), 0, 0, 0, kSampleFlags, 22050, 127, 128), 1);
  EXPECT_EQ(PlayBuffer(0, pcm.data(), 1000, 0, 0, kSampleFlags, 22050, 127, 128), 1);
  EXPECT_EQ(PlayBuffer(7, pcm.data(), 1000, 0, 0, kSampleFlags, 22050, 127, 128), 1);
  EXPECT_EQ(PlayBuffer(1, pcm.data(), 1000, 600, 500, kSampleFlags, 22050, 127, 128), 1)
      << "a loop past the end of the data";
  for (int channel = 1; channel < kSoundChannels; ++channel)
    EXPECT_EQ(sound.channels[channel].buffer, 0) << channel;
}

// Channels 1 and 3 play far left, 2 and 4 far right, at the doubled volume; 22050 Hz samples
// are resampled to the device's 44100.
TEST_F(SoundTest, SamplePlaysOnItsSideAtItsVolume) {
  // The tone is 2205 frames at 22050 Hz, which is 100 ms.
  std::vector<int16_t> tone = Sine(2205, 500, 22050, 20000);
  std::vector<uint8_t> sample = EncodePlainSample(tone, kNoLoop);
  for (int channel : {1, 2}) {
    uint64_t start = b().AudioFrames();
    ASSERT_EQ(PlaySample(channel, sample.data(), 32), 0);  // 64 of 127: -1096 cB
    Run(160);
    std::vector<int16_t> out = Rendered(start);
    // -1096 cB is an amplitude factor of about 0.2827.
    double gain = std::pow(10.0, -1096 / 2000.0);
    int near = channel == 1 ? 0 : 1, far = 1 - near;
    // Each source sample at 22050 Hz becomes two stereo output frames at 44100 Hz, so four int16
    // values. out[4k] and out[4k+1] are the first output frame of sample k.
    for (size_t k = 0; k < tone.size(); ++k) {
      ASSERT_NEAR(out[4 * k + near], tone[k] * gain, 1.5) << "channel " << channel << " " << k;
      ASSERT_LE(std::abs(out[4 * k + far]), 2) << "channel " << channel << " " << k;
    }
    EXPECT_EQ(IsChannelPlaying(channel), 0) << "100 ms of sound ended by 160 ms";
  }
}

// A short sample drains for its own length and stops at the first pass after it has played; a
// long one stops one ring after its end was copied.
TEST_F(SoundTest, DrainedChannelsStop) {
  // 500 samples at 22050 Hz last about 22.7 ms. The channel still counts as playing until the
  // service pass at 50 ms finds it drained.
  std::vector<uint8_t> shortPcm = Bytes(Sine(500, 900, 22050, 8000));  // 1000 bytes, 23 ms
  ASSERT_EQ(PlayBuffer(1, shortPcm.data(), 1000, 0, 0, kSampleFlags, 22050, 127, 128), 0);
  EXPECT_EQ(IsChannelPlaying(1), 1);
  Run(49);
  EXPECT_EQ(IsChannelPlaying(1), 1) << "the first pass after the start is at 50 ms";
  Run(2);
  EXPECT_EQ(IsChannelPlaying(1), 0);
  // After draining, the position reads the full 1000 bytes.
  EXPECT_EQ(ChannelPosition(1), 1000u);

  std::vector<int16_t> longTone = Sine(66150, 300, 22050, 8000);  // 3 s, longer than a ring
  std::vector<uint8_t> longPcm = Bytes(longTone);
  uint64_t start = b().AudioFrames();
  ASSERT_EQ(PlayBuffer(2, longPcm.data(), static_cast<uint32_t>(longPcm.size()), 0, 0, kSampleFlags,
                       22050, 127, 128),
            0);
  Run(2900);
  EXPECT_EQ(IsChannelPlaying(2), 1) << "the end is copied 1 s in, and a ring lasts 2 s";
  Run(200);
  EXPECT_EQ(IsChannelPlaying(2), 0);
  std::vector<int16_t> out = Rendered(start);
  // Only the left value of the first output frame per source sample is compared. After the tone
  // ends, every rendered value must be 0.
  for (size_t k = 0; k < longTone.size(); ++k) ASSERT_EQ(out[4 * k], longTone[k]) << k;
  for (size_t i = longTone.size() * 4; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

// Bytes 0..599 once, then 100..599 for ever, across many ring refills.
TEST_F(SoundTest, LoopedSamplePlaysItsLoopForEver) {
  std::vector<int16_t> pcm(300);
  // Values run from -15000 in steps of 100, so each of the 300 samples is distinct and a wrong
  // index shows up.
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(i * 100 - 15000);
  std::vector<uint8_t> bytes = Bytes(pcm);
  uint64_t start = b().AudioFrames();
  // At 44100 Hz there is no resampling, so output frame k is source sample k on both sides.
  ASSERT_EQ(PlayBuffer(3, bytes.data(), 600, 100, 500, kSampleFlags, 44100, 127, 128), 0);
  for (int i = 0; i < 50; ++i) {
    Run(50);
    // After each 50 ms refill, the position stays inside the 600 bytes.
    ASSERT_LT(ChannelPosition(3), 600u);
  }
  std::vector<int16_t> out = Rendered(start);
  ASSERT_GT(out.size(), 2 * 44100u);
  for (size_t k = 0; k < out.size() / 2; ++k) {
    // Byte 100 is sample 50, and the loop holds 250 samples. For example, k = 550 maps back to
    // sample 50.
    size_t i = k < 300 ? k : 50 + (k - 300) % 250;
    ASSERT_EQ(out[2 * k], pcm[i]) << k;
    ASSERT_EQ(out[2 * k + 1], pcm[i]) << k;
  }
  StopChannel(3);
  EXPECT_EQ(IsChannelPlaying(3), 0);
  EXPECT_EQ(sound.channels[3].buffer, 0);
}

TEST_F(SoundTest, ReverseStereoAndSurroundApplyToStereoFrames) {
  struct Case {
    bool reverse, surround;
    int16_t left, right;
  };
  // Reversal swaps the sides. Surround negates the value that came from the source's left,
  // wherever it lands.
  const Case cases[] = {{false, false, 1000, 2000},
                        {false, true, -1000, 2000},
                        {true, false, 2000, 1000},
                        {true, true, 2000, -1000}};
  // 200 stereo frames with left 1000 and right 2000, which is 800 bytes.
  std::vector<int16_t> frames(400);
  for (size_t i = 0; i < frames.size(); i += 2) frames[i] = 1000, frames[i + 1] = 2000;
  std::vector<uint8_t> bytes = Bytes(frames);
  for (const Case& c : cases) {
    if ((sound.reverseStereo != 0) != c.reverse) ToggleReverseStereo();
    SetSurround(c.surround);
    uint64_t start = b().AudioFrames();
    ASSERT_EQ(PlayBuffer(5, bytes.data(), 800, 0, 800, 0x1012, 44100, 127, 128), 0);
    Run(20);
    std::vector<int16_t> out = Rendered(start);
    EXPECT_EQ(out[0], c.left) << c.reverse << c.surround;
    EXPECT_EQ(out[1], c.right) << c.reverse << c.surround;
  }
  // The last case left reverse on, which pairs 1 with 2, 3 with 4 and 5 with 6. Channel 0 maps to
  // itself.
  EXPECT_EQ(MapChannel(1), 2);
  EXPECT_EQ(MapChannel(4), 3);
  EXPECT_EQ(MapChannel(6), 5);
  EXPECT_EQ(MapChannel(0), 0);
  ToggleReverseStereo();
  EXPECT_EQ(MapChannel(1), 1);
}

TEST_F(SoundTest, PauseAndResume) {
  // Each loop is 4410 samples, 200 ms at 22050 Hz, looped whole. The blip is 1000 bytes, about 23
  // ms.
  std::vector<uint8_t> loop = Bytes(std::vector<int16_t>(4410, 3000));
  std::vector<uint8_t> blip = Bytes(std::vector<int16_t>(500, 1000));
  ASSERT_EQ(PlayBuffer(1, loop.data(), 8820, 0, 8820, kSampleFlags, 22050, 127, 128), 0);
  ASSERT_EQ(PlayBuffer(2, loop.data(), 8820, 0, 8820, kSampleFlags, 22050, 127, 128), 0);
  ASSERT_EQ(PlayBuffer(3, blip.data(), 1000, 0, 0, kSampleFlags, 22050, 127, 128), 0);
  Run(100);
  EXPECT_EQ(IsChannelPlaying(3), 0) << "drained";
  // PauseChannel toggles: a second call at 328 resumes channel 1.
  PauseChannel(1);
  EXPECT_EQ(IsChannelPlaying(1), 0);
  uint32_t paused = ChannelPosition(1);
  PauseAllSound();
  uint64_t start = b().AudioFrames();
  Run(300);
  EXPECT_EQ(Rendered(start), std::vector<int16_t>(Rendered(start).size(), 0))
      << "nothing plays while all sound is paused";
  ResumeAllSound();
  start = b().AudioFrames();
  Run(300);
  std::vector<int16_t> out = Rendered(start);
  // Pan 128 puts each loop on both sides. A left value of 3000 rather than 6000 means only one
  // loop is sounding.
  for (size_t k = 0; k < out.size(); k += 2) ASSERT_EQ(out[k], 3000) << "only channel 2";
  EXPECT_EQ(IsChannelPlaying(1), 0) << "paused by itself, it stays paused";
  EXPECT_EQ(IsChannelPlaying(2), 1);
  EXPECT_EQ(IsChannelPlaying(3), 0) << "an ended channel does not come back";
  EXPECT_EQ(ChannelPosition(1), paused);
  PauseChannel(1);
  EXPECT_EQ(IsChannelPlaying(1), 1);
  PauseChannel(3);
  EXPECT_EQ(IsChannelPlaying(3), 0) << "pausing an ended channel does not restart it";
}

// Music: a compressed stereo stream decoded on the fly renders exactly the decoded sound, and
// after its end the loop, again and again, with no break at the jumps or the refills.
TEST_F(SoundTest, StreamedMusicLoopsSeamlessly) {
  struct Case {
    uint32_t frames, loopFrame;
  };
  for (Case c : {Case{57344, 22048}, Case{273408, 44096}}) {  // 1.3 s and 6.2 s
    std::vector<int16_t> music = Sine(c.frames, 330, 44100, 14000, 2);
    // Halving the left side makes the two channels differ, so a swap would be caught.
    for (size_t i = 0; i < music.size(); i += 2) music[i] = static_cast<int16_t>(music[i] / 2);
    std::vector<uint8_t> packed = EncodeAdpcmStereo(music, c.loopFrame);
    // The room is four times the packed size. This test reads only decodedSize bytes from the
    // header.
    std::vector<uint8_t> decoded(packed.size() * 4);
    ASSERT_GT(DecodeSound(packed.data(), packed.size(), decoded.data(), decoded.size()), 0);
    std::vector<int16_t> once = Pcm16(decoded.data(), ReadCodecHeader(packed.data()).decodedSize);
    uint64_t start = b().AudioFrames();
    ASSERT_EQ(StreamFile(5, WriteStream(packed).c_str(), 0, 0, kMusicFlags, 44100, 127), 0);
    // 13 s covers the whole sound and then repeated loops for both lengths.
    Run(13000);
    EXPECT_EQ(IsChannelPlaying(5), 1);
    std::vector<int16_t> out = Rendered(start);
    size_t length = once.size() / 2, loop = c.loopFrame;
    for (size_t k = 0; k < out.size() / 2; ++k) {
      // In the short case the loop is 57344 - 22048 = 35296 frames. Frame 57344 maps back to
      // 22048, and so on.
      size_t i = k < length ? k : loop + (k - length) % (length - loop);
      ASSERT_EQ(out[2 * k], once[2 * i]) << "frame " << k << " of " << c.frames;
      ASSERT_EQ(out[2 * k + 1], once[2 * i + 1]) << "frame " << k << " of " << c.frames;
    }
    StopChannel(5);
  }
}

TEST_F(SoundTest, StreamFileRefusesWhatItCannotPlay) {
  std::vector<uint8_t> packed = EncodeAdpcmStereo(Sine(8192, 330, 44100, 14000, 2), kNoLoop);
  std::string path = WriteStream(packed);
  // The same file is refused on channel 4. The second call differs from kMusicFlags only in its
  // low two bits, set to 1.
  EXPECT_EQ(StreamFile(4, path.c_str(), 0, 0, kMusicFlags, 44100, 127), 1) << "channel 4";
  EXPECT_EQ(StreamFile(5, path.c_str(), 0, 0, (kMusicFlags & ~3) | 1, 44100, 127), 1)
      << "a stereo file on a mono stream";
  // A changed header byte is written to the same path and must also be refused.
  packed[18] = 90;
  WriteStream(packed);
  EXPECT_EQ(StreamFile(5, path.c_str(), 0, 0, kMusicFlags, 44100, 127), 1) << "step index";
  EXPECT_EQ(sound.channels[5].buffer, 0);
  // Every refused StreamFile leaves no file slot in use.
  for (const PlainFile& f : openFiles) {
    EXPECT_EQ(f.inUse, 0u) << "the file was closed";
  }
}

// A failed lock shows its box and is tried once more after a restore; an invalid parameter
// abandons the copy, and a failed unlock says so.
TEST_F(SoundTest, LockFailuresShowTheirBoxes) {
  std::vector<uint8_t> pcm = Bytes(std::vector<int16_t>(500, 500));
  struct Case {
    host::SoundOp op;
    host::SoundResult result;
    int times, played;
    const char* box;
  };
  // times is how many calls the fault hits, and played is PlayBuffer's return (0 on success, 1
  // refused). A fault hitting once is cured by the retry after a restore, while one hitting twice
  // fails both tries.
  const Case cases[] = {
      {host::SoundOp::Lock, host::SoundResult::BufferLost, 1, 0, "[Message] DSERR_BUFFERLOST"},
      {host::SoundOp::Lock, host::SoundResult::InvalidCall, 1, 0, "[Message]  DSERR_INVALIDCALL"},
      {host::SoundOp::Lock, host::SoundResult::PrioLevelNeeded, 2, 1,
       "[Message] DSERR_PRIOLEVELNEEDED"},
      {host::SoundOp::Lock, host::SoundResult::InvalidParam, 1, 1, "[Message] DSERR_INVALIDPARAM"},
      {host::SoundOp::Unlock, host::SoundResult::BufferLost, 1, 1, "[Message] unlock err"},
  };
  for (const Case& c : cases) {
    size_t boxes = b().DialogTranscript().size();
    b().Audio().InjectFault(c.op, c.result, c.times);
    EXPECT_EQ(PlayBuffer(1, pcm.data(), 1000, 0, 0, kSampleFlags, 22050, 127, 128), c.played)
        << c.box;
    ASSERT_EQ(b().DialogTranscript().size(), boxes + 1) << c.box;
    // rfind at position 0 checks that the newest box starts with the expected text.
    EXPECT_EQ(b().DialogTranscript().back().rfind(c.box, 0), 0u) << b().DialogTranscript().back();
  }
}

// SoundInit is tried after stopping all timers, and again in an environment with no sound device.
// Both must fail, and a later PlayBuffer is refused.
TEST_F(SoundTest, WithoutTheTimerServiceTheGameRunsSilent) {
  SoundShutdown();
  StopAllTimers();
  EXPECT_NE(SoundInit(IdleForTests, 44100), 0);
  std::vector<uint8_t> pcm(1000, 1);
  EXPECT_EQ(PlayBuffer(1, pcm.data(), 1000, 0, 0, kSampleFlags, 22050, 127, 128), 1);
  EXPECT_EQ(IsChannelPlaying(1), 0);
  EXPECT_FALSE(b().AudioOpen());
  headless::Environment noDevice;
  noDevice.soundAvailable = false;
  Start(noDevice);
  ASSERT_EQ(StartFrameClock(IdleForTests), 0);
  EXPECT_NE(SoundInit(IdleForTests, 44100), 0);
  // On the failed sound system these calls carry no expectation beyond returning.
  PauseAllSound();
  ResumeAllSound();
  StopChannel(1);
}

}  // namespace
