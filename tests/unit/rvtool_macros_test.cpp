// rvtool macros: the dump of a source against a scene archive and without one, the strict check,
// and a scene load compiling its own scrambled macros.
#include <algorithm>
#include <string>
#include <vector>

#include "draw/sprites.h"
#include "formats/pak_format.h"
#include "formats/picture_format.h"
#include "formats/text_scramble.h"
#include "io_fixture.h"
#include "script/macros.h"
#include "script/variables.h"
#include "world/scene.h"

namespace {

// Copies the text into bytes and runs ScrambleBytes over them in place. The scene archive's .CCG,
// .ACE and .MCC members are stored this way, while GLOBAL.PAK's VARIABLE.ALL goes in through Bytes
// unchanged.
std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  ScrambleBytes(bytes.data(), bytes.size());
  return bytes;
}

// Two macros with seven commands between them. The dump expects PRE as commands 0 to 3 (LET, IF,
// ACTIVEMACRO, ENDIF) and TICK as commands 4 to 6 (SETAREA, WALKTO, TAKE).
const char kSource[] =
    "/* the office */\n"
    "[PRE]\n"
    "  LET CLIENTSEEN 1\n"
    "  IF CLIENTSEEN 1 ACTIVEMACRO TICK ENDIF\n"
    "[TICK]\n"
    "  SETAREA OKNO 0 0 WALKTO ROOK 100 *MOUSEX - TAKE BIURKO.BM\n";

class RvtoolMacrosTest : public IoTest {
 protected:
  // Clears the engine globals that a scene load fills, before the base fixture's own teardown.
  // Variables and macro tables are not reset here, so the scene-load test empties them itself.
  void TearDown() override {
    sceneArchive = -1;
    ClearSprites();
    compositor.background = nullptr;
    IoTest::TearDown();
  }
  // A game directory with the variables and one scene whose archive holds macros of its own.
  std::string Game() {
    // Order matters: RAND, MOUSEX, CLIENTSEEN. With the scene, the dump shows CLIENTSEEN as =2 and
    // *MOUSEX as *1, which match these positions.
    Pak("GAME/GLOBAL.PAK", {{"VARIABLE.ALL", Bytes("RAND 0\nMOUSEX 0\nCLIENTSEEN 0\n")}});
    Picture16Ptr background = NewPicture16(640, 2);
    // The .CCG lists TLO.BM as a picture and BIURKO.BM as an element (TAKE BIURKO.BM dumps as =0).
    // The .ACE names the OKNO area twice (OKNO 0 resolves to =0, while OKNO 2 is reported
    // missing). The .MCC holds the scene's own macro for the load test.
    Pak("GAME/ACTION/SC001.PHK",
        {{"SC001.CCG", Scrambled("[grafiki]\nTLO.BM\n[elementy]\n"
                                 "BIURKO.BM 16 10 20 16.0 0.0 0 0 0 0 0 0 0 0\n")},
         {"SC001.ACE", Scrambled("2 [OKNO] 1 0 0 1 0 0 1 [OKNO] 1 0 0 1 0 0 1\n")},
         {"SC001.MCC", Scrambled("[init] LET MOUSEX 7 INC CLIENTSEEN")},
         {"TLO.BM", WritePicture16(*background)},
         {"BIURKO.BM", WritePicture16(*NewPicture16(2, 2))}});
    return Path("GAME/ACTION/SC001.PHK");
  }
  static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
  // The ASSERT only leaves this helper, so a failed WritePak writes no file, but the calling test
  // goes on.
  void Pak(const std::string& leaf, const std::vector<PakItem>& items) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(WritePak(items, bytes, error)) << error;
    Write(leaf, bytes);
  }
};

TEST_F(RvtoolMacrosTest, DumpsWithAndWithoutTheScene) {
  std::string archive = Game();
  std::string source = Write("OFFICE.MCC", kSource);
  // A MACRO line gives the macro's number, name, first command and command count. Each command
  // line gives its index, keyword, a number and its resolved arguments.
  ToolRun r = Tool("macros dump '" + source + "' --scene '" + archive + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "MACRO 0 PRE 0 4\n"
            "0 LET 26 =2 1\n"
            "1 IF 27 =2 1\n"
            "2 ACTIVEMACRO 13 \"TICK\"\n"
            "3 ENDIF 15\n"
            "MACRO 1 TICK 4 3\n"
            "4 SETAREA 85 =0 0\n"
            "5 WALKTO 7 =102 100 *1 '-'\n"
            "6 TAKE 34 =0\n");
  // Without --scene, names resolve to placeholders: CLIENTSEEN gives =0, the area OKNO gives =-1
  // and *MOUSEX gives *0. WALKTO ROOK still gives =102.
  r = Tool("macros dump '" + source + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("0 LET 26 =0 1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("4 SETAREA 85 =-1 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("5 WALKTO 7 =102 100 *0 '-'\n"), std::string::npos)
      << "the hero needs no scene";
}

TEST_F(RvtoolMacrosTest, CheckNamesEachMistakeWithItsLine) {
  std::string archive = Game();
  ToolRun r = Tool("macros check '" + Write("OFFICE.MCC", kSource) + "' --scene '" + archive + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("0 problems"), std::string::npos) << r.out;

  std::string bad = Write("BAD.MCC",
                          "[PRE]\n"
                          "  LET NOSUCH 1\n"
                          "  FROB 5\n"
                          "  SETAREA OKNO 2 0 IF CLIENTSEEN 1\n");
  r = Tool("macros check '" + bad + "' --scene '" + archive + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, bad + ":2: macro PRE: no variable NOSUCH\n" + bad +
                       ":3: macro PRE: unknown keyword FROB (compiled as DONOTHING)\n" + bad +
                       ":4: macro PRE: no area OKNO 2 in the scene\n" + bad +
                       ":4: macro PRE: this block has no ENDIF\n"
                       "rvtool macros: " +
                       bad + ": 1 macros, 4 commands: 4 problems\n");
}

TEST_F(RvtoolMacrosTest, BadInputEndsWithOneLine) {
  std::string archive = Game();
  std::string good = Write("A.MCC", "[A] INC X");
  // Each case fails differently: no action, an unknown action, a missing source, check without
  // --scene, --scene with no value, a missing archive, an archive that is really a text file, and
  // an ENDIF with no IF.
  for (const std::string& args :
       {std::string("macros"), std::string("macros frob x"), "macros dump '" + Path("none") + "'",
        "macros check '" + good + "'", "macros dump '" + good + "' --scene",
        "macros dump '" + good + "' --scene '" + Path("none.phk") + "'",
        "macros dump '" + good + "' --scene '" + Path("A.MCC") + "'",
        "macros dump '" + Write("E.MCC", "[A] ENDIF") + "'"}) {
    ToolRun r = Tool(args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
  // For the stray ENDIF, the macro compiler's own message reaches stderr unchanged.
  EXPECT_NE(Tool("macros dump '" + Path("E.MCC") + "'").err.find("Brak If do EndIf"),
            std::string::npos);
  ToolRun help = Tool("macros --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("rvtool macros check FILE.MCC --scene ARCHIVE"), std::string::npos);
}

TEST_F(RvtoolMacrosTest, ASceneLoadCompilesItsScrambledMacros) {
  Game();
  // Loads the variable names first, so that the scene's macros and FindVariable below resolve
  // against the same table.
  int global = OpenPak(Path("GAME/GLOBAL.PAK").c_str());
  LoadVariables(global);
  // LoadScene is given only a member name, so the archive it reads from is stored in sceneArchive
  // first.
  sceneArchive = OpenPak(Path("GAME/ACTION/SC001.PHK").c_str());
  ASSERT_GE(sceneArchive, 0);
  LoadScene("SC001.CCG");
  // "[init] LET MOUSEX 7 INC CLIENTSEEN" compiles to one macro, stored upper-cased as INIT, with
  // two commands. Each command's `a` is the index of the variable it names.
  ASSERT_EQ(macroTables.macroCount, 1);
  EXPECT_STREQ(macroTables.macros[0].name, "INIT");
  ASSERT_EQ(macroTables.commandCount, 2);
  EXPECT_EQ(macroTables.commands[0].a, FindVariable("MOUSEX"));
  EXPECT_EQ(macroTables.commands[1].a, FindVariable("CLIENTSEEN"));
  // TearDown leaves these tables alone, so they are emptied here to keep later tests from seeing
  // this scene's macros.
  variables.count = 0;
  macroTables.macroCount = macroTables.commandCount = 0;
}

}  // namespace
