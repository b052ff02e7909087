// rvtool stream: PNG frames encoded and decoded back for each mode byte, what `info` tells, and
// bad input ending with code 1 and one line.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/delta_stream.h"
#include "formats/png_image.h"
#include "io_fixture.h"

namespace {

// Frame writes each PNG and keeps the pixels it encoded in frames_, so the checks below compare
// decoded output with the source frames directly. frames_[k] only matches frame k while Frame is
// called with k = 0, 1, 2 in that order.
class RvtoolStreamTest : public IoTest {
 protected:
  // Frame k: a block of exact 5-6-5 colours whose place and size change, the rest transparent.
  std::string Frame(int k) {
    RgbaImage image;
    image.width = 64, image.height = 32;
    image.rgba.assign(64 * 32 * 4, 0);
    // The block spans x from 8 + 5k to 29 + 7k and y from 4 + k to 19 + 2k. For k = 0 that is 22
    // by 16 pixels at 8, 4, and for k = 2 it is 26 by 18 at 18, 6, still inside 64 by 32. These
    // are the rectangles `info` reports.
    for (int y = 4 + k; y < 20 + 2 * k; ++y)
      for (int x = 8 + 5 * k; x < 30 + 7 * k; ++x) {
        uint8_t* p = &image.rgba[size_t(y * 64 + x) * 4];
        // Red takes the levels 0, 0x42, 0x84 and 0xC6, green 0, 0x41 and 0x82, and blue is always
        // 0xFF, so neighbouring pixels differ and a shifted pixel fails the colour check.
        p[0] = uint8_t(((x + k) % 4) * 0x42), p[1] = uint8_t(y % 3 * 0x41), p[2] = 0xFF;
        p[3] = 255;
      }
    std::vector<uint8_t> png;
    std::string error;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only compile in functions returning
    // void.
    EXPECT_TRUE(EncodePng(image, png, error));
    frames_.push_back(image);
    return Write("in" + std::to_string(k) + ".png", png);
  }
  static RgbaImage Read(const std::string& path) {
    std::string bytes = Slurp(path);
    RgbaImage image;
    std::string error;
    // A failed decode is reported here and returns an empty image, which then fails the caller's
    // width check.
    EXPECT_TRUE(DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1 << 20,
                          image, error))
        << path << ": " << error;
    return image;
  }
  std::vector<RgbaImage> frames_;
};

TEST_F(RvtoolStreamTest, FramesComeBackForEachModeByte) {
  std::string inputs;
  // Each path ends with a space, so the output path appended later becomes the last argument.
  for (int k = 0; k < 3; ++k) inputs += Frame(k) + " ";
  for (int mode : {0, 2, 3}) {
    SCOPED_TRACE(mode);
    // Each mode writes its own stream; s0.flx is kept for the `info` check after the loop.
    std::string out = Path("s" + std::to_string(mode) + ".flx");
    ToolRun r = Tool("stream encode --mode " + std::to_string(mode) + " " + inputs + out);
    ASSERT_EQ(r.status, 0) << r.err;
    r = Tool("stream decode " + out + " " + Path("d" + std::to_string(mode)));
    ASSERT_EQ(r.status, 0) << r.err;
    for (int k = 0; k < 3; ++k) {
      // Decoded frames are numbered from 1 with three digits; the name built here only holds for
      // frame numbers below 10.
      RgbaImage back =
          Read(Path("d" + std::to_string(mode) + "/frame00" + std::to_string(k + 1) + ".png"));
      ASSERT_EQ(back.width, 64u);
      ASSERT_EQ(back.height, 32u);
      // Mode byte 3 shows each frame at the anima's own place: its rectangle moves to 0, 0.
      int dx = mode == 3 ? 8 + 5 * k : 0, dy = mode == 3 ? 4 + k : 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
          // For mode 3, frame 0's output pixel 0, 0 is compared with source pixel 8, 4, the corner
          // of its block.
          int sx = x + dx, sy = y + dy;
          // A shifted position past the source's right or bottom edge has no source pixel, so the
          // output there must be transparent.
          const uint8_t* want =
              sx < 64 && sy < 32 ? &frames_[size_t(k)].rgba[size_t(sy * 64 + sx) * 4] : nullptr;
          const uint8_t* got = &back.rgba[size_t(y * 64 + x) * 4];
          bool opaque = want && want[3];
          // Only whether alpha is zero is compared. Colour is checked only where the source was
          // opaque, so transparent pixels may carry any colour.
          ASSERT_EQ(got[3] != 0, opaque) << k << " at " << x << ", " << y;
          if (opaque) {
            ASSERT_TRUE(std::equal(got, got + 3, want)) << k << " at " << x << ", " << y;
          }
        }
    }
  }
  ToolRun r = Tool("stream info " + Path("s0.flx"));
  // The rect numbers are x, y, width and height of each block as traced in Frame; rfind at 0 tests
  // that the output starts with the text.
  ASSERT_EQ(r.status, 0) << r.err;
  // Each frame's rectangle; the first frame carries the table; a record, packed or plain, last.
  EXPECT_EQ(r.out.rfind("frames 3 size 64 x 32 mode 0\nframe 1: rect 8 4 22 16 chunks 4 3 ", 0), 0u)
      << r.out;
  // The leading newline makes each match start a line.
  EXPECT_NE(r.out.find("\nframe 2: rect 13 5 24 17 chunks 3 "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nframe 3: rect 18 6 26 18 chunks 3 "), std::string::npos) << r.out;
}

TEST_F(RvtoolStreamTest, BadInputEndsWithOneLine) {
  std::string frame = Frame(0);
  // An 8 by 4 stream with one frame of 32 zero bytes; cutting its last 8 bytes gives a truncated
  // file.
  std::vector<uint8_t> stream =
      WriteDeltaStream(8, 4, 0, {DeltaStreamFrame{{}, std::vector<uint8_t>(32, 0)}});
  std::string cut = Write("cut.flx", std::vector<uint8_t>(stream.begin(), stream.end() - 8));
  RgbaImage other;
  other.width = 10, other.height = 10;
  // A 10 by 10 frame whose size differs from the 64 by 32 frame it is encoded with.
  other.rgba.assign(400, 255);
  std::vector<uint8_t> png;
  std::string error;
  ASSERT_TRUE(EncodePng(other, png, error));
  std::string small = Write("small.png", png);
  // The cases are an empty file, a truncated stream for info and for decode, frames of two sizes,
  // a mode of 300 that does not fit a byte, input that is not a PNG, no input frames, an unknown
  // subcommand and no subcommand.
  const std::string cases[] = {
      "stream info /dev/null",
      "stream info " + cut,
      "stream decode " + cut + " " + Path("dd"),
      "stream encode " + frame + " " + small + " " + Path("x.flx"),
      "stream encode --mode 300 " + frame + " " + Path("x.flx"),
      "stream encode " + Write("bad.png", std::string("not a png")) + " " + Path("x.flx"),
      "stream encode " + Path("x.flx"),
      "stream frobnicate",
      "stream",
  };
  for (const std::string& args : cases) {
    SCOPED_TRACE(args);
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 1);
    // Each failure writes exactly one line to stderr, starting with the tool's prefix.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("rvtool stream: ", 0), 0u) << r.err;
  }
  ToolRun help = Tool("stream --help");
  // Help is not an error: it exits with 0 and prints the usage on stdout.
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: rvtool stream encode"), std::string::npos);
}

}  // namespace
