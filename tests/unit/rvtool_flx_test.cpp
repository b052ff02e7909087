// rvtool flx: an animation made from PNG frames comes back pixel for pixel through the tool and
// the engine's decoder; damaged or foreign files end with code 1 and one line.
#include <algorithm>
#include <string>
#include <vector>

#include "formats/flx_format.h"
#include "formats/png_image.h"
#include "io_fixture.h"
#include "platform/host/common/host_file.h"

namespace {

class RvtoolFlxTest : public IoTest {
 protected:
  // A 5-6-5-exact frame of 50 x 20: a gradient, with a block that moves by k.
  static RgbaImage Frame(int k) {
    RgbaImage image{50, 20, std::vector<uint8_t>(50 * 20 * 4)};
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 50; ++x) {
        uint8_t* p = &image.rgba[(size_t(y) * 50 + x) * 4];
        bool block = x >= 5 + 3 * k && x < 15 + 3 * k && y >= 4 && y < 12;
        uint8_t r = uint8_t(x % 8 * 4), g = uint8_t(y * 3);
        p[0] = block ? 255 : uint8_t(r << 3 | r >> 2);
        p[1] = block ? 255 : uint8_t(g << 2 | g >> 4);
        p[2] = block ? 0 : 66;
        p[3] = 255;
      }
    return image;
  }
  void PutFrame(const std::string& leaf, int k) const { WritePng(leaf, Frame(k)); }
  static uint16_t To565Pixel(const uint8_t* p) {
    return uint16_t((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3);
  }
};

TEST_F(RvtoolFlxTest, CreateInfoAndExtractRoundTrip) {
  std::string frames;
  for (int k = 0; k < 4; ++k) {
    PutFrame("f" + std::to_string(k) + ".png", k);
    frames += " '" + Path("f" + std::to_string(k) + ".png") + "'";
  }
  ToolRun r = Tool("flx create '" + Path("A.FLX") + "'" + frames);
  ASSERT_EQ(r.status, 0) << r.err;
  // The engine's decoder sees the frames as they were.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(host::ReadWholeFile(Path("A.FLX"), bytes));
  std::vector<std::vector<uint16_t>> decoded;
  ASSERT_EQ(DecodeFlx(bytes.data(), bytes.size(), decoded), FlxCheck::Ok);
  ASSERT_EQ(decoded.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    RgbaImage want = Frame(k);
    for (size_t i = 0; i < decoded[size_t(k)].size(); ++i)
      ASSERT_EQ(decoded[size_t(k)][i], To565Pixel(&want.rgba[4 * i])) << k << " " << i;
  }
  r = Tool("flx info '" + Path("A.FLX") + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("4 frames, 50 x 20"), std::string::npos) << r.out;
  // A moving block is cheaper as changes: the frames after the first are delta chunks.
  EXPECT_NE(r.out.find("chunk 2 at"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("delta frame"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("check: ok"), std::string::npos) << r.out;
  r = Tool("flx extract '" + Path("A.FLX") + "' '" + Path("out") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  for (int k = 0; k < 4; ++k) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(host::ReadWholeFile(Path("out/frame_0" + std::to_string(k) + ".png"), png));
    RgbaImage got;
    std::string error;
    ASSERT_TRUE(DecodePng(png.data(), png.size(), 50 * 20, got, error)) << error;
    EXPECT_EQ(got.rgba, Frame(k).rgba) << k;
  }
}

TEST_F(RvtoolFlxTest, BadInputEndsWithOneLine) {
  PutFrame("f0.png", 0);
  Write("small.png", std::vector<uint8_t>{1, 2, 3});
  Write("NOT.FLX", std::vector<uint8_t>(40, 'P'));
  std::vector<uint8_t> cut(30, 0);
  cut[0] = 'F', cut[1] = 'L', cut[2] = 'X', cut[4] = 1, cut[6] = 4, cut[8] = 4;
  cut[20] = kFlxKey, cut[22] = 200;  // a chunk past the end
  Write("CUT.FLX", cut);
  const std::string cases[] = {
      "flx",
      "flx create '" + Path("X.FLX") + "'",
      "flx create '" + Path("X.FLX") + "' '" + Path("small.png") + "'",
      "flx create '" + Path("X.FLX") + "' '" + Path("missing.png") + "'",
      "flx info '" + Path("NOT.FLX") + "'",
      "flx info '" + Path("missing.FLX") + "'",
      "flx extract '" + Path("CUT.FLX") + "' '" + Path("o") + "'",
      "flx frobnicate",
  };
  for (const std::string& c : cases) {
    ToolRun r = Tool(c);
    EXPECT_EQ(r.status, 1) << c;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
  }
  // info names the first check that fails, and fails.
  ToolRun r = Tool("flx info '" + Path("CUT.FLX") + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("past the end"), std::string::npos) << r.out;
  EXPECT_EQ(Tool("flx --help").status, 0);
}

}  // namespace
