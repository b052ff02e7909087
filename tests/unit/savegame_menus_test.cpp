// The save and load menus over the headless chooser: titles and extensions per language and
// version, the default extension, the length limit, the replace question, and what the menus do
// with the chosen file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "frame/configuration.h"
#include "frontend/ingame_menu.h"
#include "frontend/savegame_menus.h"
#include "headless_fixture.h"
#include "platform/host/common/host_file.h"
#include "session/language.h"

namespace {

// A missing file reads as "<missing>", which differs from every text the tests write, so an absent
// file fails any content check.
std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!host::ReadWholeFile(path, bytes)) return "<missing>";
  return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// What the menus asked the session to do.
std::vector<std::string> calls;

// Writes "new" so a test can tell from the file's content whether the menu went as far as saving;
// it always reports success.
bool RecordSave(const std::string& path) {
  calls.push_back("save " + path);
  WriteText(path, "new");
  return true;
}

// Only records the path; Skipped leaves the session as it was.
LoadResult RecordLoad(const std::string& path) {
  calls.push_back("load " + path);
  return LoadResult::Skipped;
}

class SavegameMenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // With the data root "./", the chooser's folder shows as ./SAVEGAME in the dialog log.
    std::snprintf(dataRoot, sizeof dataRoot, "./");
    SetLanguageTexts('E');
    // The menu texts are copied after the English texts are set, so titles and questions read in
    // English.
    inGameMenu.texts = texts.menu;
    lightVersion = 0;
    folder_ = host::Get().savegameFolder;
    // Removes files that earlier tests may have left, so "already exists" questions and load
    // checks start from nothing.
    for (const char* name : {"mine.sav", "mine", "case one.sav", "case one.svl"})
      unlink(Path(name).c_str());
    calls.clear();
    // The hooks send the menus' save and load requests into calls, which was just cleared, so each
    // test sees only its own requests.
    savegameMenuHooks.save = RecordSave;
    savegameMenuHooks.load = RecordLoad;
  }
  void TearDown() override {
    // Restores the default hooks, so no later test saves or loads through the recorders.
    savegameMenuHooks = SavegameMenuHooks{};
    lightVersion = 0;
    appFrame.chooserOpen = false;
    HeadlessTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string LastDialog() const {
    // Empty when no dialog has been logged yet.
    return b().DialogTranscript().empty() ? "" : b().DialogTranscript().back();
  }
  std::string folder_;
};

TEST_F(SavegameMenuTest, TitlesPerLanguageAreInTheDialogCodePage) {
  struct Case {
    char letter;
    bool save;
    const char* title;
  };
  const Case cases[] = {
      {'E', true, "Save the game"},
      {'E', false, "Load a game"},
      {'D', true, "Aktuelles Spiel speichern"},
      {'D', false, "Spiel laden"},
      // Windows-1250: a-ogonek 0xB9, e-ogonek 0xEA, l-stroke 0xB3.
      {'P', true, "Zapisz aktualn\xB9 gr\xEA"},
      {'P', false,
       "Za\xB3"
       "aduj gr\xEA"},
  };
  for (const Case& c : cases) {
    // The texts are switched to the same letter before each title is read.
    SetLanguageTexts(c.letter);
    EXPECT_EQ(SavegameMenuTitle(c.letter, c.save), c.title) << c.letter << " " << c.save;
  }
}

TEST_F(SavegameMenuTest, MenusAskInTheSavegameFolderWithTheVersionsExtension) {
  struct Case {
    bool light, save;
    const char* logged;
  };
  // Each entry reads "[chooser kind] title in folder EXTENSION -> answer". With no answer queued,
  // the chooser is cancelled. The normal version shows SAV and the light one SVL.
  const Case cases[] = {
      {false, true, "[chooser save] Save the game in ./SAVEGAME SAV -> cancel"},
      {false, false, "[chooser open] Load a game in ./SAVEGAME SAV -> cancel"},
      {true, true, "[chooser save] Save the game in ./SAVEGAME SVL -> cancel"},
      {true, false, "[chooser open] Load a game in ./SAVEGAME SVL -> cancel"},
  };
  for (const Case& c : cases) {
    lightVersion = c.light;
    c.save ? SaveMenu() : LoadMenu();
    EXPECT_EQ(LastDialog(), c.logged);
    EXPECT_FALSE(appFrame.chooserOpen) << "the menu forgets the chooser once it closed";
  }
  EXPECT_TRUE(calls.empty()) << "a cancelled chooser does nothing";
}

TEST_F(SavegameMenuTest, DefaultExtensionAndLengthLimit) {
  struct Case {
    bool light;
    std::string answer;  // a path in the run's savegame folder
    bool chosen;
    std::string path;
  };
  // 250 characters with the extension is the most the chooser's answer may hold.
  std::string longest = std::string(250 - folder_.size() - 1 - 4, 'x');
  // longest is 250 minus the folder, the slash and ".sav". With a 20-character folder it has 225
  // x's, and the full path is 20 + 1 + 225 + 4 = 250. So longest fits with or without a typed
  // ".sav", while one more character fails either way. "CASE.SAV" and "case.one" keep their
  // extensions, while ".hidden" alone still gets ".sav".
  const Case cases[] = {
      {false, "case one", true, "case one.sav"}, {true, "case one", true, "case one.svl"},
      {false, "CASE.SAV", true, "CASE.SAV"},     {false, "case.one", true, "case.one"},
      {false, ".hidden", true, ".hidden.sav"},   {false, longest, true, longest + ".sav"},
      {false, longest + "y", false, ""},         {false, longest + ".sav", true, longest + ".sav"},
      {false, longest + "y.sav", false, ""},
  };
  for (const Case& c : cases) {
    lightVersion = c.light;
    // The answer is a path below the data root.
    b().QueueChooserAnswer("SAVEGAME/" + c.answer);
    // "unchanged" shows that a refused answer leaves the out-parameter alone.
    std::string path = "unchanged";
    EXPECT_EQ(ChooseLoadFile("Load", "./SAVEGAME", path), c.chosen) << c.answer;
    EXPECT_EQ(path, c.chosen ? Path(c.path) : "unchanged") << c.answer;
    EXPECT_TRUE(appFrame.chooserOpen) << "set while the chooser was open, until the menu clears it";
    // Cleared by hand, since ChooseLoadFile is called directly and does not clear it; the flag
    // stays set until a menu clears it.
    appFrame.chooserOpen = false;
  }
}

TEST_F(SavegameMenuTest, ReplacingAnExistingSaveIsAsked) {
  WriteText(Path("mine.sav"), "old");
  // "No" opens the chooser again; cancelled there, nothing is written.
  b().QueueChooserAnswer("SAVEGAME/mine");
  // The log then holds the first chooser, the replace question answered No, and the reopened
  // chooser, which has no answer left and cancels.
  b().QueueAnswer(host::kIdNo);
  SaveMenu();
  const std::vector<std::string>& log = b().DialogTranscript();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1], "[Save the game] mine.sav already exists.\nDo you want to replace it? -> No");
  EXPECT_EQ(log[2], "[chooser save] Save the game in ./SAVEGAME SAV -> cancel");
  EXPECT_EQ(ReadText(Path("mine.sav")), "old");
  EXPECT_TRUE(calls.empty());

  // "No", then a new name in the reopened chooser: saved there without a question.
  b().QueueChooserAnswer("SAVEGAME/mine");
  // Second round: No to the question, then a fresh name in the reopened chooser.
  b().QueueAnswer(host::kIdNo);
  b().QueueChooserAnswer("SAVEGAME/case one");
  SaveMenu();
  EXPECT_EQ(ReadText(Path("mine.sav")), "old");
  EXPECT_EQ(ReadText(Path("case one.sav")), "new");

  // "Yes" replaces it; a new name is never asked about.
  b().QueueChooserAnswer("SAVEGAME/mine.sav");
  // "mine.sav" typed with its extension is asked about just like "mine"; Yes lets the save run.
  b().QueueAnswer(host::kIdYes);
  SaveMenu();
  EXPECT_EQ(ReadText(Path("mine.sav")), "new");
  // Only the second and third rounds reached the save hook; the first ended in a cancelled
  // chooser.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"save " + Path("case one.sav"), "save " + Path("mine.sav")}));
}

TEST_F(SavegameMenuTest, LoadMenuLoadsOnlyAFileThatExists) {
  // "mine" is completed to mine.sav; while that file does not exist, the load hook is never
  // reached.
  b().QueueChooserAnswer("SAVEGAME/mine");
  LoadMenu();
  EXPECT_TRUE(calls.empty()) << "no such file: nothing is loaded";
  WriteText(Path("mine.sav"), "old");
  b().QueueChooserAnswer("SAVEGAME/mine");
  LoadMenu();
  EXPECT_EQ(calls, std::vector<std::string>{"load " + Path("mine.sav")});
}

}  // namespace
