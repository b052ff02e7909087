// Writes the seed corpus of the macro fuzz target: a source with every keyword and operands the
// target's scene knows, the office's kind of scripts, and sources that stop the compiler.
#include <string>

#include "script/macros.h"
#include "seed_corpus.h"

namespace {

// A word for each argument kind (see the keyword table).
const char* Sample(char kind) {
  // Maps each letter of a keyword's argument string to one word of that kind, using names that the
  // fuzz target's small scene defines. For example, 'a' gives FLAG, 'e' gives DESK and 'c' gives
  // ROOK, so most seeded operands resolve and the fuzzer mutates from there.
  switch (kind) {
    case 'f':
      return "0.5";
    case 'v':
      return "*X";
    case 'V':
      return "X";
    case 'w':
    // 'w' and 'y' share a case, and the ternary splits them: 'w' gives the person ANNA, while 'y'
    // gives three separate numbers, "1 2 3", in one word slot.
    case 'y':
      return kind == 'w' ? "ANNA" : "1 2 3";
    case 'W':
      return "EXTRA";
    case 's':
      return "LEFT";
    case 'a':
      return "FLAG";
    case 'e':
      return "DESK";
    case 'r':
      return "DOOR 0";
    case 'l':
      return "100";
    case 'g':
      return "7";
    case 'c':
      return "ROOK";
    case 'o':
      return "ZEGAR.SND";
    case 'h':
      return "SHAD1";
    case 't':
      return "B";
    case 'm':
      return "TR02-X";
    case 'F':
      return "-";
    case 'S':
      return "L*";
    case 'R':
      return ">=";
    case 'L':
      return "LEFT";
    case 'T':
      return "FREE";
    default:  // numbers; 3 makes ANIMA read its fifth
      return "3";
  }
}

}  // namespace

// Saves every source through the corpus, and returns 1 only when the corpus cannot be opened.
int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  // The source opens with a slash-delimited comment, then a single macro [A] whose body gets one
  // line per keyword.
  std::string all = "/ every keyword / [A]\n";
  // Walks every code number; a code with no keyword is skipped, and so are PAUSE and ENDIF. ENDIF
  // is added five times after the loop instead, and PAUSE is used in the office source.
  for (int c = 0; c < code::kCodes; ++c) {
    const Keyword* k = KeywordOfCode(c);
    if (!k || c == code::kPause || c == code::kEndIf) continue;
    all += std::string("  ") + k->keyword;
    // The argument string is read to its terminating zero, one word per letter. For example,
    // arguments "aV" append " FLAG X", and "wy" append " ANNA 1 2 3".
    for (const char* kind = k->arguments; *kind; ++kind) all += std::string(" ") + Sample(*kind);
    all += "\n";
  }
  for (int c = 0; c < 5; ++c) all += "  ENDIF\n";
  // Adds two more macros after [A]: B, which activates A and reactivates itself, and one headed
  // ~A.
  all += "[B] ACTIVEMACRO A DONOTHING 2 REACTIVESELF\n[~A] INC Y\n";
  corpus.Save("every_keyword", all);
  // Macros in the office's style: a block comment, IF and IFF blocks, AMBIENT reactivating itself,
  // timed and anima-triggered activations, an INCLUDE, and PAUSE at the very end.
  corpus.Save("office",
              "/* the office */ [PRE] LET X 0 IF LAST 33 LET Y 1 ENDIF\n"
              "[INIT] INC X ACTIVEMACRO AMBIENT\n"
              "[AMBIENT] UNLOCK DONOTHING 5 INC X IFF X > 9 LET X 0 ENDIF ACTIVEMACRO AMBIENT\n"
              "[CO60] UNLOCK INC Y [CO10] OUTMACRO MACRODESTRUCTOR D WAITWHILE X 3 [D] INC Y\n"
              "[T] ACTIVEMACROAT B 3 ACTIVEMACROANIMA B FLAG 1 5 BLOCKMACRO ALL UNBLOCKMACRO B\n"
              "[B] IFMOUSEXM 10 IFANSWER 7 0 INCLUDE X.MCC ENDIF ENDIF PAUSE\n");
  // The first three lines use the sounds plainly. [EDGES] then tries channels 15, 14 and -1, a
  // volume of 99, and TELEFON.SND, which the target registers without a sample. It also gives
  // music names with "..\\", a leading dot or a drive prefix, and volumes nan, -2 and 1e9.
  corpus.Save("sounds",
              "[INIT] MUSIC TR03-22 4 0 EFFECT ZEGAR.SND 2 0 20 EFFECT ZEGAR.SND 0 0 32\n"
              "  EFFECT ZEGAR.SND 11 0 48 WAITWHILEEFFECT ZEGAR.SND UNLOCKCANAL 1\n"
              "  EFFECTVOLUME ZEGAR.SND 0 8 EFFECTVOLUME ZEGAR.SND 0 0 MUSICVOLUME 0.5\n"
              "[EDGES] EFFECT ZEGAR.SND 15 0 65 EFFECT ZEGAR.SND 14 0 -1 EFFECT TELEFON.SND 1 0 8\n"
              "  UNLOCKCANAL 0 UNLOCKCANAL 5 UNLOCKCANAL -1 EFFECTVOLUME TELEFON.SND 0 99\n"
              "  MUSIC TR05-22 -3 0 MUSIC ..\\X-22 4 0 MUSIC .HIDDEN-22 4 0 MUSIC C:X-22 4 0\n"
              "  MUSICVOLUME nan MUSICVOLUME -2 MUSICVOLUME 1e9 WAITWHILEEFFECT TELEFON.SND\n");
  // Faces and talk lines for known and unknown sides, indices of -1 and 99, and the 16-bit
  // extremes in SETPOSXY.
  corpus.Save(
      "talks",
      "[T] SHOWFACE ANNAF L SHOWFACE ROOK R* TALK LEFT 100 9 - TALK POS 100 -3 +\n"
      "  TALKRANDOM ANNA 7 1 + TALKRANDOMINDEX ROOK 7 -1 1 - TALKRANDOMINDEX ROOK 7 99 2 +\n"
      "  DIALOG LEFT 7 SETDIALOG 7 -1 0 SETDIALOG 7 40 1 HIDEFACEAT R HIDEFACEAT X\n"
      "  HIDEFACE L SETPOSXY -32768 32767 TALK BOB 100 0 - HIDETALK TALK RIGHT 999 2 -\n");
  // The walker commands with who as no name (-1), the hero (102) and the last person, and
  // numbers at the edges: 0, the person count and 32767.
  std::string walkers = "[INIT]\n";
  // Each of the 3 names and 4 numbers gives one block, 12 in all. NOBODY is a name the scene
  // lacks, ROOK is the hero and BOB is the last person.
  for (const char* who : {"NOBODY", "ROOK", "BOB"})
    for (const char* n : {"0", "2", "32767", "-1"}) {
      std::string w = who, v = n;
      walkers += "  SETPOSITION " + w + " " + v + " " + v + " WALKTO " + w + " 300 " + v + " -\n";
      walkers += "  WALKTODIR " + w + " " + v + " 200 " + v + " - MOVEP " + w + " " + v + " 1\n";
      walkers += "  MOVEAR " + w + " 1 1 " + v + " SETFRAME " + w + " " + v + " 2 SHOWFRAME " + w +
                 " " + v + "\n";
      walkers += "  SETPERSONDATA " + w + " " + v + " " + v + " " + v + " " + v + " SETPERSPY " +
                 w + " " + v + " SETDIRWALK " + w + " 1 CHKDISTANCE " + w + " 1\n";
      walkers += "  SETCHKPRIOR " + w + " " + v + " HIDE " + w + " PUNDERP " + w +
                 " ANNA PUNDERE " + w + " DESK POVERE " + w + " DESK GETPERSONX " + w +
                 " X GETPERSONY " + w + " Y\n";
      // Built from the raw words: for ROOK the trailing "0 1 n" is left out, while the other two
      // names get it.
      walkers += std::string("  WALKEFFECT ") + who + " " + n + " ZEGAR.SND" +
                 (w == "ROOK" ? "" : " 0 1 " + v) + " ROOKTEMPO SLOW LOOKTO " + v + " " + v +
                 " ROTATETO " + v + " 9 STAY LD STAY RU* STAYDEF POINTROTATE " + v + "\n";
    }
  walkers += "  SCROLLMARGINL 0 SCROLLMARGINR 32767 LOCKWALK UNLOCKWALK CHWINDOW ROOK 0 0 9 9\n";
  corpus.Save("walkers", walkers);
  // The scene commands with operands at their edges: -1, the count, 32767, modes 0 and 7,
  // track 15.
  std::string sceneCommands = "[INIT]\n";
  // Each of the five numbers yields eight ANIMA lines, four modes with a trailing "-" and four
  // with an extra number operand, plus four lines of anima and entry commands.
  for (const char* n : {"-1", "2", "32767", "0", "15"}) {
    std::string v = n;
    for (const char* mode : {"0", "1", "2", "7"})
      sceneCommands += std::string("  ANIMA FLAG ") + n + " 0 " + mode + " -\n";
    for (const char* mode : {"3", "4", "5", "6"})
      sceneCommands += std::string("  ANIMA FLAG ") + n + " 1 " + mode + " " + n + " -\n";
    sceneCommands += "  STOPANIMAFRAME FLAG " + v + " SHOWANIMAFRAME FLAG " + v +
                     " SETANIMAFRAME FLAG " + v + " " + v + " ANIMADELAY FLAG " + v + "\n";
    sceneCommands += "  ANIMAEFFECT FLAG " + v + " " + v + " ZEGAR.SND " + v + " 0 " + v +
                     " SETDARKNESSANIMA FLAG " + v + " CLEARANIMABUFFER FLAG\n";
    sceneCommands += "  SETPOSITIONE DESK " + v + " *X SETPOSITIONEV DESK " + v + " " + v +
                     " MOVEE DESK " + v + " " + v + " MOVEEP DESK " + v + " 1 EOVERE DESK DESK\n";
    sceneCommands += "  SETPOSITIONEMIX DESK " + v + " " + v + " *Y DESK BRIGHTNESSE DESK " + v +
                     " BRIGHTNESS " + v + " SETSHIFTX " + v + " SETSCROLLX1 " + v +
                     " SETSCROLLX2 " + v + " SETSCROLL " + v + " SAVEABLE " + v + "\n";
  }
  // Appended once after the loop: float words nan and inf, a path-climbing RUNAVX, a scene change,
  // GAMEOVER, and an [END] macro with the exit commands. In the target, exit commands unwind
  // through its exit hook.
  sceneCommands +=
      "  STOPANIMA FLAG STOPANIMANEG FLAG CONTINUEANIMA FLAG CONTINUEANIMA SHAD1 SCROLLLEFT\n"
      "  SCROLLRIGHT REFRESHSCREEN BRIGHTNESSE DESK nan BRIGHTNESS inf RUNAVX ..\\X.AVX X\n"
      "  RUNAVX CUT1.AVX CUT1.DLG GOTOSCENE SC001 GAMEOVER\n"
      "[END] EXITTODOS EXITGAME\n";
  corpus.Save("scene_commands", sceneCommands);
  // The click commands on names the scene lacks, occurrences beyond its areas, and the hero.
  corpus.Save("clicks",
              "[POKAZANIE-DESK] TAKE DESK TAKE NOENTRY NOHAVE CURSORAS AIM HIDEE NOENTRY\n"
              "  SHOWE DESK SETAREA DOOR 0 0 SETAREA DOOR 9 1 SETAREA NOAREA 0 1\n"
              "  SETSPECAREA DOOR 99 0 IGNOREAREA DOOR 32767 IGNOREAREA NOAREA 0\n"
              "  PINAREA ROOK DOOR 0 X PINAREA NOBODY DOOR 0 X PINAREA ANNA DOOR 5 Y\n"
              "  SETPOSSCROLL L -1000 0 SETPOSSCROLL R 32767 -1 GOTOSCENE SC035.XYZ\n"
              "[PIERDOLA-NOAREA] GOTOSCENE .CCG GOTOSCENE A.B.C\n");
  // The moves, insertions and shadows for the hero, a person and the extra shadow, with 0 and
  // -1 wherever a number divides (fade steps, factors, sizes), and every action's variants.
  std::string moves = "[INIT]\n";
  // 3 names by 4 numbers, with 0 and -1 placed where a divisor may be read, and NOBODY as a name
  // the scene lacks.
  for (const char* who : {"ROOK", "ANNA", "NOBODY"})
    for (const char* n : {"0", "-1", "1", "8"}) {
      std::string w = who, v = n;
      moves += "  RUNINSERTION " + w + " WAVE 0.5 " + v + " - INITFIRST " + w + " wave " + v +
               " RUNINSERTION " + w + " NONE 1 -3 +\n";
      moves += "  SETSHADOW " + w + " " + v + " MINSHADOW " + w + " " + v + " 0 MAXSHADOW " + w +
               " " + v + " 0 SHIFTSHADOWP " + w + " " + v + " " + v + "\n";
      moves += "  RELATIVEMULP " + w + " " + v + " SETSPECSHADOW " + w + " DESK SHADOWSTATUS " + w +
               " " + v + " ANIMASHADOW FLAG " + w + " SHAD1 " + v + "\n";
      moves += "  ANIMASHADOW FLAG " + w + " NULL " + v + " SHOWSHADOW " + w + " 10 10 " + v +
               " SHOWSHADOW EXTRA 0 0 " + v + " HIDESHADOW " + w + " HIDESHADOW EXTRA\n";
      moves += "  PUTSHADOW 0 0 " + v + " PUTSHADOW -1 -1 " + v + " SHADOWBY DESK " + v + " " + v +
               " " + v + " SHADOWONE DESK\n";
    }
  // Action numbers from -1 to 11 run past both ends of the action variants.
  for (const char* n : {"-1", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}) {
    std::string v = n;
    moves += "  PICKUP " + v + " GIVE " + v + " SHOOTF " + v + " SLAPF " + v + " EXTRA " + v + "\n";
  }
  moves += "  SLAP SHOOT PUNDERE ANNA DESK POVERE ROOK DESK\n";
  corpus.Save("moves_and_shadows", moves);
  // Three small broken sources: an ENDIF with no IF, a slash comment never closed before the end,
  // and eight headers with empty bodies.
  corpus.Save("endif_first", "[A] INC X ENDIF");
  corpus.Save("comment_to_end", "[A] INC X / never closed");
  corpus.Save("headers", "[A] [B] [C] [D] [E] [F] [G] [H]");
  return 0;
}
