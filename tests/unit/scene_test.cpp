// Scene loading: a small scene written as text, packed into an archive and loaded into every
// table; the scroll, footprint and lookup rules; and hostile scene files that stop the load.
#include "world/scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "draw/sprites.h"
#include "formats/packed_sound_writer.h"
#include "formats/pak_format.h"
#include "formats/picture_format.h"
#include "formats/text_scramble.h"
#include "io_fixture.h"
#include "script/tokenizer.h"

namespace {

// Carries the message a scene load stopped with out of LoadScene, so a test can read the message
// and go on loading instead of the process ending.
struct SceneStop {
  std::string message;
};

// SetUp installs this as sceneFailHandler. The thrown SceneStop unwinds out of LoadScene, and Load
// catches it by type and returns its message.
void ThrowStop(const char* message) {
  throw SceneStop{message};
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// Scrambles a copy in place, so the test's own string stays readable where the hostile cases print
// it on failure.
std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes = Bytes(text);
  ScrambleBytes(bytes.data(), bytes.size());
  return bytes;
}

// Each pixel holds 0x1000 plus its index, so pixels differ. The largest picture here, 1100 by 1,
// stays below 0x1000 + 1100 and fits uint16_t.
std::vector<uint8_t> Picture16Of(uint16_t width, uint16_t height) {
  Picture16Ptr p = NewPicture16(width, height);
  for (int i = 0; i < width * height; ++i) p->Pixels()[i] = static_cast<uint16_t>(0x1000 + i);
  return WritePicture16(*p);
}

// Only colour slots 1 and 2 are set. Pixel 0 and every third pixel after it take index 4 and the
// rest index 2, so the first two pixels differ.
std::vector<uint8_t> Packed8Of(uint16_t width, uint16_t height) {
  Picture8Ptr p = NewPicture8(width, height);
  p->colours[1] = 0xF800;
  p->colours[2] = 0x07E0;
  for (int i = 0; i < width * height; ++i) p->Pixels()[i] = i % 3 == 0 ? 4 : 2;
  return WritePackedPicture8(*p);
}

// Builds files that repeat one entry, light, frame or section many times, to push a table's count
// up.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// The scene's files and pictures by member name; texts are stored scrambled.
using Files = std::map<std::string, std::vector<uint8_t>>;

// In [grafiki] the first name is the background; its + marks it wide and 377 is its start scroll.
// Each entry after it, as in [elementy], gives name, kind, x, y, colour parameter, a second float
// and four footprint corners as x y pairs. flxa names no archive member, and the -8 of KUBEK loads
// as a converted kind 16. [swiatlo] takes x y pairs, and [obszar_chodu] takes a count and then six
// numbers per triangle.
const char* kDescription =
    "[grafiki]\n"
    "TLO.BM+ 377\n"
    "flxa 16 0 0 1.0 0.0 1 2 3 4 5 6 7 8\n"
    "stol.pbm 8 100 200 0.5 2.5 0 0 0 10 10 10 10 0\n"
    "[elementy]\n"
    "LAMPA.BM 16 300 100 1.0 0.0 0 0 10 5 20 0 10 -5\n"
    "KUBEK.PBM -8 50 60 1.0 0.0 0 0 0 0 0 0 0 0\n"
    "[perspektywa]\n5 100 400 0.8\n"
    "[swiatlo]\n10 20 30 40\n"
    "[obszar_chodu]\n2\n0 300 100 250 200 400\n100 250 200 400 300 300\n"
    "[kolor_liter]\n1 2 3 4 5 6\n";

// The eight text members share the base SC001 and differ by extension, one per table. WIDE.BM and
// BAD.BM serve only the cases that swap in another description. The sound list names krok1 and
// door, but only KROK1.PSD is present, so door keeps a slot without a sample.
Files GoodScene() {
  // A rising ramp of 64 samples; the largest, 63 * 300 = 18900, fits int16_t.
  std::vector<int16_t> pcm(64);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(i * 300);
  return {
      {"SC001.CCG", Scrambled(kDescription)},
      {"SC001.DCN", Scrambled("10 Hello_there 120 L10.PSD\nQ 200 2 Yes 50 A1.PSD No 40 A2.PSD\n")},
      {"SC001.FCC", Scrambled("[DETEKTYW] p.pbm 10 20 p.pbm P.PBM P.PBM 30 40 P.PBM P.PBM "
                              "P.PBM P.PBM P.PBM\n")},
      {"SC001.PCS", Scrambled("[ANNA] 100 2 3 0.5 1\n0 p.pbm 1 2 3 P.PBM 4 5 6\n"
                              "3 P.PBM 7 8 9 P.PBM 1 1 1\n[BOB] 10 1 0 1.0 0\n0 P.PBM 0 0 0\n")},
      {"SC001.ACE", Scrambled("3 [DOOR] 1 0 0 10 0 0 10 [LEWO] 1 0 0 5 5 0 5\n"
                              "[DOOR] 2 1 1 2 2 3 3 4 4 5 5 6 6\n")},
      {"SC001.ACI", Scrambled("[STOL.PBM] 3 REC -5 6 7 END REC 1 2 END p.pbm 4 5 P.PBM 6 7\n"
                              "[FLXA] 0 STREAM1 0 0\n[SHAD0] 1 2 3 4\n")},
      {"SC001.SSD", Scrambled("krok1 door\n")},
      {"SC001.FCM", Scrambled("INCLUDE X.FCM [intro] 100 F1.PBM EFFECT door.snd 1 0 300 F2.PBM\n"
                              "[POS] -80 BASE.PBM F3.PBM 20 10\n")},
      {"TLO.BM", Picture16Of(1000, 2)},
      {"WIDE.BM", Picture16Of(1100, 1)},
      {"LAMPA.BM", Picture16Of(3, 2)},
      {"STOL.PBM", Packed8Of(4, 3)},
      {"KUBEK.PBM", Packed8Of(2, 2)},
      {"P.PBM", Packed8Of(2, 1)},
      {"BAD.BM", {1, 2, 3}},
      {"KROK1.PSD", EncodeAdpcmMono(pcm, kNoLoop)},
  };
}

// The scene tables, sprites, compositor background and scene archive are globals, so every test
// installs the stop handler first and resets them all afterwards.
class SceneTest : public IoTest {
 protected:
  // Set before any load, because with no handler a failed load ends the process, as the death test
  // shows.
  void SetUp() override {
    IoTest::SetUp();
    sceneFailHandler = ThrowStop;
  }
  // Clears the handler, the sprites and the archive index so the next test starts without a scene.
  // The background pointer is dropped because it points at the loaded view's picture, as the check
  // against v.background shows.
  void TearDown() override {
    sceneFailHandler = nullptr;
    ClearSprites();
    compositor.background = nullptr;
    sceneArchive = -1;
    IoTest::TearDown();
  }
  // Packs the files into a fresh archive that becomes the scene archive.
  void Pack(const Files& files) {
    std::vector<PakItem> items;
    for (const auto& [name, data] : files) items.push_back({name, data});
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePak(items, bytes, error)) << error;
    // Only the new archive stays open. The counter gives each pack its own file name (SCENE1.PAK,
    // SCENE2.PAK, and so on), so a test that loads twice never writes over the archive it opened
    // before.
    CloseAllPaks();
    sceneArchive = OpenPak(Write("SCENE" + std::to_string(++packs_) + ".PAK", bytes).c_str());
    ASSERT_GE(sceneArchive, 0);
  }
  // The message the load stopped with, or "" when it went through.
  std::string Load(const Files& files, const char* name = "SC001.CCG") {
    Pack(files);
    try {
      // The name given is the description member. The other members come from its base, so
      // SC001.CCG also pulls in SC001.DCN and the rest.
      LoadScene(name);
    } catch (const SceneStop& stop) {
      return stop.message;
    }
    return "";
  }
  int packs_ = 0;
};

TEST_F(SceneTest, ASmallSceneFillsEveryTable) {
  ASSERT_EQ(Load(GoodScene()), "");
  const SceneView& v = scene.view;
  EXPECT_STREQ(v.backgroundName, "TLO.BM");
  EXPECT_TRUE(v.wide);
  // The start scroll 377 is kept as 376, a multiple of eight, and 376 + 640 gives the clip of
  // 1016. The limit 360 is the 1000-pixel width less 640.
  EXPECT_EQ(v.clipRight, 1016);
  EXPECT_EQ(v.startScroll, 376);
  EXPECT_EQ(v.scrollLimit, 360);
  EXPECT_EQ(compositor.background, v.background.get());
  EXPECT_FALSE(v.loading);
  // Two entries follow the background in [grafiki] and two come from [elementy]; all four count as
  // entries.
  EXPECT_EQ(v.graphicsCount, 2);
  ASSERT_EQ(v.entryCount, 4);
  const SceneEntry* e = scene.entries;
  EXPECT_STREQ(e[0].name, "FLXA");
  // FLXA has no archive member, so it gets a 4-pixel-wide placeholder and its eight footprint
  // numbers are not kept.
  EXPECT_TRUE(e[0].placeholder);
  EXPECT_EQ(e[0].picture16->width, 4);
  EXPECT_EQ(e[0].footprint[3].y, 0) << "a placeholder's footprint is zeros";
  EXPECT_FALSE(e[0].convex);
  EXPECT_STREQ(e[1].name, "STOL.PBM");
  EXPECT_EQ(e[1].kind, 8);
  ASSERT_TRUE(e[1].picture8);
  EXPECT_EQ(e[1].picture8->height, 3);
  EXPECT_EQ(e[1].picture8->Colour(e[1].picture8->Pixels()[0]), 0x07E0);
  EXPECT_EQ(e[1].x, 100);
  EXPECT_FLOAT_EQ(e[1].colourParameter, 0.5f);
  EXPECT_FLOAT_EQ(e[1].secondFloat, 2.5f);
  EXPECT_TRUE(e[1].convex);
  EXPECT_EQ(e[1].footprint[1].x, 1) << "equal coordinates of a convex footprint are nudged";
  // STOL's corners 0 0, 0 10, 10 10, 10 0 centre on 5 5, which the entry's 100 200 shifts to 105
  // 205.
  EXPECT_EQ(e[1].footprintCentre.x, 105);
  EXPECT_EQ(e[1].footprintCentre.y, 205);
  EXPECT_EQ(e[2].footprint[3].y, -5);
  EXPECT_EQ(e[3].kind, 16);
  EXPECT_TRUE(e[3].converted);
  EXPECT_EQ(e[3].picture16->Pixels()[1], 0xF800) << "converted through the colour table";
  // Each entry becomes one sprite whose depth is its index in the table, clipped at 1016. Only the
  // 8-bit STOL keeps kind 8.
  for (int i = 0; i < 4; ++i) {
    int s = FindSprite(e[i].sprite);
    ASSERT_GE(s, 0);
    EXPECT_EQ(spriteList.sprites[s].picture, e[i].Picture());
    EXPECT_EQ(spriteList.sprites[s].depth, i);
    EXPECT_EQ(spriteList.sprites[s].clipRight, 1016);
    EXPECT_EQ(spriteList.sprites[s].kind, i == 1 ? 8 : 16);
  }
  EXPECT_EQ(v.perspectiveA, 5);
  EXPECT_EQ(v.yTop, 100);
  EXPECT_EQ(v.yBottom, 400);
  EXPECT_FLOAT_EQ(v.scaleBottom, 0.8f);
  ASSERT_EQ(v.lightCount, 2);
  EXPECT_EQ(v.lights[1].x, 30);
  EXPECT_EQ(v.lights[1].y, 40);
  ASSERT_EQ(v.walkTriangleCount, 2);
  // Triangle one has y 300, 250, 400, so top = min(250, 400) = 250. Triangle two has 250, 400,
  // 300, so top = min(250, 300) = 250.
  EXPECT_EQ(v.walkTriangles[0].top, 250) << "y1 >= y2: min(y2, y3)";
  EXPECT_EQ(v.walkTriangles[0].bottom, 400);
  EXPECT_EQ(v.walkTriangles[1].top, 250) << "y1 < y2: min(y1, y3)";
  EXPECT_EQ(v.walkTriangles[1].bottom, 400);
  EXPECT_EQ(v.textColours[5], 6);

  // One plain line plus a question with two answers make three lines, and underscores become
  // spaces. The group's answers start at index 1, and the second answer has id 201, one past the
  // group's 200.
  ASSERT_EQ(scene.lineCount, 3);
  EXPECT_STREQ(scene.lines[0].text, "Hello there");
  EXPECT_EQ(scene.lines[0].width, 120);
  EXPECT_STREQ(scene.lines[0].speech, "L10.PSD");
  EXPECT_EQ(scene.lines[2].id, 201);
  EXPECT_STREQ(scene.lines[2].text, "No");
  ASSERT_EQ(scene.groupCount, 1);
  EXPECT_EQ(scene.groups[0].id, 200);
  EXPECT_EQ(scene.groups[0].count, 2);
  EXPECT_EQ(scene.groups[0].first, 1);

  // Scene faces are counted on from kFirstSceneFace; this file's one face is the last, at index 2.
  ASSERT_EQ(scene.faceCount, 3);
  const Face& face = scene.faces[2];
  EXPECT_STREQ(face.name, "DETEKTYW");
  EXPECT_TRUE(face.main && face.eyePictures[2] && face.mouthPictures[4]);
  EXPECT_EQ(face.eyes.y, 20);
  EXPECT_EQ(face.mouth.x, 30);

  ASSERT_EQ(scene.personCount, 2);
  // ANNA's header is 100 2 3 0.5 1, and its picture size loads as 2000. Each frame line starts
  // with a sequence number, so only sequences 0 and 3 are filled. In 7 8 9 the 8 lands in dxRight.
  // BOB's shadow count of 0 loads as 6000 with the shadow off.
  const Person& anna = scene.persons[0];
  EXPECT_STREQ(anna.name, "ANNA");
  EXPECT_EQ(anna.scaledPictureSize, 2000u);
  EXPECT_EQ(anna.frameCount, 2);
  EXPECT_EQ(anna.shadowPixels, 3u);
  EXPECT_EQ(anna.shadowOn, 1);
  EXPECT_FLOAT_EQ(anna.lightRadiusFactor, 0.5f);
  EXPECT_EQ(anna.scaled, 1);
  EXPECT_EQ(anna.near, 100);
  EXPECT_TRUE(anna.hasSequence[0] && anna.hasSequence[3] && !anna.hasSequence[1]);
  EXPECT_EQ(anna.frames[3][0].dxRight, 8);
  EXPECT_EQ(anna.frames[0][1].size, Packed8Of(2, 1).size());
  EXPECT_EQ(scene.persons[1].shadowPixels, 6000u);
  EXPECT_EQ(scene.persons[1].shadowOn, 0);

  // The second DOOR section gets occurrence 1, its two triangles fill six points, and LEWO loads
  // as an exit.
  ASSERT_EQ(scene.areaCount, 3);
  EXPECT_FALSE(scene.areas[0].exit);
  EXPECT_TRUE(scene.areas[1].exit);
  EXPECT_EQ(scene.areas[2].occurrence, 1);
  EXPECT_EQ(scene.areas[2].triangleCount, 2);
  EXPECT_EQ(scene.areas[2].triangles[1][2].y, 6);
  EXPECT_TRUE(scene.areas[2].active && scene.areas[2].pointable && !scene.areas[2].quiet);

  ASSERT_EQ(scene.animaCount, 3);
  // STOL.PBM matches entry 1, so frame 0 is that entry's picture and the two listed pictures
  // follow. Each REC..END is one track, with its leading -5 kept as 5. The header's 3 loads as a
  // 600-byte work buffer. FLXA's anima keeps the frame name STREAM1, and SHAD0 matches no entry,
  // so its 1 2 3 4 become two dx dy frames.
  const Anima& stol = scene.animas[1];
  EXPECT_STREQ(stol.name, "STOL.PBM");
  EXPECT_EQ(stol.entry, 1);
  EXPECT_EQ(stol.workBufferSize, 600u);
  EXPECT_EQ(stol.frameCount, 3);
  EXPECT_EQ(stol.frames[0].picture, e[1].Picture());
  EXPECT_EQ(stol.frames[2].dy, 7);
  ASSERT_EQ(stol.trackCount, 2);
  EXPECT_EQ(stol.trackLength[0], 3);
  EXPECT_EQ(stol.tracks[0][0], 5) << "a track's first number is made positive";
  EXPECT_TRUE(scene.animas[0].placeholder);
  EXPECT_STREQ(scene.animas[0].frames[1].name, "STREAM1");
  const Anima& shadow = scene.animas[2];
  EXPECT_STREQ(shadow.name, "SHAD0");
  EXPECT_TRUE(shadow.shadow);
  EXPECT_EQ(shadow.frameCount, 2);
  EXPECT_EQ(shadow.frames[1].dx, 3);

  // Lower-case names load upper-case with .SND. KROK1's size is 12 bytes beyond its 64 two-byte
  // samples.
  ASSERT_EQ(scene.soundCount, 2);
  EXPECT_STREQ(scene.sounds[0].name, "KROK1.SND");
  EXPECT_EQ(scene.sounds[0].size, 12u + 64 * 2);
  EXPECT_FALSE(scene.sounds[1].sample) << "a missing sound keeps its number";
  EXPECT_EQ(scene.stepSounds[0], 0);
  EXPECT_EQ(scene.stepSounds[1], -1);

  // INCLUDE and its name form no film. EFFECT after F1.PBM ties to frame 1, door.snd resolves to
  // sound 1, and volume 300 keeps its low byte, 44. A -1 frame ends the effect list. POS's
  // negative delay marks it positioned with delay 80. Its names follow INTRO's two in the shared
  // table from index 2, and 20 10 place F3.
  ASSERT_EQ(scene.filmCount, 2);
  EXPECT_STREQ(scene.films[0].name, "INTRO");
  EXPECT_EQ(scene.films[0].delay, 100);
  EXPECT_EQ(scene.films[0].frameCount, 2);
  const FilmEffect& effect = scene.filmEffects[0][0];
  EXPECT_EQ(effect.frame, 1);
  EXPECT_EQ(effect.soundNumber, 1);
  EXPECT_EQ(effect.channel, 1);
  EXPECT_EQ(effect.volume, 300 & 0xFF);
  EXPECT_EQ(scene.filmEffects[0][1].frame, -1);
  const Film& pos = scene.films[1];
  EXPECT_TRUE(pos.positioned);
  EXPECT_EQ(pos.delay, 80);
  EXPECT_EQ(pos.firstFrame, 2);
  EXPECT_EQ(pos.index, 1);
  ASSERT_EQ(scene.frameNameCount, 4);
  EXPECT_STREQ(scene.frameNames[2].name, "BASE.PBM");
  EXPECT_EQ(scene.frameNames[3].x, 20);
  EXPECT_EQ(scene.frameNames[3].y, 10);

  // Lookups ignore case. rook finds the hero without a table row, while entry and sound names need
  // their extensions.
  EXPECT_EQ(FindPersonByName("rook"), kHeroPerson);
  EXPECT_EQ(FindPersonByName("bob"), 1);
  EXPECT_EQ(FindPersonByName("CARL"), -1);
  EXPECT_EQ(FindAnimaByName("shad0"), 2);
  EXPECT_EQ(FindEntryByName("kubek.pbm"), 3);
  EXPECT_EQ(FindEntryByName("KUBEK"), -1);
  EXPECT_EQ(FindDialogueLine(201), 2);
  EXPECT_EQ(FindDialogueLine(11), -1);
  EXPECT_EQ(FindAnswerGroup(200), 0);
  EXPECT_EQ(FindFaceByName("detektyw"), 2);
  EXPECT_EQ(FindFilmByName("pos"), 1);
  EXPECT_EQ(FindSceneSoundByName("DOOR.SND"), 1);
  EXPECT_EQ(FindSceneSoundByName("DOOR"), -1);
}

// Only a description naming the narrow LAMPA.BM is packed, so every table the first load filled
// must empty, and its four sprites must leave.
TEST_F(SceneTest, TheNextLoadReplacesEveryTable) {
  ASSERT_EQ(Load(GoodScene()), "");
  Files files = GoodScene();
  for (const char* name :
       {"SC001.DCN", "SC001.FCC", "SC001.PCS", "SC001.ACE", "SC001.ACI", "SC001.SSD", "SC001.FCM"})
    files.erase(name);
  files["SC001.CCG"] = Scrambled("[grafiki] LAMPA.BM");
  int sprites = spriteList.count;
  ASSERT_EQ(Load(files), "");
  EXPECT_EQ(spriteList.count, sprites - 4) << "the old entries left the sprite list";
  EXPECT_EQ(scene.view.entryCount, 0);
  EXPECT_FALSE(scene.view.wide);
  EXPECT_EQ(scene.view.scrollLimit, 376);
  EXPECT_EQ(scene.view.lightCount, 0);
  EXPECT_EQ(scene.view.walkTriangleCount, 0);
  EXPECT_EQ(scene.lineCount + scene.groupCount + scene.personCount + scene.areaCount +
                scene.animaCount + scene.soundCount + scene.filmCount + scene.frameNameCount,
            0);
  // Faces fall back to the first kFirstSceneFace, and the first effect slot holds the -1 end mark
  // again.
  EXPECT_EQ(scene.faceCount, kFirstSceneFace);
  EXPECT_EQ(scene.filmEffects[0][0].frame, -1);
}

TEST_F(SceneTest, WideBackgroundsScrollNamesAndListsAtTheEnd) {
  struct Case {
    const char* description;
    int16_t startScroll, scrollLimit;
    int entries;
  };
  // The expected starts keep each scroll rounded down to a multiple of eight (10 becomes 8) and a
  // negative one as 0. In the last case LAMPA.BM is listed twice and both load.
  for (Case c : {Case{"[grafiki] tlo.bm+ 10", 8, 360, 0},
                 Case{"[grafiki] WIDE.BM+ 0 LAMPA.BM 16 1 2 1.0 0 0 0 0 0 0 0 0 0", 0, 376, 1},
                 Case{"[grafiki] LAMPA.BM+ -7", 0, 0, 0},
                 Case{"[grafiki] TLO.BM\n[elementy] LAMPA.BM 16 1 2 1.0 0 0 0 0 0 0 0 0 0\n"
                      "LAMPA.BM 16 1 2 1.0 0 0 0 0 0 0 0 0 0",
                      0, 376, 2}}) {
    Files files = GoodScene();
    files["SC001.CCG"] = Scrambled(c.description);
    files.erase("SC001.ACI");
    // A lower-case name with another extension still reads SC001.CCG, the description the case
    // swapped in.
    ASSERT_EQ(Load(files, "sc001.cxg"), "") << c.description;
    EXPECT_EQ(scene.view.startScroll, c.startScroll) << c.description;
    EXPECT_EQ(scene.view.scrollLimit, c.scrollLimit) << c.description;
    EXPECT_EQ(scene.view.entryCount, c.entries) << c.description;
  }
}

TEST_F(SceneTest, TrianglesListedOutOfOrderLoadSortedByX) {
  Files files = GoodScene();
  files["SC001.CCG"] = Scrambled(
      "[grafiki] TLO.BM [obszar_chodu] 2\n20 320  215 470  5 470\n5 100  50 50  90 100\n");
  // The first triangle, listed with x 20, 215, 5, is put in x order as (5,470), (20,320),
  // (215,470) and flagged. Its top and bottom stay 320 and 470.
  ASSERT_EQ(Load(files), "");
  ASSERT_EQ(scene.view.walkTriangleCount, 2);
  const WalkTriangle& t = scene.view.walkTriangles[0];
  EXPECT_TRUE(t.reordered);
  EXPECT_EQ(t.p[0].x, 5);
  EXPECT_EQ(t.p[0].y, 470);
  EXPECT_EQ(t.p[1].x, 20);
  EXPECT_EQ(t.p[2].x, 215);
  EXPECT_EQ(t.top, 320);
  EXPECT_EQ(t.bottom, 470);
  EXPECT_FALSE(scene.view.walkTriangles[1].reordered) << "sorted data stay as they are";
  EXPECT_EQ(scene.view.walkTriangles[1].p[1].y, 50);
}

TEST(SceneRules, FootprintsAndPerspective) {
  SceneEntry e;
  e.x = 100;
  e.y = 50;
  Point16 square[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  std::copy(square, square + 4, e.footprint);
  // Each corner sharing a coordinate with the corner before it, going round, has that coordinate
  // raised by one: (0,0) (0,10) (10,10) (10,0) becomes the pairs checked below.
  ComputeFootprint(e);
  EXPECT_TRUE(e.convex);
  EXPECT_EQ(e.footprintCentre.x, 105);
  EXPECT_EQ(e.footprintCentre.y, 55);
  int expected[4][2] = {{0, 1}, {1, 10}, {10, 11}, {11, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(e.footprint[i].x, expected[i][0]) << i;
    EXPECT_EQ(e.footprint[i].y, expected[i][1]) << i;
  }
  // Parallel diagonals: the corners' mean; a bow tie turns both ways and is left alone.
  Point16 flat[4] = {{0, 0}, {4, 0}, {8, 0}, {12, 0}};
  std::copy(flat, flat + 4, e.footprint);
  ComputeFootprint(e);
  EXPECT_FALSE(e.convex);
  // (0 + 4 + 8 + 12) / 4 = 6, plus x 100, gives 106. A footprint that is not convex keeps its
  // corners, so the 4 stays.
  EXPECT_EQ(e.footprintCentre.x, 106);
  EXPECT_EQ(e.footprint[1].x, 4);
  Point16 bowTie[4] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  std::copy(bowTie, bowTie + 4, e.footprint);
  ComputeFootprint(e);
  EXPECT_FALSE(e.convex);

  // (250 - 100) / (400 - 100) * 0.8 = 0.4. The other cases show a floor of 0.1, a ceiling of 1.0,
  // and scaleBottom itself when top equals bottom.
  EXPECT_FLOAT_EQ(PerspectiveScale(250, 100, 400, 0.8f), 0.4f);
  EXPECT_FLOAT_EQ(PerspectiveScale(100, 100, 400, 0.8f), 0.1f);
  EXPECT_FLOAT_EQ(PerspectiveScale(900, 100, 400, 0.8f), 1.0f);
  EXPECT_FLOAT_EQ(PerspectiveScale(300, 200, 200, 0.5f), 0.5f) << "equal top and bottom";
}

// Each hostile file replaces one file of the good scene and must stop the load with its message.
TEST_F(SceneTest, HostileScenesStopWithAClearMessage) {
  std::string entry = "LAMPA.BM 16 0 0 1.0 0 0 0 0 0 0 0 0 0\n";
  std::string frame = "P.PBM 0 0\n";
  struct Case {
    const char* file;
    std::string text;
    std::string message;
  };
  // The counts used are 61 entries, 17 lights, 101 triangles, 18 persons, 19 frames, 15 faces, 31
  // areas, 16 tracks, 101 sounds, 21 films and 21 effects. In "Q 5 600" one group's answers
  // overrun the dialogue lines. A missing frame picture reports the allocation message, and a
  // rejected name is shown upper-cased.
  std::vector<Case> cases = {
      {"SC001.CCG", "", "Error dlugosci: SC001.CCG \n"},
      {"SC001.CCG", std::string(kTextBufferSize + 1, ' '), "Error dlugosci: SC001.CCG \n"},
      {"SC001.CCG", "[elementy] TLO.BM", "NO [graphisc] SECTION SC001.CCG\n"},
      {"SC001.CCG", "x [GRAFIKI]", "NO [graphisc] SECTION SC001.CCG\n"},
      {"SC001.CCG", "[grafiki] TLO.BM " + Repeat(entry, 61),
       "Too many entries in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM [swiatlo] " + Repeat("1 2 ", 17),
       "Too many lights in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM [obszar_chodu] 101 " + Repeat("1 2 3 4 5 6 ", 101),
       "Too many triangles in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM [obszar_chodu] -3 ",
       "Bad number of triangles (-3) in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM [obszar_chodu] 2 1 2 3 4 5 6 7 8",
       "Unexpected end of SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM STOL.PBM 8 1 2 0.5", "Unexpected end of SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM+", "Unexpected end of SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM STOL.PBM 7 0 0 1 0 0 0 0 0 0 0 0 0",
       "Bad kind 7 of STOL.PBM in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] TLO.BM STOL.PBM 8 0 0 16.0 0 0 0 0 0 0 0 0 0",
       "Bad colour parameter of STOL.PBM in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] NOPE.BM", "No picture NOPE.BM in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] BAD.BM", "Bad picture BAD.BM in SC001.CCG file\n"},
      {"SC001.CCG", "[grafiki] ../TLO.BM", "Bad name ../TLO.BM in SC001.CCG file\n"},
      {"SC001.PCS", Repeat("[A] 1 0 0 1.0 0 ", 18), "Too many persons in SC001.PCS file\n"},
      {"SC001.PCS", "[A] 1 19 0 1.0 0", "Too many frames in SC001.PCS file\n"},
      {"SC001.PCS", "[A] 1 1 0 1.0 0 8 P.PBM 0 0 0", "Bad sequence 8 in SC001.PCS file\n"},
      {"SC001.PCS", "[A] -1 1 0 1.0 0", "Bad picture size -1 in SC001.PCS file\n"},
      {"SC001.PCS", "[A] 1 2 0 1.0 0 0 P.PBM 0 0 0 P.PBM 0", "Unexpected end of SC001.PCS file\n"},
      {"SC001.FCC",
       Repeat("[F] P.PBM 0 0 P.PBM P.PBM P.PBM 0 0 P.PBM P.PBM P.PBM P.PBM P.PBM ", 15),
       "Too many faces in SC001.FCC file\n"},
      {"SC001.FCC", "[F] P.PBM 0 0 P.PBM", "Unexpected end of SC001.FCC file\n"},
      {"SC001.ACE", "31", "Too many areas in SC001.ACE file\n"},
      {"SC001.ACE", "1 [A] 16", "Too many triangles in SC001.ACE file\n"},
      {"SC001.ACE", "2 [A] 0", "Unexpected end of SC001.ACE file\n"},
      {"SC001.ACI", "[STOL.PBM] 0 REC " + Repeat("1 ", 300) + "END",
       "Too many positions in 0 REC section\n"},
      {"SC001.ACI", "[STOL.PBM] 0 " + Repeat("REC END ", 16),
       "Too many tracks in SC001.ACI file\n"},
      {"SC001.ACI", "[STOL.PBM] 0 " + Repeat(frame, 300), "Too many frames in SC001.ACI file\n"},
      {"SC001.ACI", "[STOL.PBM] 0 NOPE.PBM 0 0",
       "Memory allocation error (NOPE.PBM)\nRemove residends or exit from Windows\n"},
      {"SC001.ACI", "[STOL.PBM] 30000", "Bad work buffer 30000 of STOL.PBM in SC001.ACI file\n"},
      {"SC001.ACI", "[SHAD1] " + Repeat("1 2 ", 301), "Too many frames in SC001.ACI file\n"},
      {"SC001.SSD", Repeat("S ", 101), "Too many sounds in SC001.SSD file\n"},
      {"SC001.SSD", "sub/door", "Bad name SUB/DOOR in SC001.SSD file\n"},
      {"SC001.FCM", Repeat("[F] 10 F1.PBM ", 21), "Too many films in SC001.FCM file\n"},
      {"SC001.FCM", "[F] 10 " + Repeat("EFFECT S 1 0 1 ", 21),
       "Too many effects in SC001.FCM file\n"},
      {"SC001.FCM", "[F] 10 " + Repeat("F.PBM ", kMaxFrameNames + 1),
       "Too many frames in SC001.FCM file\n"},
      {"SC001.FCM", "[F] -10 BASE.PBM F1.PBM 3", "Unexpected end of SC001.FCM file\n"},
      {"SC001.DCN", Repeat("1 T 0 S ", kMaxDialogueLines + 1),
       "Too many dialogue lines in SC001.DCN file\n"},
      {"SC001.DCN", "Q 5 600", "Too many dialogue lines in SC001.DCN file\n"},
      {"SC001.DCN", Repeat("Q 1 0 ", kMaxAnswerGroups + 1),
       "Too many answer groups in SC001.DCN file\n"},
      {"SC001.DCN", "Q 5 3 A 1 S", "Unexpected end of SC001.DCN file\n"},
  };
  for (const Case& c : cases) {
    Files files = GoodScene();
    // Exactly one member of the good scene is swapped per case, so the others load as in the first
    // test.
    files[c.file] = Scrambled(c.text);
    if (c.text.empty()) files.erase(c.file);  // an archive holds no empty member
    EXPECT_EQ(Load(files), c.message) << c.file << ": " << c.text.substr(0, 60);
  }
}

TEST_F(SceneTest, OtherFilesMissingOrEmptyLeaveTheirTablesEmpty) {
  // Blank DCN and PCS, a missing ACE, and an ACI whose section names no entry all load without
  // stopping. FCM is untouched, so its two films remain.
  Files files = GoodScene();
  files["SC001.DCN"] = Scrambled("   \n");
  files["SC001.PCS"] = Scrambled(" ");
  files.erase("SC001.ACE");
  files["SC001.ACI"] = Scrambled("[NOBODY] 3 P.PBM 0 0");
  ASSERT_EQ(Load(files), "");
  EXPECT_EQ(scene.lineCount, 0);
  EXPECT_EQ(scene.personCount, 0);
  EXPECT_EQ(scene.areaCount, 0);
  EXPECT_EQ(scene.animaCount, 0) << "a section of no entry is no anima";
  EXPECT_EQ(scene.filmCount, 2);
}

using SceneDeathTest = SceneTest;

TEST_F(SceneDeathTest, AFailedLoadEndsTheProgramWithItsMessage) {
  // No SC002 member is packed, so the load stops with the length message. With the handler
  // cleared, that ends the process with code 1.
  Pack(GoodScene());
  sceneFailHandler = nullptr;
  // EXPECT_EXIT matches standard error, so dup2 sends standard output there before the load
  // prints.
  EXPECT_EXIT(
      {
        b().onExit = nullptr;
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the message goes to standard output
        LoadScene("SC002.CCG");
      },
      ::testing::ExitedWithCode(1), "^Error dlugosci: SC002.CCG \n$");
}

}  // namespace
