// rvtool avx and dlg: a movie made from PNG frames and a WAVE file comes back frame for frame
// and verifies; subtitles list; bad input ends with code 1 and one line.
#include <filesystem>
#include <string>
#include <vector>

#include "formats/png_image.h"
#include "formats/wav_format.h"
#include "io_fixture.h"
#include "platform/host/common/host_file.h"
#include "sound_samples.h"

namespace {

class RvtoolAvxTest : public IoTest {
 protected:
  // A frame of four colours that 5-6-5 holds exactly, with a bar at 40 * k.
  RgbaImage Frame(int k) const {
    // The bar for frame k covers columns 40k through 40k+29, so frame 1 has it at columns 40 to 69
    // and no two frames are alike.
    RgbaImage image{640, 480, std::vector<uint8_t>(640 * 480 * 4)};
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        uint8_t* p = &image.rgba[(size_t(y) * 640 + x) * 4];
        bool bar = x >= 40 * k && x < 40 * k + 30;
        p[0] = bar ? 255 : uint8_t(x < 320 ? 0 : 132);
        p[1] = bar ? 255 : uint8_t(y < 240 ? 0 : 65);
        p[2] = bar ? 0 : 33;
        p[3] = 255;
      }
    return image;
  }
  void PutFrame(const std::string& leaf, int k) const { WritePng(leaf, Frame(k)); }
};

// Segment 10 with two frames lasts 0.2 s and segment 20 with one frame lasts 0.05 s, which gives
// the 0.25 s that info must report. Extracted frames are named by segment and frame number.
TEST_F(RvtoolAvxTest, CreateVerifyInfoAndExtractRoundTrip) {
  for (int k = 0; k < 3; ++k) PutFrame("f" + std::to_string(k) + ".png", k);
  WavData wav{22050, 1, Sine(22050 * 4, 440, 22050, 9000)};
  Write("s.wav", WriteWav(wav));
  Write("m.txt",
        "sound s.wav\nsegment 10  # two frames\nframe f0.png\nframe f1.png\n"
        "segment 20\nframe f2.png\n");
  // Both palettes must give the frames back exactly, because every colour in them fits 5-6-5
  // without loss.
  for (const char* palette : {"565", "rgb"}) {
    SCOPED_TRACE(palette);
    ToolRun r = Tool("avx create --palette " + std::string(palette) + " '" + Path("m.txt") + "' '" +
                     Path("M16.AVX") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool("avx verify '" + Path("M16.AVX") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    r = Tool("avx info '" + Path("M16.AVX") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2 segments"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("duration 0.25 s"), std::string::npos) << r.out;
    r = Tool("avx extract '" + Path("M16.AVX") + "' '" + Path("out") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    const char* names[3] = {"frame_00_0000.png", "frame_00_0001.png", "frame_01_0000.png"};
    for (int k = 0; k < 3; ++k) {
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(host::ReadWholeFile(Path(std::string("out/") + names[k]), bytes));
      RgbaImage got;
      std::string error;
      ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), 640 * 480, got, error)) << error;
      EXPECT_EQ(got.rgba, Frame(k).rgba) << names[k];
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(host::ReadWholeFile(Path("out/sound.wav"), bytes));
    WavData sound;
    std::string error;
    ASSERT_TRUE(ReadWav(bytes.data(), bytes.size(), sound, error)) << error;
    // Whatever WAVE file went in, the extracted sound is 44100 Hz stereo, so samples are counted
    // in pairs.
    EXPECT_EQ(sound.rate, 44100u);
    EXPECT_EQ(sound.channels, 2u);
    // 2.5 s ahead of the 0.25 s of pictures.
    EXPECT_NEAR(double(sound.samples.size()) / 2 / 44100, 2.75, 0.01);
  }
}

TEST_F(RvtoolAvxTest, SubtitlesAreMadeAndListed) {
  // The subtitle for frames 0 to 4 is the second line in the file, yet info must list it as entry
  // 0; mode 1 also prints its segment.
  Write("d.txt", "# segment first last x y text\n0 5 9 20 400 LATER\n0 0 4 20 400 RAIN\n");
  for (const char* mode : {"0", "1"}) {
    ToolRun r = Tool("dlg create --mode " + std::string(mode) + " '" + Path("d.txt") + "' '" +
                     Path("M16.DLG") + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool("dlg info --mode " + std::string(mode) + " '" + Path("M16.DLG") + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("0: " + std::string(*mode == '1' ? "segment 0 " : "") + "frames 0..4"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 subtitles"), std::string::npos) << r.out;
  }
}

// A zero rate, a missing frame file, a junk movie, a movie that does not exist, a subtitle too
// wide at x 600, subtitles overlapping on frames 3 and 4, an unknown command and missing arguments
// each must end the tool.
TEST_F(RvtoolAvxTest, BadInputEndsWithOneLineAndCodeOne) {
  PutFrame("f0.png", 0);
  Write("rate0.txt", "segment 0\nframe f0.png\n");
  Write("missing.txt", "segment 10\nframe nothing.png\n");
  Write("outside.txt", "0 0 4 600 400 FAR TOO WIDE\n");
  Write("overlap.txt", "0 0 4 20 400 ONE\n0 3 6 20 400 TWO\n");
  Write("junk.AVX", std::string(200, 'x'));
  for (const std::string& args :
       {"avx create '" + Path("rate0.txt") + "' '" + Path("o.AVX") + "'",
        "avx create '" + Path("missing.txt") + "' '" + Path("o.AVX") + "'",
        "avx verify '" + Path("junk.AVX") + "'", "avx info '" + Path("none.AVX") + "'",
        "dlg create '" + Path("outside.txt") + "' '" + Path("o.DLG") + "'",
        "dlg create '" + Path("overlap.txt") + "' '" + Path("o.DLG") + "'",
        std::string("avx frobnicate"), std::string("dlg create")}) {
    SCOPED_TRACE(args);
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 1);
    // Exactly one newline on standard error, so each failure reports a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // Help is not an error and exits with status 0.
  EXPECT_EQ(Tool("avx --help").status, 0);
  EXPECT_EQ(Tool("dlg --help").status, 0);
}

}  // namespace
