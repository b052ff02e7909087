// Savegames: the format's round trips, the reader's refusals over a corpus of damaged files,
// the clamped fields, the safe write and its failures, the snapshot copy's header, the quick
// save's name and notice, and the quick load's choice of the newest file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "anim/hero.h"
#include "anim/hero_shadow.h"
#include "audio/music.h"
#include "draw/sprites.h"
#include "formats/byte_order.h"
#include "formats/savegame_format.h"
#include "frame/configuration.h"
#include "frontend/ingame_menu.h"
#include "headless_fixture.h"
#include "platform/host/common/host_file.h"
#include "resources/pak_archive.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/language.h"
#include "session/savegames.h"
#include "session/session_state.h"
#include "world/interaction.h"
#include "world/tools.h"
#include "world/tooltip.h"

namespace {

// A missing file yields an empty vector, which differs from every savegame written here.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  host::ReadWholeFile(path, bytes);
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Leaves out only "." and "..", so other names starting with a dot are listed and a hidden
// leftover file shows up.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* e = readdir(dir))
      if (e->d_name[0] != '.' || (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")))
        names.push_back(e->d_name);
    closedir(dir);
  }
  return names;
}

// Little-endian, low byte first; -1 writes 0xFF 0xFF, which a signed 16-bit read takes as -1.
void Put16(std::vector<uint8_t>& b, size_t at, int v) {
  b[at] = static_cast<uint8_t>(v & 255);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 255);
}

// Writes the float's bit pattern low byte first, the same order as Put16.
void PutFloat(std::vector<uint8_t>& b, size_t at, float v) {
  uint32_t u = std::bit_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Offsets of a file with n tools; the hero's shadows lie in the header's tail.
constexpr size_t kShadows = 64, kMusic = 80, kScene = 93, kCount = 108, kValues = 110,
                 kTools = 1112;
// A file is 1135 + 3556 n bytes, so 23 bytes follow the tool records. In that tail, the timer
// index is at +4 and the placed byte at +6. The x, y and scale floats are at +7, +11 and +15, and
// two 16-bit fields are at +19 and +21. The header fields are laid out as kMusic + 13 = kScene,
// kScene + 15 = kCount, and kValues + 1000 = kTools - 2, where the tool count lies.
size_t Tail(size_t n) {
  return kTools + 3556 * n;
}

class SavegameTest : public HeadlessTest {
 protected:
  void SetUp() override {
    // The clock is set before the base SetUp, and QuickSaveName later gives "2001-05-17 10-05"
    // from it.
    environment.wallClockStart = {2001, 5, 17, 10, 5, 0, 0};
    HeadlessTest::SetUp();
    AllocateWorkingBlock();
    ClearSprites();
    background_ = NewPicture16(1024, 480);
    compositor.background = compositor.captureBackground = background_.get();
    // Loads check scene names against the game's archives, so the demo data and its GLOBAL.PAK are
    // opened; a scene without its archive is refused.
    std::snprintf(dataRoot, sizeof dataRoot, "%s/", RV_DEMO_GAME_DIR);
    globalArchives.globalPak = OpenPak(RV_DEMO_GAME_DIR "/GLOBAL.PAK");
    SetLanguageTexts('E');
    folder_ = SavegameFolder();
    // The savegame folder starts empty, so FolderNames and QuickLoad see only what the test
    // writes.
    for (const std::string& name : FolderNames(folder_)) unlink((folder_ + "/" + name).c_str());
    lightVersion = 0;
    FreshSession();
  }
  void TearDown() override {
    // Injected faults and the tooltip are cleared so neither carries into the next test.
    host::ClearFileFaults();
    FadeTooltipOut(nullptr);
    ClearSprites();
    compositor.background = compositor.captureBackground = nullptr;
    ClosePak(globalArchives.globalPak);
    globalArchives.globalPak = -1;
    lightVersion = 0;
    HeadlessTest::TearDown();
  }

  // The state of a session that has just begun: no tools, variables at 0, no timer.
  static void FreshSession() {
    // Only the four named variables exist; PlayedState sets values from index 4 up.
    for (::Variable& v : variables.entries) v = ::Variable{};
    variables.count = 0;
    ClearAutoIncrement();
    for (const char* name : {"ROOKISWOJ", "GUN", "LAST", "OCHR"}) {
      std::snprintf(variables.entries[variables.count].name, kVariableNameSize, "%s", name);
      variables.count++;
    }
    variables.gun = 1;
    ResetTools();
    std::snprintf(sceneLoop.sceneFile, sizeof sceneLoop.sceneFile, "SC034.CCG");
    std::snprintf(music.name, sizeof music.name, "OFFICE.PMS");
    // Left empty, so a load's saved music name shows in Digest.
    music.savedName[0] = 0;
    music.gameLoaded = inGameMenu.gameLoaded = 0;
    gameLoop.nextSceneFile[0] = 0;
    sceneLoop.savingAllowed = 1;
    hero.placedFromSave = 0;
    lastSafePosition = SafePosition{};
    ResetShadowLayers();
    // 8 is a new game's level, the one an older file without shadows loads with.
    hero.shadowLevel = 8;
  }

  // A played state: music, variables, `tools` tools, the timer and a position.
  static void PlayedState(int toolCount, const char* musicName) {
    std::snprintf(music.name, sizeof music.name, "%s", musicName);
    std::snprintf(sceneLoop.sceneFile, sizeof sceneLoop.sceneFile, "SC035.CCG");
    // Values i * 37 - 5000 run from -4852 at index 4 to 6063 at index 299, so both signs are
    // covered within int16_t.
    for (int i = 4; i < 300; ++i) SetVariable(i, static_cast<int16_t>(i * 37 - 5000));
    for (int t = 0; t < toolCount; ++t) {
      // Pictures are at most 33 wide and 42 tall, below the height of 49 that loads refuse.
      int w = 4 + t % 30, h = 3 + t % 40;
      Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
      for (int i = 0; i < w * h; ++i) p->Pixels()[i] = static_cast<uint16_t>(i * 31 + t);
      std::string name = "TOOL" + std::to_string(t) + "ABCDEFG";  // up to 13 characters
      // With 84 tools, every slot from 0 to 83 is filled. Otherwise slots descend by 5 from 83
      // (83, 78, 73), so tools are stored out of slot order.
      ASSERT_TRUE(StoreTool(toolCount == 84 ? t : 83 - t * 5, name.c_str(), *p));
    }
    AutoIncRange(3, 10, 60);
    // x, y, scale, facing and side, as the round trip reads them back.
    lastSafePosition = {700.5f, 300.25f, 0.75f, 3, -1};
  }

  // Everything a load may change.
  static std::vector<uint8_t> Digest() {
    // Combines the serialized capture, the state a load sets outside the savegame and the tool
    // strip's pixels at 2 bytes each, so a refused or skipped load that changed anything shows as
    // a difference.
    std::vector<uint8_t> d = WriteSavegameBytes(CaptureSavegame(false));
    d.push_back(hero.placedFromSave);
    d.push_back(music.gameLoaded);
    d.push_back(inGameMenu.gameLoaded);
    for (const char* s : {gameLoop.nextSceneFile, music.savedName, music.name})
      d.insert(d.end(), s, s + std::strlen(s) + 1);
    const Picture16* strip = workingBlock.toolStrip;
    const uint8_t* pixels = reinterpret_cast<const uint8_t*>(strip->Pixels());
    d.insert(d.end(), pixels, pixels + 2 * strip->width * strip->height);
    return d;
  }

  // What the scene change after a load does with the loaded names.
  static void EnterLoadedScene() {
    // A load only sets the next scene and the saved music name. Copying them into the current ones
    // lets CaptureSavegame see the loaded scene, so a second write can match the first byte for
    // byte.
    std::snprintf(sceneLoop.sceneFile, sizeof sceneLoop.sceneFile, "%s", gameLoop.nextSceneFile);
    std::snprintf(music.name, sizeof music.name, "%s", music.savedName);
  }

  std::vector<uint8_t> ValidFile(int toolCount) {
    PlayedState(toolCount, "OFFICE.PMS");
    // Written from a played state, then the session is reset, so the edited files are loaded over
    // a fresh one.
    EXPECT_TRUE(WriteSavegame(Path("valid.sav"), false));
    std::vector<uint8_t> bytes = ReadBytes(Path("valid.sav"));
    FreshSession();
    return bytes;
  }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string folder_;
  Picture16Ptr background_;
};

TEST_F(SavegameTest, RoundTrips) {
  struct Case {
    const char* what;
    int tools;
    bool light;
    const char* music;
    const char* stored;
  } cases[] = {{"no tools", 0, false, "OFFICE.PMS", "OFFICE.PMS"},
               {"one tool", 1, false, "OFFICE.PMS", "OFFICE.PMS"},
               {"84 tools", 84, false, "OFFICE.PMS", "OFFICE.PMS"},
               {"light version", 2, true, "STREET.PMS", "STREET.PMS"},
               {"the menu music", 1, false, "TR02-22.PMS", "TR202-22.PMS"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshSession();
    lightVersion = c.light;
    // Each case starts from a fresh session, whatever the one before left.
    PlayedState(c.tools, c.music);
    ASSERT_TRUE(WriteSavegame(Path("a.sav"), false));
    std::vector<uint8_t> first = ReadBytes(Path("a.sav"));
    // 1135 bytes plus 3556 per tool; 84 tools give 1135 + 298704 = 299839 bytes.
    EXPECT_EQ(first.size(), 1135u + 3556u * c.tools);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(first.data())),
              c.light ? "Rook Vantell - light ver" : "Rook Vantell - normal ver");
    // In the menu music case, the stored name is expected to differ from the playing one.
    EXPECT_STREQ(reinterpret_cast<const char*>(first.data() + kMusic), c.stored);
    Savegame written = CaptureSavegame(false);

    FreshSession();
    ASSERT_EQ(LoadSavegame(Path("a.sav")), LoadResult::Loaded);
    EXPECT_STREQ(gameLoop.nextSceneFile, "SC035.CCG");
    EXPECT_STREQ(music.savedName, c.stored);
    EXPECT_EQ(music.gameLoaded, 1);
    EXPECT_EQ(inGameMenu.gameLoaded, 1);
    EXPECT_EQ(hero.placedFromSave, 1);
    EXPECT_EQ(variables.autoVariable.Load(), 3);
    EXPECT_EQ(lastSafePosition.x, 700.5f);
    EXPECT_EQ(lastSafePosition.side, -1);
    // Without this, the capture would still hold the fresh session's scene and music.
    EnterLoadedScene();
    Savegame loaded = CaptureSavegame(false);
    EXPECT_EQ(loaded.tools.size(), written.tools.size());
    for (size_t i = 0; i < loaded.tools.size() && i < written.tools.size(); ++i) {
      EXPECT_EQ(loaded.tools[i].slot, written.tools[i].slot);
      EXPECT_STREQ(loaded.tools[i].name, written.tools[i].name);
    }
    ASSERT_TRUE(WriteSavegame(Path("b.sav"), false));
    EXPECT_EQ(ReadBytes(Path("b.sav")), first) << "write, load, write gives the same bytes";
  }
}

// The saved tools stand on the tool strip, centred on their slots and cut at its right edge;
// the slots whose centres lie past it draw nothing (ASan watches).
TEST_F(SavegameTest, LoadDrawsTheToolStrip) {
  // A slot's centre is 44 * slot + 26: slot 2 gives 114, slot 53 gives 2358 and slot 83 gives
  // 3678, as the notes say.
  Picture16Ptr p = NewPicture16(40, 20);
  for (int i = 0; i < 40 * 20; ++i) p->Pixels()[i] = 0xF800;
  ASSERT_TRUE(StoreTool(2, "RED", *p));
  ASSERT_TRUE(StoreTool(53, "EDGE", *p));  // centred at 2358: cut at the strip's 2376 pixels
  ASSERT_TRUE(StoreTool(83, "FAR", *p));   // centred at 3678: past the strip
  ASSERT_TRUE(WriteSavegame(Path("a.sav"), false));
  FreshSession();
  BuildToolStrip();
  ASSERT_EQ(LoadSavegame(Path("a.sav")), LoadResult::Loaded);
  const Picture16* strip = workingBlock.toolStrip;
  auto at = [&](int x, int y) { return strip->Pixels()[y * strip->width + x]; };
  int centre = 44 * 2 + 26;
  // The 40 by 20 red picture covers columns centre - 20 to centre + 19 and rows 14 to 33; the
  // checks probe just inside and just outside that box.
  EXPECT_EQ(at(centre - 20, 14), 0xF800);
  EXPECT_EQ(at(centre + 19, 33), 0xF800);
  EXPECT_NE(at(centre + 20, 33), 0xF800);
  EXPECT_NE(at(centre, 13), 0xF800);
  // Slot 53 covers columns 2338 to 2377, so the strip's last column, 2375, is still red.
  EXPECT_EQ(at(strip->width - 1, 24), 0xF800) << "slot 53 is cut at the strip's edge";
}

// A load reads the selector's pictures again only when the gun setting changes; the setting
// itself is always taken, as 0 or 1.
TEST_F(SavegameTest, LoadReadsTheSelectorPicturesWhenTheGunChanges) {
  // Each step saves GUN, loads it into a fresh session and says whether the pictures must be read
  // again. The steps are 0 after nothing was read, 0 again, 7 counted as 1, 1 again, then 0.
  const struct {
    int16_t gun;
    bool withGun, reread;
  } steps[] = {
      {0, false, true}, {0, false, false}, {7, true, true}, {1, true, false}, {0, false, true}};
  // Reset so the first load must read them: `before` is then null, and any picture counts as read
  // anew.
  for (Picture16Ptr& p : cursor.selectorPictures) p.reset();  // nothing read yet
  cursor.withGun = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.gun);
    FreshSession();
    SetVariableByName("GUN", step.gun);
    ASSERT_TRUE(WriteSavegame(Path("g.sav"), false));
    const Picture16* before = cursor.selectorPictures[0].get();
    FreshSession();
    ASSERT_EQ(LoadSavegame(Path("g.sav")), LoadResult::Loaded);
    EXPECT_EQ(cursor.withGun, step.withGun ? 1 : 0);
    EXPECT_EQ(GetVariableByName("GUN"), step.withGun ? 1 : 0);
    ASSERT_TRUE(cursor.selectorPictures[0]);
    // Compares the first picture's address before and after the load to tell whether it was read
    // again.
    EXPECT_EQ(cursor.selectorPictures[0].get() != before, step.reread);
  }
}

TEST_F(SavegameTest, EachVersionSkipsTheOther) {
  for (bool light : {false, true}) {
    lightVersion = light;
    ASSERT_TRUE(WriteSavegame(Path("a.sav"), false));
    lightVersion = !light;
    std::vector<uint8_t> before = Digest();
    // A file of the other version is Skipped, not Refused, and the Digest shows that nothing
    // changed.
    EXPECT_EQ(LoadSavegame(Path("a.sav")), LoadResult::Skipped) << light;
    EXPECT_EQ(Digest(), before);
  }
}

// A copy carries the running version's letter, also after a file of the other version was read.
TEST_F(SavegameTest, SnapshotCopyKeepsTheVersionLetter) {
  lightVersion = 0;
  ASSERT_TRUE(WriteSavegame(Path("normal.sav"), false));
  lightVersion = 1;
  // WriteSceneSnapshot writes the folder's temprs file, which is read back below.
  WriteSceneSnapshot();
  // A skipped load of a normal-version file must not change the letter the copy gets.
  EXPECT_EQ(LoadSavegame(Path("normal.sav")), LoadResult::Skipped);
  ASSERT_TRUE(CopySnapshot(Path("copy.svl")));
  std::vector<uint8_t> copy = ReadBytes(Path("copy.svl"));
  std::vector<uint8_t> snapshot = ReadBytes(Path("temprs"));
  ASSERT_EQ(copy.size(), 1135u);
  // The copy's header ends after "Rook Vantell", which is 12 characters and a zero. Byte 15 holds
  // 'l', the same place where "Rook Vantell - light ver" has its version letter.
  EXPECT_STREQ(reinterpret_cast<const char*>(copy.data()), "Rook Vantell");
  EXPECT_EQ(copy[15], 'l');
  EXPECT_TRUE(std::equal(copy.begin() + kShadows, copy.end(), snapshot.begin() + kShadows))
      << "the copy keeps the snapshot's shadows";
  EXPECT_EQ(copy[Tail(0) + 6], 0) << "a snapshot does not place the hero";
  EXPECT_EQ(LoadSavegame(Path("copy.svl")), LoadResult::Loaded);
}

// Every damaged file is refused and changes nothing.
TEST_F(SavegameTest, HostileFilesChangeNothing) {
  // Two tools give Tail(2) + 23 = 1112 + 7112 + 23 = 8247 bytes.
  const std::vector<uint8_t> valid = ValidFile(2);
  ASSERT_EQ(valid.size(), Tail(2) + 23);
  using Edit = std::function<void(std::vector<uint8_t>&)>;
  struct Case {
    std::string what;
    Edit edit;
  };
  std::vector<Case> cases;
  // Cuts fall on field borders: 15 and 16 in and after the title, 80 before the music, then the
  // scene, the count, the values, before the tool count, within and after each tool record, and
  // through each tail field down to one byte short.
  for (size_t cut :
       {size_t{0},    size_t{15},   size_t{16},   size_t{80},  kMusic + 13, kScene + 15,
        kCount + 2,   kTools - 2,   kTools,       kTools + 2,  kTools + 16, Tail(1),
        Tail(2),      Tail(2) + 2,  Tail(2) + 4,  Tail(2) + 6, Tail(2) + 7, Tail(2) + 11,
        Tail(2) + 15, Tail(2) + 19, Tail(2) + 21, Tail(2) + 22})
    cases.push_back({"cut at " + std::to_string(cut), [cut](auto& b) { b.resize(cut); }});
  // Each factory returns an edit that captures its arguments by value, so it can be applied to a
  // fresh copy of the file in each case.
  auto set16 = [](size_t at, int v) -> Edit { return [=](auto& b) { Put16(b, at, v); }; };
  // Zero-fills the field before copying the characters, so a shorter string ends with a zero and
  // "" leaves the field empty.
  auto text = [](size_t at, size_t size, const char* s) -> Edit {
    return [=](auto& b) {
      std::fill(b.begin() + at, b.begin() + at + size, 0);
      std::memcpy(b.data() + at, s, std::strlen(s));
    };
  };
  // Fills the whole field with 'A', leaving no terminating zero.
  auto fill = [](size_t at, size_t size) -> Edit {
    return [=](auto& b) { std::fill(b.begin() + at, b.begin() + at + size, 'A'); };
  };
  // A tool record holds its slot at +0, a 14-byte name at +2, and the picture's width and height
  // at +16 and +18, with the pixels after them; tool2 is the second record.
  size_t tool1 = kTools, tool2 = kTools + 3556;
  // "a slot twice" copies the first record's slot (83 with two tools) into the second. "a tool
  // more than the count" appends a zero record that the count does not list. "larger than 84
  // tools" is one byte past a full file's size.
  cases.insert(
      cases.end(),
      {{"one byte more", [](auto& b) { b.push_back(0); }},
       {"a tool more than the count", [](auto& b) { b.resize(b.size() + 3556); }},
       {"85 tools", set16(kTools - 2, 85)},
       {"a negative count", set16(kTools - 2, -1)},
       {"slot 84", set16(tool2, 84)},
       {"slot -1", set16(tool1, -1)},
       {"a slot twice", [=](auto& b) { Put16(b, tool2, b[tool1] | b[tool1 + 1] << 8); }},
       {"an unterminated music name", fill(kMusic, 13)},
       {"an unterminated scene name", fill(kScene, 15)},
       {"scene ..\\X.CCG", text(kScene, 15, "..\\X.CCG")},
       {"scene A/B.CCG", text(kScene, 15, "A/B.CCG")},
       {"scene SC034", text(kScene, 15, "SC034")},
       {"a scene without its archive", text(kScene, 15, "SC999.CCG")},
       {"music with a slash", text(kMusic, 13, "A/B.PMS")},
       {"variable count 501", set16(kCount, 501)},
       {"an empty tool name", text(tool1 + 2, 14, "")},
       {"an unterminated tool name", fill(tool1 + 2, 14)},
       {"a picture of width 0", set16(tool1 + 16, 0)},
       {"a picture of height 0", set16(tool1 + 18, 0)},
       {"a picture too large for its slot",
        [=](auto& b) {
          Put16(b, tool1 + 16, 60);  // 4 + 2 x 60 x 30 = 3604 bytes
          Put16(b, tool1 + 18, 30);
        }},
       {"a picture taller than the strip",
        [=](auto& b) {
          // Height 49; the tools PlayedState stores are at most 42 tall and load.
          Put16(b, tool1 + 16, 2);
          Put16(b, tool1 + 18, 49);
        }},
       {"timer index 500", set16(Tail(2) + 4, 500)},
       {"timer index -2", set16(Tail(2) + 4, -2)},
       {"x NaN", [](auto& b) { PutFloat(b, Tail(2) + 7, std::nanf("")); }},
       {"y infinite",
        [](auto& b) { PutFloat(b, Tail(2) + 11, std::numeric_limits<float>::infinity()); }},
       {"scale -infinite",
        [](auto& b) { PutFloat(b, Tail(2) + 15, -std::numeric_limits<float>::infinity()); }},
       {"a header without the game's name", text(0, 15, "Rook Vantel")},
       {"larger than 84 tools", [](auto& b) { b.resize(1135 + 3556 * 84 + 1); }}});
  // The load target is a played state, so a refused load that reset anything also shows in the
  // Digest.
  PlayedState(1, "START.PMS");
  ASSERT_TRUE(WriteSavegame(Path("mine.sav"), false));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case edits its own copy of the valid bytes.
    std::vector<uint8_t> bytes = valid;
    c.edit(bytes);
    WriteBytes(Path("bad.sav"), bytes);
    std::vector<uint8_t> before = Digest();
    EXPECT_EQ(LoadSavegame(Path("bad.sav")), LoadResult::Refused);
    EXPECT_EQ(Digest(), before);
  }
}

TEST_F(SavegameTest, OutOfRangeFieldsAreClamped) {
  std::vector<uint8_t> bytes = ValidFile(0);
  // Each value is out of range. After the load, x 5000 reads 1016, y -3 reads 0 and scale 7 reads
  // 1. Facing 9 reads 0, side 0 reads 1, the placed byte 7 reads 1, the layer byte 9 reads 1 and
  // level 99 reads 32.
  PutFloat(bytes, Tail(0) + 7, 5000.0f);
  PutFloat(bytes, Tail(0) + 11, -3.0f);
  PutFloat(bytes, Tail(0) + 15, 7.0f);
  Put16(bytes, Tail(0) + 19, 9);
  Put16(bytes, Tail(0) + 21, 0);
  bytes[Tail(0) + 6] = 7;
  bytes[kShadows + 5] = 9;         // the second layer: on
  Put16(bytes, kShadows + 6, 99);  // the level
  WriteBytes(Path("c.sav"), bytes);
  ASSERT_EQ(LoadSavegame(Path("c.sav")), LoadResult::Loaded);
  EXPECT_EQ(lastSafePosition.x, 1016.0f);
  EXPECT_EQ(lastSafePosition.y, 0.0f);
  EXPECT_EQ(lastSafePosition.scale, 1.0f);
  EXPECT_EQ(lastSafePosition.facing, 0);
  EXPECT_EQ(lastSafePosition.side, 1);
  EXPECT_EQ(hero.placedFromSave, 1);
  EXPECT_EQ(hero.shadows[1].on, 1);
  EXPECT_EQ(hero.shadowLevel, 32);
}

// The hero's shadows outlive a scene, so a game keeps them: each layer on or off, a fade under
// way as done, and the level. A file from before they were kept loads with a new game's.
TEST_F(SavegameTest, TheHerosShadowsAreKept) {
  struct Case {
    const char* what;
    uint8_t on[2], fadingOut[2], fadingIn[2];
    int16_t level;
    uint8_t loaded[2];
  } cases[] = {
      {"a new game's", {1, 0}, {0, 0}, {0, 0}, 8, {1, 0}},
      {"both off", {0, 0}, {0, 0}, {0, 0}, 0, {0, 0}},
      {"both on, darker", {1, 1}, {0, 0}, {0, 0}, 20, {1, 1}},
      {"fading out: saved off", {1, 1}, {1, 0}, {0, 0}, 8, {0, 1}},
      {"fading in: saved on", {1, 0}, {0, 0}, {1, 0}, 12, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int l = 0; l < 2; ++l) {
      hero.shadows[l].on = c.on[l];
      hero.shadows[l].fadingOut = c.fadingOut[l];
      // A fade out under way also gets a nonzero counter.
      hero.shadows[l].fadeOutCounter = c.fadingOut[l] ? 4 : 0;
      hero.shadows[l].fadingIn = c.fadingIn[l];
    }
    hero.shadowLevel = c.level;
    ASSERT_TRUE(WriteSavegame(Path("a.sav"), false));
    std::vector<uint8_t> bytes = ReadBytes(Path("a.sav"));
    EXPECT_EQ(bytes.size(), 1135u) << "the layout and size stay the Part's";
    // The shadows go in the header's tail, tagged "SHD1", so the file keeps its 1135 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + kShadows, 4), "SHD1");
    // Another state meanwhile: the load brings the saved one back, no fade running.
    for (ShadowLayer& layer : hero.shadows) layer = ShadowLayer{};
    hero.shadows[0].fadingOut = 1;
    hero.shadowLevel = 3;
    ASSERT_EQ(LoadSavegame(Path("a.sav")), LoadResult::Loaded);
    for (int l = 0; l < 2; ++l) {
      EXPECT_EQ(hero.shadows[l].on, c.loaded[l]) << l;
      EXPECT_FALSE(hero.shadows[l].fadingOut || hero.shadows[l].fadingIn) << l;
    }
    EXPECT_EQ(hero.shadowLevel, c.level);

    // The same file as an older engine wrote it: the header's tail empty.
    std::fill(bytes.begin() + kShadows, bytes.begin() + kMusic, 0);
    // With the tail zeroed, the tag is gone, and the load falls back to a new game's shadows:
    // layer 0 on, layer 1 off, level 8.
    WriteBytes(Path("old.sav"), bytes);
    // The state before the load is the opposite of that, so the fallback is visible.
    hero.shadows[0].on = 0;
    hero.shadows[1].on = 1;
    hero.shadowLevel = 3;
    ASSERT_EQ(LoadSavegame(Path("old.sav")), LoadResult::Loaded);
    EXPECT_EQ(hero.shadows[0].on, 1);
    EXPECT_EQ(hero.shadows[1].on, 0);
    EXPECT_EQ(hero.shadowLevel, 8);
  }
}

TEST_F(SavegameTest, FailedWritesLeaveTheOldFile) {
  // The old file holds a session without tools, while the state written next has three, so a
  // partly written file would differ.
  ASSERT_TRUE(WriteSavegame(Path("a.sav"), false));
  std::vector<uint8_t> old = ReadBytes(Path("a.sav"));
  PlayedState(3, "OFFICE.PMS");
  for (host::FileFault fault :
       {host::FileFault::Open, host::FileFault::Write, host::FileFault::Close}) {
    // Opening, writing and closing fail in turn, one kind per round.
    host::InjectFileFault(fault, 1);
    EXPECT_FALSE(WriteSavegame(Path("a.sav"), false)) << static_cast<int>(fault);
    // After each failure, the old file is still whole.
    EXPECT_EQ(ReadBytes(Path("a.sav")), old);
    EXPECT_EQ(FolderNames(folder_), std::vector<std::string>{"a.sav"}) << "no temporary file";
  }
}

// F5: the notice appears only after a save that succeeded.
TEST_F(SavegameTest, QuickSaveNoticeTellsTheTruth) {
  // Built from the wall clock set in SetUp.
  std::string name = QuickSaveName();
  EXPECT_EQ(name, "Quick Save 2001-05-17 10-05.sav");
  WriteSceneSnapshot();
  // Once the player has acted, the quick save writes the current state, not the snapshot's copy.
  gameLoop.playerHasActed = 1;
  QuickSave();
  ASSERT_NE(tooltip.state, kTooltipNone);
  // The notice is identified by its panel's width, which is the width of the text "Quick Save".
  EXPECT_EQ(tooltip.panel->width, TooltipWidth("Quick Save"));
  EXPECT_EQ(tooltip.y, 460);
  std::vector<uint8_t> saved = ReadBytes(Path(name));
  EXPECT_EQ(saved.size(), 1135u);
  EXPECT_EQ(saved[Tail(0) + 6], 1) << "the current state, not a copy";
  int frames = 0;
  // Steps the fade and the notice once per frame, stopping after 100 frames so a notice that never
  // ends fails instead of hanging.
  while (tooltip.state != kTooltipNone && frames < 100) {
    TooltipFadeInStep();
    StepQuickSaveNotice();
    ++frames;
  }
  EXPECT_EQ(tooltip.state, kTooltipNone) << "it fades in and out at once";
  // More than 32 frames pass before the notice is gone.
  EXPECT_GT(frames, 32);

  PlayedState(1, "OFFICE.PMS");
  // With a write fault, the notice shows the write error and the earlier quick save keeps its
  // bytes.
  host::InjectFileFault(host::FileFault::Write, 1);
  QuickSave();
  ASSERT_NE(tooltip.state, kTooltipNone);
  EXPECT_EQ(tooltip.panel->width, TooltipWidth("WRITE ERROR=!"));
  EXPECT_EQ(ReadBytes(Path(name)), saved);
  FadeTooltipOut(nullptr);

  // Before acting, or while the scene may not be saved (SAVEABLE 0: the passing taxi), a quick
  // save is the snapshot's copy: no tools, the copy header.
  for (bool acted : {false, true}) {
    // One round has acted false with saving allowed, the other acted true with saving forbidden;
    // both give the snapshot's copy.
    gameLoop.playerHasActed = acted;
    sceneLoop.savingAllowed = acted ? 0 : 1;
    FadeTooltipOut(nullptr);
    // Removed first, so the file read below is the one this round wrote.
    unlink(Path(name).c_str());
    QuickSave();
    std::vector<uint8_t> copy = ReadBytes(Path(name));
    EXPECT_EQ(copy.size(), 1135u) << acted;
    // Byte 12 is the zero ending the copy header "Rook Vantell"; for a missing or short file the
    // guard yields 1, which fails.
    EXPECT_EQ(copy.size() > 12 ? copy[12] : 1, 0) << acted;
    ASSERT_NE(tooltip.state, kTooltipNone);
    EXPECT_EQ(tooltip.panel->width, TooltipWidth("Quick Save"));
  }
}

TEST_F(SavegameTest, CopyWithoutSnapshotLeavesTheAutosave) {
  ASSERT_TRUE(WriteSavegame(Path("AUTOSAVE.sav"), false));
  std::vector<uint8_t> old = ReadBytes(Path("AUTOSAVE.sav"));
  // With no snapshot in the folder, the copy fails and the autosave keeps its bytes.
  EXPECT_FALSE(CopySnapshot(Path("AUTOSAVE.sav")));
  EXPECT_EQ(ReadBytes(Path("AUTOSAVE.sav")), old);
  // A 1000-byte snapshot is shorter than the 1135 bytes of a savegame without tools.
  WriteBytes(Path("temprs"), std::vector<uint8_t>(1000, 0));
  EXPECT_FALSE(CopySnapshot(Path("AUTOSAVE.sav"))) << "a short snapshot";
  EXPECT_EQ(ReadBytes(Path("AUTOSAVE.sav")), old);
  gameLoop.autosaveDone = 0;
  WriteSceneSnapshot();
  // With a full snapshot, the autosave step writes its copy, 1135 bytes with the copy header, and
  // marks itself done.
  StepAutosave();
  EXPECT_EQ(gameLoop.autosaveDone, 1);
  EXPECT_EQ(ReadBytes(Path("AUTOSAVE.sav")).size(), 1135u);
  EXPECT_EQ(ReadBytes(Path("AUTOSAVE.sav"))[12], 0);
}

TEST_F(SavegameTest, FailedSnapshotRemovesTheOldOne) {
  WriteSceneSnapshot();
  ASSERT_EQ(ReadBytes(Path("temprs")).size(), 1135u);
  host::InjectFileFault(host::FileFault::Write, 1);
  // The failed write removes the earlier 1135-byte snapshot and leaves no temporary file, so the
  // folder ends empty.
  WriteSceneSnapshot();
  EXPECT_TRUE(FolderNames(folder_).empty());
}

TEST(QuickLoadChoice, NewestQuickSave) {
  struct Case {
    const char* what;
    std::vector<std::string> names;
    // NewestQuickSave returns the index of the newest name, or -1 if none counts. Dates compare by
    // year, month, day, hour and minute, so 2002-01-01 00-00 beats 2001-12-31 23-59.
    int chosen;
  } cases[] = {
      {"a day later by hours",
       {"Quick Save 2001-05-16 23-59.sav", "Quick Save 2001-05-17 10-05.sav"},
       1},
      {"June after the 31st of May",
       {"Quick Save 2001-05-31 10-00.sav", "Quick Save 2001-06-01 00-00.sav"},
       1},
      {"a year later", {"Quick Save 2002-01-01 00-00.sav", "Quick Save 2001-12-31 23-59.sav"}, 0},
      {"others skipped",
       {"Quick Save 2001-05-16 23-59.sav", "Quick Save.sav", "Quick Save 2009-0X-01 00-00.sav",
        "Quick Save 2009-01-01 00-00.svl", ".rvtmp-Quick Save 2009-01-01 00-00.sav",
        "Quick Save 2009-01-01 00-00.sav.tmp", "Quick Save 2009-13-01 00-00.sav", "Quick Save",
        "Quick Save 2009-01-01 0-000.sav", "Quick Save_2009-01-01 00-00.sav"},
       0},
      {"a tie takes the first",
       {"QUICK SAVE 2001-05-17 10-05.SAV", "Quick Save 2001-05-17 10-05.sav"},
       0},
      {"nothing", {}, -1},
  };
  // The skipped names include: no date, a non-digit or thirteenth month, the other version's
  // extension, a prefix or suffix around the name, a misplaced dash in the time, and an underscore
  // for the space. The upper-case pair matches regardless of case, and the earlier of two equal
  // dates wins.
  for (const Case& c : cases)
    EXPECT_EQ(NewestQuickSave(c.names, "Quick Save", false), c.chosen) << c.what;
  // In the light version, the newer .sav name does not count, so the older .svl is chosen.
  EXPECT_EQ(NewestQuickSave({"Quick Save 2001-05-17 10-05.sav", "Quick Save 2001-05-16 10-05.svl"},
                            "Quick Save", true),
            1)
      << "the light version's extension";
}

// F6 loads the newest quick save; a broken one shows the read error and changes nothing.
TEST_F(SavegameTest, QuickLoadTakesTheNewest) {
  // With no quick save in the folder, there is nothing to load.
  EXPECT_FALSE(QuickLoad()) << "an empty folder";
  PlayedState(1, "OFFICE.PMS");
  ASSERT_TRUE(WriteSavegame(Path("Quick Save 2001-05-17 10-05.sav"), false));
  FreshSession();
  // The older file is written last, so the choice must go by the date in the name, not by the
  // order of writing.
  ASSERT_TRUE(WriteSavegame(Path("Quick Save 2001-05-16 23-59.sav"), false));
  EXPECT_TRUE(QuickLoad());
  EXPECT_STREQ(gameLoop.nextSceneFile, "SC035.CCG");
  FreshSession();
  // The newer broken file is chosen and refused. The load does not fall back to the valid older
  // one, and the notice shows the read error.
  WriteBytes(Path("Quick Save 2001-05-18 00-00.sav"), {'b', 'r', 'o', 'k', 'e', 'n'});
  std::vector<uint8_t> before = Digest();
  EXPECT_FALSE(QuickLoad());
  EXPECT_EQ(Digest(), before);
  ASSERT_NE(tooltip.state, kTooltipNone);
  EXPECT_EQ(tooltip.panel->width, TooltipWidth("READ ERROR=!"));
}

TEST(SavegameFile, BoundedReadRefusesBeforeReading) {
  std::string folder = TestSavegameFolder();
  std::vector<uint8_t> out{1, 2, 3};
  std::string path = folder + "/bounded";
  WriteBytes(path, std::vector<uint8_t>(101, 7));
  // A file one byte over the limit is refused before reading, leaving out's three elements as they
  // were.
  EXPECT_EQ(host::ReadBoundedFile(path, 100, out), host::ReadResult::TooLarge);
  EXPECT_EQ(out.size(), 3u) << "untouched";
  // A limit equal to the size reads all 101 bytes.
  EXPECT_EQ(host::ReadBoundedFile(path, 101, out), host::ReadResult::Ok);
  EXPECT_EQ(out.size(), 101u);
  // A folder gives NotRegular, a missing path Missing.
  EXPECT_EQ(host::ReadBoundedFile(folder, 100, out), host::ReadResult::NotRegular);
  EXPECT_EQ(host::ReadBoundedFile(folder + "/none", 100, out), host::ReadResult::Missing);
  unlink(path.c_str());
}

}  // namespace
