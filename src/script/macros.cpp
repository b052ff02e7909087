// The macro and command tables and the keyword table of the script language.
#include "script/macros.h"

#include <cstring>

// Filled by the macro compiler: the macros and the commands they span by first and count.
MacroTables macroTables;

namespace {

// Keyword, code and argument string, one letter per argument as CommandCompiler reads them. For
// example 'n' is a number, 't' a text, 'v' a value or "*variable", 'V' a variable, 'F' a flag, and
// 'w', 'a', 'e', 'o', 'c' and 'r' are scene names resolved to indices. The codes have gaps, for
// example 31 and 36, so lookups search the table.
const Keyword kKeywords[] = {
    {"CHWINDOW", 1, "tnnnn"},
    {"SETPOSITION", 2, "wvv"},
    {"INITFIRST", 3, "wtn"},
    {"SETPERSONDATA", 4, "wnfnn"},
    {"ANIMA", 5, "annnxF"},
    {"STOPANIMA", 6, "a"},
    {"WALKTO", 7, "wvvF"},
    {"RUNINSERTION", 8, "wtfnF"},
    {"RUNFILM", 9, "tnnn"},
    {"HIDE", 10, "w"},
    {"TALK", 11, "slCF"},
    {"DIALOG", 12, "tg"},
    {"ACTIVEMACRO", 13, "t"},
    {"IFANSWER", 14, "gn"},
    {"ENDIF", 15, ""},
    {"SHOWFRAME", 16, "wn"},
    {"HIDETALK", 17, ""},
    {"SHADOWBY", 18, "tnnn"},
    {"SETSHADOW", 19, "wn"},
    {"GOTOSCENE", 20, "t"},
    {"PUNDERP", 21, "ww"},
    {"PUNDERE", 22, "we"},
    {"WALKTODIR", 23, "wvvnF"},
    {"SHOWFACE", 24, "cS"},
    {"HIDEFACE", 25, "F"},
    {"LET", 26, "Vv"},
    {"IF", 27, "Vn"},
    {"SHOWANIMAFRAME", 28, "an"},
    {"POVERE", 29, "we"},
    {"EFFECT", 30, "onnn"},
    {"EFFECTVOLUME", 32, "onn"},
    {"TALKRANDOM", 33, "sgCF"},
    {"TAKE", 34, "e"},
    {"RUNFILMP", 35, "tnnn"},
    {"EXTRA", 37, "n"},
    {"MOVEAR", 38, "wnnn"},
    {"SETFRAME", 39, "wnn"},
    {"NOHAVE", 40, ""},
    {"HIDEE", 41, "e"},
    {"SHOWE", 42, "e"},
    {"SETSHIFTX", 43, "n"},
    {"SETPOSITIONE", 44, "evv"},
    {"IFMOUSEXM", 45, "n"},
    {"IFMOUSEXW", 46, "n"},
    {"SCROLLLEFT", 47, ""},
    {"SCROLLRIGHT", 48, ""},
    {"SETSCROLLX1", 49, "n"},
    {"SETSCROLLX2", 50, "n"},
    {"SETPOSXY", 51, "nn"},
    {"SETCHKPRIOR", 52, "wn"},
    {"BRIGHTNESS", 54, "f"},
    {"SETPERSPY", 55, "wn"},
    {"MOVEP", 56, "wnn"},
    {"STOPANIMAFRAME", 57, "an"},
    {"SETDIALOG", 58, "gnn"},
    {"STOPANIMANEG", 59, "a"},
    {"SETANIMAFRAME", 60, "ann"},
    {"DEACTIVESELF", 61, ""},
    {"EOVERE", 62, "ee"},
    {"MUSIC", 63, "mnn"},
    {"MOVEE", 64, "enn"},
    {"BRIGHTNESSE", 65, "ef"},
    {"WALKEFFECT", 66, "wnoy"},
    {"HAVEGUN", 67, ""},
    {"NOHAVEGUN", 68, ""},
    {"ACTIVEMACROAT", 69, "tn"},
    {"HAVETOOL", 70, "e"},
    {"NOHAVETOOL", 71, "t"},
    {"INC", 72, "V"},
    {"WAITWHILE", 73, "Vn"},
    {"STAY", 74, "t"},
    {"GAMEOVER", 75, ""},
    {"MOVEEP", 76, "enn"},
    {"WAITWHILEANIMA", 77, "a"},
    {"SHOWFRAMEDIR", 80, "wnn"},
    {"STAYDEF", 81, ""},
    {"UNLOCK", 82, ""},
    {"CURSORAS", 83, "t"},
    {"ANIMAEFFECT", 84, "annonnn"},
    {"SETAREA", 85, "rn"},
    {"WAITTOANIMAFRAME", 86, "an"},
    {"SCROLLMARGINL", 87, "n"},
    {"SCROLLMARGINR", 88, "n"},
    {"OUTMACRO", 89, ""},
    {"NORMALMACRO", 90, ""},
    {"IFF", 91, "VRn"},
    {"AUTOINCRANGE", 92, "Vnn"},
    {"CONTINUEANIMA", 93, "a"},
    {"LOCK", 94, ""},
    {"HIDEFACEAT", 95, "F"},
    {"INCLUDE", 96, "t"},
    {"LOOKTO", 97, "vv"},
    {"GETPERSONX", 98, "wV"},
    {"GETPERSONY", 99, "wV"},
    {"INCC", 100, "Vn"},
    {"LOCKWALK", 101, ""},
    {"UNLOCKWALK", 102, ""},
    {"WAITWHILEEFFECT", 103, "o"},
    {"SETDARKNESSANIMA", 104, "af"},
    {"SETDIRWALK", 106, "wn"},
    {"MESSAGE", 108, "t"},
    {"POINTROTATE", 109, "n"},
    {"RUNGLOBALFILMP", 110, "tnnn"},
    {"DONOTHING", 111, "n"},
    {"SETPOSITIONEV", 112, "enn"},
    {"SLAP", 113, ""},
    {"SHOOT", 114, ""},
    {"ACTIVEMACROANIMA", 115, "tann"},
    {"PAUSE", 116, ""},
    {"EXITGAME", 117, ""},
    {"SETSPECAREA", 118, "rn"},
    {"ROTATETO", 119, "vv"},
    {"MACRODESTRUCTOR", 120, "t"},
    {"BLOCKMACRO", 121, "t"},
    {"UNBLOCKMACRO", 122, "t"},
    {"PINAREA", 123, "wrV"},
    {"ANIMADELAY", 124, "an"},
    {"RANDOM", 125, "Vnn"},
    {"DEACTIVEMACRO", 126, "t"},
    {"MIXING", 128, "n"},
    {"REFRESHSCREEN", 129, ""},
    {"CLEARANIMABUFFER", 130, "a"},
    {"RUNAVX", 131, "tt"},
    {"ROOKTEMPO", 132, "T"},
    {"CLEARMENUBAR", 133, "n"},
    {"UNLOCKCANAL", 134, "n"},
    {"POINTINSECAREA", 135, "VVV"},
    {"TALKRANDOMINDEX", 136, "sgnCF"},
    {"MOUSETOTOOL", 137, ""},
    {"RELATIVEMULP", 138, "wf"},
    {"MINSHADOW", 139, "wnn"},
    {"MAXSHADOW", 140, "wnn"},
    {"PUTSHADOW", 141, "nnf"},
    {"ANIMASHADOW", 142, "awhn"},
    {"SHIFTSHADOWP", 143, "wnn"},
    {"PICKUP", 144, "n"},
    {"MUSICVOLUME", 145, "f"},
    {"GIVE", 146, "n"},
    {"SHOOTF", 147, "n"},
    {"SLAPF", 148, "n"},
    {"REACTIVESELF", 149, ""},
    {"SETPOSSCROLL", 150, "Lnn"},
    {"CHKDISTANCE", 151, "wn"},
    {"POINTINWALKAREA", 152, "VVV"},
    {"SETSCROLL", 153, "n"},
    {"SETSPECSHADOW", 154, "we"},
    {"SHOWSHADOW", 155, "Wnnf"},
    {"SHADOWSTATUS", 156, "wn"},
    {"HIDESHADOW", 157, "W"},
    {"SHADOWONE", 158, "e"},
    {"ITEMPRESENT", 159, "tV"},
    {"IGNOREAREA", 160, "r"},
    {"SAVEABLE", 161, "n"},
    {"EXITTODOS", 162, ""},
    {"ANYKEY", 163, "V"},
    {"SETPOSITIONEMIX", 164, "envve"},
};

}  // namespace

// Indices 0 to 5 give a to f. Every other index, including negatives and any index from 6 up,
// gives g, so slots beyond g would all share it.
int16_t& Operand(Command& command, int i) {
  switch (i) {
    case 0:
      return command.a;
    case 1:
      return command.b;
    case 2:
      return command.c;
    case 3:
      return command.d;
    case 4:
      return command.e;
    case 5:
      return command.f;
    default:
      return command.g;
  }
}

// Casts away const only to reuse the switch. It returns the value, so nothing is written.
int16_t Operand(const Command& command, int i) {
  return Operand(const_cast<Command&>(command), i);
}

// A linear search, because the codes are not contiguous. It returns null for a code with no
// keyword, which DumpMacros prints as CODEn.
const Keyword* KeywordOfCode(int code) {
  for (const Keyword& k : kKeywords)
    if (k.code == code) return &k;
  return nullptr;
}

// Exact and case-sensitive; CompileCommand upper-cases the word first. Null for an unknown
// keyword.
const Keyword* FindKeyword(const char* keyword) {
  for (const Keyword& k : kKeywords)
    if (std::strcmp(k.keyword, keyword) == 0) return &k;
  return nullptr;
}

// Searches only the macros compiled so far and returns the first match. A later macro with the
// same name is never found. Returns -1 when none matches.
int FindMacroByName(const char* name) {
  for (int m = 0; m < macroTables.macroCount; ++m)
    if (std::strcmp(macroTables.macros[m].name, name) == 0) return m;
  return -1;
}
