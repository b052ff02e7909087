// The macro compiler: small sources and the dumps of what they compile to, the faults that stop
// a scene, the limits, and the strict reports for authors.
#include "script/macro_compiler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "macro_fixture.h"
#include "script/macros.h"
#include "world/scene.h"

namespace {

// One compile case: a description, the source, and the exact text DumpMacros should return.
struct Case {
  const char* what;
  const char* source;
  const char* dump;
};

// Each macro gives "MACRO index name first count", where first is its first command's index; C
// starts at 1 because B is empty. Each command gives "index KEYWORD number operands", with indices
// running across the whole table. In operands, "=n" is a resolved table index and "*n" a variable
// index among ZERO, X, Y, so *Y is *2 and the unknown *NOPE becomes *0. IFF's relation comes from
// its first character: > gives 0, = gives 1, < gives 2.
const Case kCases[] = {
    {"a header in small letters", "[init] HIDETALK", "MACRO 0 INIT 0 1\n0 HIDETALK 17\n"},
    {"comments before a keyword, of both kinds and in a row",
     "[A] / LET X 1 / /* INC X */ INC Y / x /", "MACRO 0 A 0 1\n0 INC 72 =2\n"},
    {"comments before the first header: one of each kind", "/ old / /* notes [B] */ [A] INC X",
     "MACRO 0 A 0 1\n0 INC 72 =1\n"},
    {"a slash where an argument is expected is that argument", "[A] ACTIVEMACRO / INC X",
     "MACRO 0 A 0 2\n0 ACTIVEMACRO 13 \"/\"\n1 INC 72 =1\n"},
    {"LET with a variable and with a number", "[A] LET X *Y LET Y -7 LET X *NOPE",
     "MACRO 0 A 0 3\n0 LET 26 =1 *2\n1 LET 26 =2 -7\n2 LET 26 =1 *0\n"},
    {"IFF relations by their first character",
     "[A] IFF X >= 3 IFF X = 1 IFF X <x 2 ENDIF ENDIF ENDIF IF Y 0 ENDIF",
     "MACRO 0 A 0 8\n0 IFF 91 =1 0 3\n1 IFF 91 =1 1 1\n2 IFF 91 =1 2 2\n3 ENDIF 15\n"
     "4 ENDIF 15\n5 ENDIF 15\n6 IF 27 =2 0\n7 ENDIF 15\n"},
    {"a file that ends inside a comment", "[A] INC X / HIDETALK [B] INC Y",
     "MACRO 0 A 0 1\n0 INC 72 =1\n"},
    {"a file that ends inside a star comment", "[A] INC X /* [B] INC Y",
     "MACRO 0 A 0 1\n0 INC 72 =1\n"},
    {"TALK LEFT and RIGHT force their channel; persons and ROOK keep it",
     "[A] TALK LEFT 100 5 - TALK RIGHT 101 5 F TALK ROOK 100 5 - TALK ANNA 999 3 - "
     "TALK POS 100 4 x TALKRANDOMINDEX LEFT 7 2 9 -",
     "MACRO 0 A 0 6\n0 TALK 11 =-10 =0 1 '-'\n1 TALK 11 =-11 =1 2 'F'\n"
     "2 TALK 11 =102 =0 5 '-'\n3 TALK 11 =0 =-1 3 '-'\n4 TALK 11 =-12 =0 4 'x'\n"
     "5 TALKRANDOMINDEX 136 =-10 =0 2 1 '-'\n"},
    {"INCLUDE compiles to one command and includes nothing", "[A] INCLUDE OTHER.MCC INC X",
     "MACRO 0 A 0 2\n0 INCLUDE 96 \"OTHER.MCC\"\n1 INC 72 =1\n"},
    {"an unknown keyword is DONOTHING with the next word", "[A] frobnicate 7 WAIT x INC X",
     "MACRO 0 A 0 3\n0 DONOTHING 111 7\n1 DONOTHING 111 0\n2 INC 72 =1\n"},
    {"keywords in any case, several macros, an empty one", "[A] inc x [B] [C] Inc X",
     "MACRO 0 A 0 1\n0 INC 72 =0\nMACRO 1 B 1 0\nMACRO 2 C 1 1\n1 INC 72 =1\n"},
    {"ANIMA's fifth number only for the modes 3 to 6",
     "[A] ANIMA FLAG 1 2 3 9 - ANIMA NONE 1 2 7 F",
     "MACRO 0 A 0 2\n0 ANIMA 5 =0 1 2 3 9 '-'\n1 ANIMA 5 =-1 1 2 7 'F'\n"},
    {"WALKEFFECT reads place and volume for persons, not for the hero",
     "[A] WALKEFFECT ROOK 1 ZEGAR.SND WALKEFFECT BOB 2 ZEGAR.SND 3 4 5",
     "MACRO 0 A 0 2\n0 WALKEFFECT 66 =102 1 =0\n1 WALKEFFECT 66 =1 2 =0 3 4 5\n"},
    {"areas by name and occurrence", "[A] SETAREA DOOR 1 0 SETAREA DOOR 2 1 IGNOREAREA WINDOW 0",
     "MACRO 0 A 0 3\n0 SETAREA 85 =2 0\n1 SETAREA 85 =-1 1\n2 IGNOREAREA 160 =1\n"},
    {"the music name rule", "[A] MUSIC TR02-X 1 2 MUSIC THEME 0 0 MUSIC -AB-CD 0 0",
     "MACRO 0 A 0 3\n0 MUSIC 63 \"TR02-22.PMS\" 1 2\n1 MUSIC 63 \"THEME22.PMS\" 0 0\n"
     "2 MUSIC 63 \"-AB-22.PMS\" 0 0\n"},
    {"EXTRA, shadow tracks, the scroll side word and the walking tempo",
     "[A] SHOWSHADOW EXTRA 1 2 0.5 HIDESHADOW ANNA ANIMASHADOW FLAG BOB SHAD1 3 "
     "ANIMASHADOW FLAG ROOK NULL 0 SETPOSSCROLL LEFT 1 2 SETPOSSCROLL R 3 4 ROOKTEMPO FREE "
     "ROOKTEMPO RUN",
     "MACRO 0 A 0 8\n0 SHOWSHADOW 155 =-1 1 2 0.5\n1 HIDESHADOW 157 =0\n"
     "2 ANIMASHADOW 142 =0 =1 =1 3\n3 ANIMASHADOW 142 =0 =102 =-1 0\n4 SETPOSSCROLL 150 1 1 2\n"
     "5 SETPOSSCROLL 150 0 3 4\n6 ROOKTEMPO 132 0\n7 ROOKTEMPO 132 1\n"},
    {"faces with the mirror mark, entries, lines and groups",
     "[A] SHOWFACE ANNAF L* SHOWFACE ROOK R HIDEFACE L TAKE DESK DIALOG LEFT 7 "
     "IFANSWER 7 1 ENDIF SETDIALOG 8 0 1",
     "MACRO 0 A 0 8\n0 SHOWFACE 24 =2 'L' 1\n1 SHOWFACE 24 =0 'R' 0\n2 HIDEFACE 25 'L'\n"
     "3 TAKE 34 =0\n4 DIALOG 12 \"LEFT\" =0\n5 IFANSWER 14 =0 1\n6 ENDIF 15\n"
     "7 SETDIALOG 58 =-1 0 1\n"},
    {"EFFECT's second number is replaced by the third, EFFECTVOLUME's first by the second",
     "[A] EFFECT ZEGAR.SND 1 2 3 EFFECTVOLUME ZEGAR.SND 5 6",
     "MACRO 0 A 0 2\n0 EFFECT 30 =0 1 3 3\n1 EFFECTVOLUME 32 =0 6 6\n"},
    {"nv operands of persons, entries and the mixed placement",
     "[A] WALKTO ROOK 10 *X - SETPOSITIONE DESK *Q 4 SETPOSITIONEMIX DESK 1 *Y 2 NOWHERE",
     "MACRO 0 A 0 3\n0 WALKTO 7 =102 10 *1 '-'\n1 SETPOSITIONE 44 =0 *0 4\n"
     "2 SETPOSITIONEMIX 164 =0 1 *2 2 =-1\n"},
    {"numbers keep their low 16 bits; fractions",
     "[A] DONOTHING 70000 BRIGHTNESS 0.25 "
     "PUTSHADOW -1 12abc 2e1",
     "MACRO 0 A 0 3\n0 DONOTHING 111 4464\n1 BRIGHTNESS 54 0.25\n2 PUTSHADOW 141 -1 12 20\n"},
    {"a text cut to its field, a header name cut to its field",
     "[ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOP] "
     "GOTOSCENE 0123456789012345678901234567890123456789XYZ",
     "MACRO 0 ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFG 0 1\n"
     "0 GOTOSCENE 20 \"012345678901234567890123456789012345678\"\n"},
    {"arguments missing at the end of the text read as nothing", "[A] INC X WALKTO ROOK",
     "MACRO 0 A 0 2\n0 INC 72 =1\n1 WALKTO 7 =102 0 0 ''\n"},
    {"an empty text", "", ""},
    {"only comments", "/ a / /* b */", ""},
};

// Adds nothing; the name only separates these tests from others built on the fixture.
class MacroCompilerTest : public MacroTest {};

// Each mismatch reports the case's description and source, so a failing case is found by name.
TEST_F(MacroCompilerTest, SourcesAndTheirDumps) {
  for (const Case& c : kCases) {
    Compile(c.source);
    EXPECT_EQ(DumpMacros(), std::string(c.dump)) << c.what << "\n" << c.source;
  }
}

// Besides the resolved numbers, commands keep the names as written in text1 and text2. A text
// argument fills text1 before any name.
TEST_F(MacroCompilerTest, NamesAsWrittenStayInTheTextFields) {
  Compile("[A] WALKTO ROOK *X *Y - LET X *Y INITFIRST BOB INS.ICS 2 PUNDERP ANNA BOB");
  // c is read again after the second Compile below, so it then sees that source's commands.
  const Command* c = macroTables.commands;
  EXPECT_STREQ(c[0].text1, "ROOK") << "the interpreter tests WALKTO's text for the hero";
  EXPECT_STREQ(c[0].text2, "X");
  EXPECT_STREQ(c[1].text1, "X");
  EXPECT_STREQ(c[1].text2, "Y");
  EXPECT_STREQ(c[2].text1, "INS.ICS") << "text arguments come first";
  EXPECT_STREQ(c[2].text2, "BOB");
  EXPECT_STREQ(c[3].text1, "ANNA");
  EXPECT_STREQ(c[3].text2, "BOB");
  // X and Y are variables 1 and 2 in the fixture, held in b and d. c, the mark written after the
  // value, is 1.
  EXPECT_EQ(c[0].b, 1);
  EXPECT_EQ(c[0].c, 1) << "the mark follows the value";
  EXPECT_EQ(c[0].d, 2);
  EXPECT_EQ(c[0].flag, '-');

  // IF opens at depth 0, IFF at 1, IFMOUSEXM at 2 and IFANSWER at 3. Three ENDIFs leave depth 1,
  // which B's IF then stores in c[7].
  Compile("[A] IF X 1 IFF X > 2 IFMOUSEXM 5 IFANSWER 7 0 ENDIF ENDIF ENDIF [B] IF Y 2");
  EXPECT_EQ(c[0].c, 0) << "IF stores the depth it opens at";
  EXPECT_EQ(c[1].d, 1);
  EXPECT_EQ(c[3].c, 3) << "IFMOUSEXM opens a block without storing its depth";
  EXPECT_EQ(c[7].c, 1) << "the depth is not reset between macros";
}

// An ENDIF met at depth 0 stops the scene with this fixed message. Opening a new macro does not
// reset the depth, so a count left over from A lets B's ENDIF through.
TEST_F(MacroCompilerTest, EndIfWithoutIfStopsTheScene) {
  for (const char* source : {"[A] ENDIF", "[A] IF X 1 ENDIF ENDIF", "[A] INC X [B] ENDIF"}) {
    EXPECT_EQ(CompileStops(source), "Brak If do EndIf") << source;
  }
  EXPECT_EQ(CompileStops("[A] IF X 1 [B] ENDIF"), "") << "the depth runs on across macros";
  EXPECT_EQ(CompileStops("[A] IF X 1"), "") << "a missing ENDIF is not the game's concern";
}

// kMostCommands commands or kMostMacros headers still compile. One more stops the scene with
// "Macros Error" and the commands compiled so far after "Komend".
TEST_F(MacroCompilerTest, TheLimitsStopTheSceneWithMacrosError) {
  auto commands = [](int n) {
    std::string s = "[A]";
    for (int i = 0; i < n; ++i) s += " HIDETALK";
    return s;
  };
  EXPECT_EQ(CompileStops(commands(kMostCommands)), "");
  EXPECT_EQ(macroTables.commandCount, kMostCommands);
  EXPECT_EQ(CompileStops(commands(kMostCommands + 1)), "Macros Error\nKomend : 1500\nMakr   :\n");
  // Headers without commands count too: the table would otherwise overflow.
  auto headers = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "[M" + std::to_string(i) + "] ";
    return s;
  };
  EXPECT_EQ(CompileStops(headers(kMostMacros)), "");
  EXPECT_EQ(macroTables.macroCount, kMostMacros);
  // Stopping on headers reports Komend 0, as no commands were compiled.
  EXPECT_EQ(CompileStops(headers(kMostMacros + 1)), "Macros Error\nKomend : 0\nMakr   :\n");
  // Far more headers give the same message as one too many, so compiling stops at the first
  // overflow.
  EXPECT_EQ(CompileStops(headers(1000)), "Macros Error\nKomend : 0\nMakr   :\n");
}

using MacroCompilerDeathTest = MacroCompilerTest;

// With no fail handler, overflowing the command table ends the process with code 1 and prints the
// same lines.
TEST_F(MacroCompilerDeathTest, TooManyCommandsEndTheProgramAsAFailure) {
  std::string source = "[A]";
  for (int i = 0; i <= kMostCommands; ++i) source += " HIDETALK";
  // Without the handler the overflow takes the exit path instead of throwing Stop.
  sceneFailHandler = nullptr;
  // EXPECT_EXIT runs the block in a child process and matches the pattern against its standard
  // error, hence the dup2 that sends standard output there.
  EXPECT_EXIT(
      {
        b().onExit = nullptr;
        dup2(STDERR_FILENO, STDOUT_FILENO);  // the lines go to standard output
        Compile(source);
      },
      ::testing::ExitedWithCode(1), "^Macros Error\nKomend : 1500\nMakr   :\n$");
}

TEST_F(MacroCompilerTest, StrictCompilingReportsWithMacroAndLine) {
  std::vector<std::string> problems = CompileStrictly(
      "/ notes / [A]\n"
      "  FROB 1\n"
      "  WALKTO NOBODY 1 2 -\n"
      "  IF X 1 IFF Y ~ 2 ENDIF\n"
      "[B] ENDIF LET NOVAR 1 ACTIVEMACRO C BLOCKMACRO ALL DEACTIVEMACRO A\n"
      "  DONOTHING x1 GOTOSCENE 0123456789012345678901234567890123456789\n"
      "  SETAREA DOOR 5 0 TAKE [C]\n");
  std::vector<std::string> expected = {
      "A:2: unknown keyword FROB (compiled as DONOTHING)",
      "A:3: no person NOBODY in the scene",
      "A:4: ~ is not a relation (<, = or >)",
      "A:4: this block has no ENDIF",
      "B:5: ENDIF without IF in this macro",
      "B:5: no variable NOVAR",
      "B:6: x1 is not a number (an argument of DONOTHING)",
      "B:6: 0123456789012345678901234567890123456789 is longer than 39 characters",
      "B:7: no area DOOR 5 in the scene",
      "B:7: [C] stands where an argument of TAKE is expected",
      "B:7: no scene entry [C] in the scene",
      "B:5: no macro C in the file",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(macroTables.macroCount, 2);

  // The stops of normal compiling become reports, and the end of the source reports B's open
  // block.
  problems = CompileStrictly("[A] ENDIF INC X [B] IF X 1");
  expected = {"A:1: ENDIF without IF", "B:1: this block has no ENDIF"};
  EXPECT_EQ(problems, expected) << "strict compiling goes on past the game's stops";

  // Five commands past the limit give one report, not five.
  std::string many = "[A]";
  for (int i = 0; i < kMostCommands + 5; ++i) many += " HIDETALK";
  problems = CompileStrictly(many);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "A:1: more than 1499 commands in the scene");
  EXPECT_EQ(macroTables.commandCount, kMostCommands) << "the tables keep what fitted";
  EXPECT_EQ(macroTables.macros[0].count, kMostCommands);
}

}  // namespace
