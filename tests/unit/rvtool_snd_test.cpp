// rvtool snd: WAVE files packed and unpacked again keep the signal; bad input ends with code 1 and
// one line.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/wav_format.h"
#include "io_fixture.h"
#include "platform/host/common/host_file.h"
#include "sound_samples.h"

namespace {

namespace fs = std::filesystem;

class RvtoolSndTest : public IoTest {
 protected:
  ToolRun Snd(const std::string& args) const { return Tool("snd " + args); }
  // Writes a WAVE file from rate, channels and samples. It returns the path without quotes, so
  // callers quote it.
  std::string PutWav(const std::string& leaf, uint32_t rate, uint32_t channels,
                     const std::vector<int16_t>& samples) const {
    WavData wav{rate, channels, samples};
    std::vector<uint8_t> bytes = WriteWav(wav);
    host::WriteWholeFile(Path(leaf), bytes.data(), bytes.size());
    return Path(leaf);
  }
  // A failed read is not checked here. It shows up as ReadWav failing the EXPECT, after which a
  // default WavData is returned.
  WavData GetWav(const std::string& leaf) const {
    std::vector<uint8_t> bytes;
    host::ReadWholeFile(Path(leaf), bytes);
    WavData wav;
    std::string error;
    EXPECT_TRUE(ReadWav(bytes.data(), bytes.size(), wav, error)) << error;
    return wav;
  }
};

// A 440 Hz sine, one second: ADPCM keeps more than 20 dB (about 36 mono and 45 stereo), GSM, a
// speech codec, about 24; the plain sample is exact.
TEST_F(RvtoolSndTest, RoundTripsKeepTheSignal) {
  std::vector<int16_t> mono = Sine(22050, 440, 22050, 16000);
  std::vector<int16_t> stereo = Sine(44100, 440, 44100, 16000, 2);
  struct Case {
    const char* option;
    bool stereo;
    double minimumDb;
  };
  // Each method's lowest accepted SNR. --s16 must clear 200 dB.
  const Case cases[] = {{"--method 50", false, 30},
                        {"--method 51", true, 40},
                        {"--method 53", false, 20},
                        {"--s16", false, 200}};
  PutWav("mono.wav", 22050, 1, mono);
  PutWav("stereo.wav", 44100, 2, stereo);
  for (const Case& c : cases) {
    std::string in = Path(c.stereo ? "stereo.wav" : "mono.wav");
    // Every case writes and reads the same "packed" and "back.wav" files, overwriting the previous
    // case's.
    ToolRun r = Snd(std::string("encode ") + c.option + " '" + in + "' '" + Path("packed") + "'");
    ASSERT_EQ(r.status, 0) << c.option << r.err;
    ASSERT_EQ(Snd("decode '" + Path("packed") + "' '" + Path("back.wav") + "'").status, 0);
    WavData back = GetWav("back.wav");
    EXPECT_EQ(back.rate, c.stereo ? 44100u : 22050u);
    EXPECT_EQ(back.channels, c.stereo ? 2u : 1u);
    const std::vector<int16_t>& want = c.stereo ? stereo : mono;
    // The decoded signal may be longer than the input but must not be shorter.
    EXPECT_GE(back.samples.size(), want.size()) << c.option;
    double snr = SnrDb(want, back.samples);
    EXPECT_GT(snr, c.minimumDb) << c.option;
    // Prints each method's measured SNR alongside the test output.
    std::printf("%s: %.1f dB\n", c.option, snr);
  }
}

TEST_F(RvtoolSndTest, ConvertsAndDescribes) {
  // Stereo at 44100 Hz becomes mono at 22050 for a sample; the loop point is kept.
  std::vector<int16_t> stereo = Sine(44100, 300, 44100, 12000, 2);
  std::string in = PutWav("in.wav", 44100, 2, stereo);
  ToolRun r = Snd("encode --method 50 --loop-start 8000 '" + in + "' '" + Path("a.psd") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Snd("info '" + Path("a.psd") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("method: 50"), std::string::npos) << r.out;
  // 16000 + 28100 = 44100 bytes, which is 22050 two-byte samples at 22050 Hz. So the loop runs
  // from byte 16000 to the end of the one-second sound.
  EXPECT_NE(r.out.find("loop: from byte 16000, 28100 bytes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("duration: 1.000 s"), std::string::npos) << r.out;
  ASSERT_EQ(Snd("encode --method 51 '" + in + "' '" + Path("m.pms") + "'").status, 0);
  r = Snd("info '" + Path("m.pms") + "'");
  EXPECT_NE(r.out.find("method: 51"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("compressed bytes: 44104"), std::string::npos) << r.out;
}

TEST_F(RvtoolSndTest, BadInputEndsWithOneLine) {
  std::string wav = PutWav("in.wav", 22050, 1, Sine(1000, 440, 22050, 9000));
  // A RIFF/WAVE header followed only by the four bytes "junk".
  host::WriteWholeFile(Path("junk"), "RIFFxxxxWAVEjunk", 16);
  std::vector<uint8_t> packed(60, 0);
  packed[0] = 50;
  packed[4] = 200;  // more compressed data than the file holds
  host::WriteWholeFile(Path("short.psd"), packed.data(), packed.size());
  // The empty string runs "snd" with no action. The rest cover an unknown action, encode without a
  // method, method 52, loop starts of 7, 4000 and x, a non-WAVE input, a missing input, both bad
  // files for decode, and info on a .wav.
  const std::string cases[] = {
      "",
      "transcode",
      "encode '" + wav + "' '" + Path("o") + "'",
      "encode --method 52 '" + wav + "' '" + Path("o") + "'",
      "encode --method 50 --loop-start 7 '" + wav + "' '" + Path("o") + "'",
      "encode --method 50 --loop-start 4000 '" + wav + "' '" + Path("o") + "'",
      "encode --s16 --loop-start x '" + wav + "' '" + Path("o") + "'",
      "encode --s16 '" + Path("junk") + "' '" + Path("o") + "'",
      "encode --s16 '" + Path("missing.wav") + "' '" + Path("o") + "'",
      "decode '" + Path("short.psd") + "' '" + Path("o.wav") + "'",
      "decode '" + Path("junk") + "' '" + Path("o.wav") + "'",
      "info '" + Path("in.wav") + "'",
  };
  // Each case must give code 1, exactly one stderr line starting with "rvtool snd: ", and an empty
  // stdout.
  for (const std::string& args : cases) {
    ToolRun r = Snd(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
    EXPECT_EQ(r.err.rfind("rvtool snd: ", 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
  // Every failing encode targets o, so its absence shows none of them wrote output.
  EXPECT_FALSE(fs::exists(Path("o"))) << "nothing is written on bad input";
}

}  // namespace
