// rvtool pic: PNG to .BM and .PBM and back, the quantiser, info, and bad input ending with code 1.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "draw/picture_file.h"
#include "formats/png_image.h"
#include "io_fixture.h"
#include "picture_samples.h"

namespace {

namespace fs = std::filesystem;

// An 8-bit channel that 5 or 6 bits hold exactly.
uint8_t Exact(uint32_t v, int bits) {
  // Keeps the low `bits` of v and repeats its top bits into the empty low ones, so dropping those
  // bits again gives v back. For example, 5-bit 31 gives 248 | 7 = 255, 5-bit 1 gives 8, and 6-bit
  // 63 gives 252 | 3 = 255.
  v &= (1u << bits) - 1;
  return static_cast<uint8_t>(bits == 5 ? (v << 3 | v >> 2) : (v << 2 | v >> 4));
}

RgbaImage Image(uint32_t width, uint32_t height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  // All bytes start at 0, so every pixel is transparent black until Set writes it.
  image.rgba.assign(size_t{width} * height * 4, 0);
  return image;
}

void Set(RgbaImage& image, size_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  uint8_t* p = &image.rgba[i * 4];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

// Every pixel a 5-6-5 colour (never black) out of `colours`, in runs of `run` pixels, every
// ninth run transparent.
RgbaImage ExactImage(uint32_t width, uint32_t height, uint32_t colours, uint32_t run,
                     uint32_t seed) {
  RgbaImage image = Image(width, height);
  uint32_t c = 0;
  for (size_t i = 0; i < size_t{width} * height; ++i) {
    // An odd factor keeps the low 16 bits distinct and never all 0.
    if (i % run == 0) c = (picsamples::Next(seed) % colours + 1) * 2654435761u;
    // A skipped run keeps its zero bytes and stays transparent. With run 1 these are pixels 4, 13,
    // 22 and so on, which is why MANY.BM's pixel 4 is checked as colour 0.
    if (i / run % 9 == 4) continue;
    // Bits 11 to 15 of c give red, bits 5 to 10 give green and bits 0 to 4 give blue.
    Set(image, i, Exact(c >> 11, 5), Exact(c >> 5, 6), Exact(c, 5));
  }
  return image;
}

// Root mean square difference per channel of two opaque pictures of equal size.
double RmsError(const RgbaImage& a, const RgbaImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    // Alpha bytes are skipped, so the mean is taken over three channels per pixel. Four pixels
    // give 12 differences.
    if (i % 4 == 3) continue;
    double d = static_cast<double>(a.rgba[i]) - b.rgba[i];
    sum += d * d;
  }
  return std::sqrt(sum / (a.rgba.size() / 4 * 3));
}

class RvtoolPicTest : public IoTest {
 protected:
  void SetUp() override {
    IoTest::SetUp();
    // A file the tool failed to write fails the test instead of ending it through the box.
    SetFileErrorHandler([](int8_t, const char*) { return false; });
  }
  // Wraps the fixture path in single quotes for the command line.
  std::string Q(const std::string& leaf) const { return "'" + Path(leaf) + "'"; }
  std::string PutPng(const std::string& leaf, const RgbaImage& image) const {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodePng(image, bytes, error)) << error;
    Write(leaf, bytes);
    return Q(leaf);
  }
  RgbaImage ReadPng(const std::string& leaf) const {
    std::string bytes = Slurp(dir_ / leaf);
    RgbaImage image;
    std::string error;
    // 1 << 24 is the limit passed to DecodePng for this read.
    EXPECT_TRUE(DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 1 << 24,
                          image, error))
        << leaf << ": " << error;
    return image;
  }
  // IN converted to OUT and back to a PNG named BACK.
  void RoundTrip(const std::string& in, const std::string& out, const std::string& back,
                 const std::string& options = "") {
    // Options go before the input name. The second conversion takes the default options.
    ToolRun there = Tool("pic convert " + options + " " + Q(in) + " " + Q(out));
    ASSERT_EQ(there.status, 0) << there.err;
    ToolRun home = Tool("pic convert " + Q(out) + " " + Q(back));
    ASSERT_EQ(home.status, 0) << home.err;
  }
  std::string Info(const std::string& leaf, const std::string& options = "") const {
    ToolRun r = Tool("pic info " + options + " " + Q(leaf));
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

TEST_F(RvtoolPicTest, RoundTripsAreExactWhereTheColoursFit) {
  // Each of the 61 x 17 pixels draws from up to 1000 colours, and the result is checked as a .BM.
  RgbaImage many = ExactImage(61, 17, 1000, 1, 1);
  PutPng("many.png", many);
  RoundTrip("many.png", "MANY.BM", "many_bm.png");
  EXPECT_EQ(ReadPng("many_bm.png").rgba, many.rgba);
  EXPECT_EQ(Info("MANY.BM"), "BM 61 17\n");
  Picture16Ptr bm = LoadPicture16File(Path("MANY.BM").c_str());
  ASSERT_TRUE(bm);
  EXPECT_EQ(bm->Pixels()[4], 0) << "transparent pixels are colour 0";

  // 127 colours in runs of 4. The info line's 128 counts the transparent entry as well as the
  // colours.
  RgbaImage few = ExactImage(200, 30, 127, 4, 2);
  PutPng("few.png", few);
  for (const char* options : {"", "--packed"}) {
    RoundTrip("few.png", "FEW.PBM", "few_pbm.png", options);
    EXPECT_EQ(ReadPng("few_pbm.png").rgba, few.rgba) << options;
    std::string form = *options ? "packed" : "plain";
    EXPECT_EQ(Info("FEW.PBM"), "PBM 200 30 128 " + form + "\n");
    // With --packed, info reads the file as packed whichever form it was written in.
    EXPECT_EQ(Info("FEW.PBM", "--packed"), "PBM 200 30 128 packed\n") << "--packed reads packed";
    Picture8Ptr plain = LoadPicture8File(Path("FEW.PBM").c_str());
    PackedPicture8 packed = LoadPackedPicture8File(Path("FEW.PBM").c_str());
    // The plain loader accepts only the plain form, while the packed loader reads both forms.
    EXPECT_EQ(plain != nullptr, !*options) << options;
    EXPECT_TRUE(packed) << options << ": runs of single pixels are a packed picture too";
  }
}

TEST_F(RvtoolPicTest, KeyColourAndBlackFollowTheColourKeyRule) {
  RgbaImage image = Image(4, 1);
  Set(image, 0, 0xFF, 0x00, 0xFF);      // the key colour
  Set(image, 1, 0x00, 0x00, 0x00);      // opaque black
  Set(image, 2, 0x10, 0x20, 0x30, 0);   // fully transparent, whatever its colour
  Set(image, 3, 0xFF, 0xFF, 0xFF, 40);  // partly transparent counts as opaque
  PutPng("key.png", image);
  for (const char* out : {"KEY.BM", "KEY.PBM"}) {
    // The key is given in mixed-case hex, and a pixel of that colour becomes transparent.
    RoundTrip("key.png", out, "key_back.png", "--key ff00FF");
    RgbaImage back = ReadPng("key_back.png");
    // Key colour and alpha 0 both come back as 0, 0, 0, 0. Opaque black comes back with blue 8,
    // one 5-bit step up, so it is not colour 0. White at alpha 40 comes back fully opaque.
    EXPECT_EQ(back.rgba,
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 8, 255, 0, 0, 0, 0, 255, 255, 255, 255}))
        << out;
  }
  // Three entries: transparent, the near-black and white.
  EXPECT_EQ(Info("KEY.PBM"), "PBM 4 1 3 plain\n");
}

TEST_F(RvtoolPicTest, ManyColoursAreQuantisedWellAndAlwaysAlike) {
  // Forty clusters of noisy colours: thousands of colours, which 127 can cover closely.
  RgbaImage clusters = Image(256, 128);
  uint32_t seed = 9;
  uint8_t centres[40][3];
  for (auto& c : centres)
    for (uint8_t& v : c) v = static_cast<uint8_t>(20 + picsamples::Next(seed) % 216);
  for (size_t i = 0; i < clusters.rgba.size() / 4; ++i) {
    // The cluster changes every 7 pixels and moves on by 3 for each row of 256.
    const uint8_t* c = centres[(i / 7 + i / 256 * 3) % 40];
    auto noise = [&](uint8_t v) {
      // Adds -6 to +6. Centres lie in 20 to 235, so results stay in 14 to 241 and never wrap.
      return static_cast<uint8_t>(v + picsamples::Next(seed) % 13 - 6);
    };
    Set(clusters, i, noise(c[0]), noise(c[1]), noise(c[2]));
  }
  // And a smooth sweep through every hue and lightness.
  RgbaImage sweep = Image(256, 64);
  for (size_t i = 0; i < sweep.rgba.size() / 4; ++i) {
    uint32_t x = i % 256, y = static_cast<uint32_t>(i / 256);
    // Red follows x (0 to 255), green is 4y (0 to 252), and blue falls from 255 to 255 - 127 - 63
    // = 65.
    Set(sweep, i, static_cast<uint8_t>(x), static_cast<uint8_t>(y * 4),
        static_cast<uint8_t>(255 - x / 2 - y));
  }
  const struct {
    const char* name;
    const RgbaImage& image;
    double mostError;
  } cases[] = {{"clusters", clusters, 5.0}, {"sweep", sweep, 9.0}};
  for (const auto& c : cases) {
    std::string png = std::string(c.name) + ".png", pbm = std::string(c.name) + ".pbm";
    PutPng(png, c.image);
    RoundTrip(png, pbm, "back.png");
    // The first .pbm is kept so the second conversion can be compared byte for byte.
    std::string first = Slurp(dir_ / pbm);
    std::istringstream info(Info(pbm));
    std::string kind;
    int width = 0, height = 0, colours = 0;
    // The first four fields of the info line are kind, width, height and colour count.
    info >> kind >> width >> height >> colours;
    EXPECT_LE(colours, 127) << c.name;
    EXPECT_GE(colours, 100) << c.name << ": the table is used";
    double error = RmsError(ReadPng("back.png"), c.image);
    EXPECT_LT(error, c.mostError) << c.name;
    // A second run on the same input must write an identical file, so the quantiser's output
    // depends only on the picture.
    RoundTrip(png, pbm, "back.png");
    EXPECT_EQ(Slurp(dir_ / pbm), first) << c.name << ": the same picture every time";
  }
}

TEST_F(RvtoolPicTest, BadInputEndsWithOneLineAndCodeOne) {
  std::string png = PutPng("good.png", ExactImage(5, 5, 10, 1, 3));
  Write("text.png", std::string("not a picture"));
  std::string text = Q("text.png");
  // Drops the last 20 bytes of a valid PNG. That case only requires "PNG" somewhere in the
  // message.
  std::string cut = Slurp(dir_ / "good.png");
  Write("cut.png", cut.substr(0, cut.size() - 20));
  // 70000 pixels wide, beyond the 65535 the error names.
  std::string wide = PutPng("wide.png", Image(70000, 1));
  std::vector<std::pair<std::string, std::string>> cases = {
      {"pic", "missing action"},
      {"pic show " + png, "unknown action"},
      {"pic info --bright " + png, "unknown option '--bright'"},
      {"pic convert --key 12345 " + png + " " + Q("o.bm"), "--key needs"},
      {"pic convert --key", "--key needs"},
      {"pic convert " + png, "convert needs IN and OUT"},
      {"pic convert " + png + " " + Q("o.gif"), "not a .png, .bm or .pbm"},
      {"pic convert " + png + " " + Q("o.png"), "convert turns a PNG into"},
      {"pic convert " + Q("a.bm") + " " + Q("o.pbm"), "convert turns a PNG into"},
      {"pic convert " + Q("none.png") + " " + Q("o.bm"), "cannot be read"},
      {"pic convert " + text + " " + Q("o.bm"), "not a PNG picture"},
      {"pic convert " + Q("cut.png") + " " + Q("o.bm"), "PNG"},
      {"pic convert " + wide + " " + Q("o.pbm"), "larger than 65535"},
      {"pic convert " + png + " '" + Path("no/such/dir/o.bm") + "'", "cannot be written"},
      {"pic info " + png, "not a .bm or .pbm"},
      {"pic info '" + dir_.string() + "/x.bm'", "cannot be read"},
      {"pic info", "exactly one FILE"},
  };
  // A folder named x.bm, so "pic info" on it must fail with "cannot be read".
  fs::create_directories(dir_ / "x.bm");
  int i = 0;
  // Each sample picture is named .bm or .pbm by its form and tried with both info and convert.
  // Packed ones get --packed.
  for (const picsamples::Hostile& h : picsamples::HostilePictures()) {
    std::string leaf =
        "h" + std::to_string(i++) + (h.form == picsamples::Form::Bm ? ".bm" : ".pbm");
    Write(leaf, h.bytes);
    std::string packed = h.form == picsamples::Form::PackedPbm ? "--packed " : "";
    // A plain picture too short for its pixels is read as packed, and the error says both.
    std::string message = h.form == picsamples::Form::Pbm && h.check == PictureCheck::ShortPixels
                              ? "too short for a plain picture"
                              : PictureCheckText(h.check);
    cases.push_back({"pic info " + packed + Q(leaf), message});
    cases.push_back({"pic convert " + packed + Q(leaf) + " " + Q("h.png"), message});
  }
  // Each case must give code 1, a single "rvtool pic: " line on stderr containing the expected
  // text, and nothing on stdout.
  for (const auto& [args, message] : cases) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.err.rfind("rvtool pic: ", 0), 0u) << args << "\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << "\n" << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << "\n" << r.err;
    EXPECT_TRUE(r.out.empty()) << args;
  }
  // None of the failed conversions may leave an output file behind.
  EXPECT_FALSE(fs::exists(dir_ / "o.bm"));
  EXPECT_FALSE(fs::exists(dir_ / "h.png"));
}

TEST_F(RvtoolPicTest, HelpForEveryForm) {
  // -h works like --help: usage on stdout, code 0, empty stderr.
  for (const char* args : {"--help", "pic --help", "pic convert --help", "pic info -h"}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 0) << args;
    EXPECT_NE(r.out.find("usage: rvtool"), std::string::npos) << args;
    EXPECT_TRUE(r.err.empty()) << args;
  }
}

}  // namespace
