// The compiled macros of the current scene: the macro table, the command table, the command
// codes and the keyword table that the compiler, the interpreter and rvtool share.
#pragma once

#include <cstdint>

constexpr int kMacroSlots = 150, kCommandSlots = 1500;
constexpr int kMostMacros = 149, kMostCommands = 1499;  // a scene beyond them does not load
constexpr int kMacroNameLength = 60;                    // 59 characters and the terminator
constexpr int kCommandTextSize = 40;                    // 39 characters and the terminator
constexpr int kCommandOperands = 7;

// A compiled command. Operands stand in a .. g in the order of the keyword's arguments; an nv
// argument takes two of them, its value and then its mark (1: the value is a variable number).
// text1 and text2 take the text arguments in order; a field no text argument uses holds the
// name arguments as written, then the variable names of nv arguments.
struct Command {
  int16_t code = 0;
  char text1[kCommandTextSize] = {};
  char text2[kCommandTextSize] = {};
  int16_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0;
  float number = 0;
  char flag = 0;
};

// Operand i (0 for a .. 6 for g).
int16_t& Operand(Command& command, int i);
int16_t Operand(const Command& command, int i);

struct Macro {
  char name[kMacroNameLength] = {};
  int16_t first = 0, count = 0;
  int16_t pc = 0;  // absolute index of the next command
  uint8_t active = 0, suspended = 0;
  int16_t pendingActions = 0;
  uint8_t blocked = 0, unlocked = 0, outMacro = 0;
  int16_t waitCounter = -1;  // frames DONOTHING still holds, -1 when none is running
  char destructor[kMacroNameLength] = {};
  uint8_t hasDestructor = 0;
  int16_t lastCode = 0, lastCommand = 0;
  uint8_t tookThisFrame = 0;
};

struct MacroTables {
  Macro macros[kMacroSlots];
  int macroCount = 0;
  Command commands[kCommandSlots];
  int commandCount = 0;
};

extern MacroTables macroTables;

// The codes the compiler and the interpreter treat specially. Codes 31, 36, 53, 78, 79, 105,
// 107 and 127 have no keyword.
namespace code {
constexpr int16_t kSetPosition = 2, kAnima = 5, kWalkTo = 7, kTalk = 11, kDialog = 12,
                  kActiveMacro = 13, kIfAnswer = 14, kEndIf = 15, kWalkToDir = 23, kShowFace = 24,
                  kLet = 26, kIf = 27, kEffect = 30, kEffectVolume = 32, kTalkRandom = 33,
                  kExtra = 37, kIfMouseXM = 45, kIfMouseXW = 46, kDeactiveSelf = 61, kStay = 74,
                  kMusic = 63, kWalkEffect = 66, kActiveMacroAt = 69, kInc = 72, kWaitWhile = 73,
                  kWaitWhileAnima = 77, kShowFrameDir = 80, kUnlock = 82, kWaitToAnimaFrame = 86,
                  kOutMacro = 89, kNormalMacro = 90, kIff = 91, kAutoIncRange = 92, kLock = 94,
                  kInclude = 96, kIncc = 100, kWaitWhileEffect = 103, kMessage = 108,
                  kDoNothing = 111, kActiveMacroAnima = 115, kPause = 116, kMacroDestructor = 120,
                  kBlockMacro = 121, kUnblockMacro = 122, kRandom = 125, kDeactiveMacro = 126,
                  kRookTempo = 132, kClearMenuBar = 133, kUnlockCanal = 134, kPointInSecArea = 135,
                  kTalkRandomIndex = 136, kMusicVolume = 145, kReactiveSelf = 149,
                  kSetPosScroll = 150, kPointInWalkArea = 152, kShowShadow = 155, kHideShadow = 157,
                  kShadowOne = 158, kItemPresent = 159, kAnyKey = 163;
constexpr int16_t kRunFilm = 9, kRunFilmP = 35, kRunGlobalFilmP = 110;
// The dialogue commands.
constexpr int16_t kHideTalk = 17, kHideFace = 25, kSetPosXY = 51, kSetDialog = 58, kHideFaceAt = 95;
constexpr int kCodes = 165;  // codes run from 0 to 164
}  // namespace code

// The keyword table. `arguments` spells the argument kinds in source order, one letter each:
//   n number            f fraction          v nv (number or "*" and a variable)
//   V variable          w who               W who or "EXTRA"
//   s speaker           C speech channel    a anima
//   e entry             r area + occurrence l dialogue line
//   g answer group      c face              o scene sound
//   h shadow track      t text              m music name
//   F flag              S face side flag    R IFF relation
//   L scroll side word  T walking tempo     x ANIMA's optional number
//   y WALKEFFECT's three numbers, read unless the person is the hero
struct Keyword {
  const char* keyword;
  int16_t code;
  const char* arguments;
};

// The entry of a code, or null for a code without a keyword.
const Keyword* KeywordOfCode(int code);
// The entry of an upper-case keyword, or null.
const Keyword* FindKeyword(const char* keyword);
// The first macro of that exact name, or -1.
int FindMacroByName(const char* name);
