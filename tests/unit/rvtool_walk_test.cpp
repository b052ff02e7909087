// rvtool walk: plans over fixture archives print the golden lists of the path tests (and draw
// their pictures for a person to look at), the check names each fault of a broken walk area,
// and bad arguments end with one line.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "formats/pak_format.h"
#include "formats/picture_format.h"
#include "formats/text_scramble.h"
#include "io_fixture.h"
#include "walk_fixture.h"

namespace {

// Returns a scrambled copy, the form in which the archives below store the scene description.
std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), bytes.size());
  return bytes;
}

class RvtoolWalkTest : public IoTest {
 protected:
  // An archive with the scene description, a plain background and a small picture per element.
  std::string Archive(const std::string& leaf, const std::string& description,
                      const std::vector<std::string>& elements) {
    Picture16Ptr background = NewPicture16(640, 480);
    // A 640 by 480 checkerboard of 16-pixel squares: pixel i lies at row i / 640 and column i %
    // 640, and an odd sum of row / 16 and column / 16 picks 0x2104. Pixel 16 (row 0, column 16)
    // gives 0 + 1 = 1, so it is 0x2104.
    for (int i = 0; i < 640 * 480; ++i)
      background->Pixels()[i] = uint16_t(((i / 640) / 16 + (i % 640) / 16) % 2 ? 0x2104 : 0x18C3);
    // The description is stored as SC001.CCG and the background as TLO.BM, the name the
    // descriptions list under [grafiki].
    std::vector<PakItem> items = {{"SC001.CCG", Scrambled(description)},
                                  {"TLO.BM", WritePicture16(*background)}};
    for (const std::string& name : elements)
      items.push_back({name, WritePicture16(*NewPicture16(2, 2))});
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(WritePak(items, bytes, error)) << error;
    return Write(leaf, bytes);
  }
  std::string Archive(const std::string& leaf, const WalkScene& walk) {
    // One element name per footprint, in order: BOX0.BM, BOX1.BM and so on.
    std::vector<std::string> elements;
    for (size_t i = 0; i < walk.footprints.size(); ++i)
      elements.push_back("BOX" + std::to_string(i) + ".BM");
    return Archive(leaf, WalkSceneText(walk), elements);
  }
};

// Turns "x,y x,y" into one "x y" line per point. For "1,2 3,4", commas become tabs ("1\t2 3\t4"),
// spaces become newlines ("1\t2\n3\t4"), tabs become spaces ("1 2\n3 4"), and a final newline is
// added. The tab holds the comma's place so that its space is not turned into a newline. An empty
// list stays empty, like a plan that prints nothing.
std::string Listed(const char* points) {
  std::string out = points;
  std::replace(out.begin(), out.end(), ',', '\t');
  std::replace(out.begin(), out.end(), ' ', '\n');
  std::replace(out.begin(), out.end(), '\t', ' ');
  return out.empty() ? out : out + "\n";
}

TEST_F(RvtoolWalkTest, PlansPrintTheGoldenListsAndDrawThem) {
  std::string pictures = std::string(RV_TEST_OUT_DIR) + "/walk";
  // mkdir -p also succeeds when the folder is left from an earlier run.
  std::system(("mkdir -p '" + pictures + "'").c_str());
  for (const PathCase& c : PathCases()) {
    std::string name = c.name;
    // Spaces in a case name become underscores in the archive and picture file names.
    std::replace(name.begin(), name.end(), ' ', '_');
    std::string archive = Archive(name + ".PHK", c.walk);
    // The picture is written for a person to look at; only stdout is compared with the golden
    // list.
    ToolRun r =
        Tool("walk plan '" + archive + "' " + std::to_string(c.x0) + " " + std::to_string(c.y0) +
             " " + std::to_string(c.x1) + " " + std::to_string(c.y1) + " --mode " +
             std::to_string(c.mode) + " --png '" + pictures + "/" + name + ".png'");
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    std::string want = Listed(c.points);
    // The flags follow the points, "start moved" before "straight".
    if (c.startMoved) want += "start moved\n";
    if (c.straight) want += "straight\n";
    EXPECT_EQ(r.out, want) << c.name;
  }
}

TEST_F(RvtoolWalkTest, TheOfficeIsCrossedRoundTheDesk) {
  // Uses the demo game's own office archive, so this test needs the demo data.
  std::string office = std::string(RV_DEMO_GAME_DIR) + "/ACTION/SC034.PHK";
  // From the door to the window: in front of the desk, whose back stands against the wall.
  ToolRun r = Tool("walk plan '" + office + "' 560 335 160 320");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "560 335\n493 373\n207 374\n160 320\n");
  // From the back to the front, over the rug, which is no obstacle.
  r = Tool("walk plan '" + office + "' 160 310 400 465");
  EXPECT_EQ(r.out, "160 310\n207 374\n400 465\n");
  // A click on the desk plans nothing; a script's walk there ends in front of it, then on it.
  EXPECT_EQ(Tool("walk plan '" + office + "' 560 335 350 340 --mode 1").out, "");
  EXPECT_EQ(Tool("walk plan '" + office + "' 560 335 350 340").out,
            "560 335\n493 373\n355 375\n350 340\n");
}

TEST_F(RvtoolWalkTest, CheckNamesEachFault) {
  // The expected lines map onto the data as follows. NOTCONVEX's fourth corner, 70, 30, lies
  // inside the triangle of its first three. ANTI lists its square the other way round. AWAY is
  // placed at 600, 20. Triangle 2's x values 200, 100, 300 are not sorted. Triangle 3's corners
  // lie on one line. Triangles 4 and 5 share corners only with each other. The perspective's
  // second and third values are both 300. No line is expected for ZERO.
  std::string archive = Archive("BROKEN.PHK",
                                "[grafiki]\nTLO.BM\n[elementy]\n"
                                "NOTCONVEX.BM 16 100 100 16.0 0.0  0 0 100 0 100 100 70 30\n"
                                "ANTI.BM 16 200 200 16.0 0.0  0 0 0 40 40 40 40 0\n"
                                "AWAY.BM 16 600 20 16.0 0.0  0 0 20 0 20 10 0 10\n"
                                "ZERO.BM 16 0 0 16.0 0.0  0 0 0 0 0 0 0 0\n"
                                "[perspektywa]\n0 300 300 1.0\n"
                                "[obszar_chodu]\n6\n"
                                "0 0  400 0  400 400\n"
                                "0 0  0 400  400 400\n"
                                "200 100  100 50  300 50\n"
                                "10 10  20 20  30 30\n"
                                "500 300  560 300  560 360\n"
                                "500 300  500 360  560 360\n",
                                {"NOTCONVEX.BM", "ANTI.BM", "AWAY.BM", "ZERO.BM"});
  ToolRun r = Tool("walk check '" + archive + "'");
  // Errors, unlike a lone warning, make the check exit with 1, and its findings go to stdout.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out,
            "triangle 2: points not listed left to right (sorted)\n"
            "triangle 3: degenerate (no area)\n"
            "triangle 4: cut off from triangle 0 (group: 4 5)\n"
            "warning: entry 0 (NOTCONVEX.BM): footprint not convex: no obstacle\n"
            "entry 1 (ANTI.BM): footprint not clockwise\n"
            "entry 2 (AWAY.BM): footprint wholly outside the walk area\n"
            "perspective: top equals bottom (300)\n");
  // A warning alone leaves the exit code at 0.
  archive = Archive("WARNED.PHK",
                    "[grafiki]\nTLO.BM\n[elementy]\n"
                    "NOTCONVEX.BM 16 100 100 16.0 0.0  0 0 100 0 100 100 70 30\n"
                    "[perspektywa]\n0 0 480 1.0\n[obszar_chodu]\n1\n0 0  400 0  400 400\n",
                    {"NOTCONVEX.BM"});
  r = Tool("walk check '" + archive + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "warning: entry 0 (NOTCONVEX.BM): footprint not convex: no obstacle\n");
}

TEST_F(RvtoolWalkTest, BadInputEndsWithOneLine) {
  std::string archive = Archive("GOOD.PHK", PathCases()[0].walk);
  std::vector<uint8_t> empty;
  std::string error;
  // An archive with a background but no scene description, for the check to refuse.
  ASSERT_TRUE(WritePak({{"TLO.BM", WritePicture16(*NewPicture16(2, 2))}}, empty, error));
  std::string noScene = Write("NOSCENE.PHK", empty);
  // Too few numbers, a non-number, a coordinate of 99999, mode 2, an unknown option, a missing
  // archive for plan and for check, an archive without a scene and an extra argument each end with
  // code 1.
  for (const std::string& args :
       {std::string("walk"), std::string("walk frob"), "walk plan '" + archive + "' 1 2 3",
        "walk plan '" + archive + "' 1 2 3 x", "walk plan '" + archive + "' 1 2 3 99999",
        "walk plan '" + archive + "' 1 2 3 4 --mode 2",
        "walk plan '" + archive + "' 1 2 3 4 --fast",
        "walk plan '" + Path("none.phk") + "' 1 2 3 4", "walk check '" + Path("none.phk") + "'",
        "walk check '" + noScene + "'", "walk check '" + archive + "' extra"}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 1) << args;
    // Each refusal writes exactly one line to stderr.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  EXPECT_EQ(Tool("walk --help").status, 0);
}

}  // namespace
