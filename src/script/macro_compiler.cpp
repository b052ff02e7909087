// The macro compiler.
#include "script/macro_compiler.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/music.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "platform/display.h"
#include "platform/input.h"
#include "resources/file_layer.h"
#include "script/dialogue.h"
#include "script/macros.h"
#include "script/tokenizer.h"
#include "script/variables.h"
#include "world/scene.h"
#include "world/scene_reader.h"

// Null while the game compiles: faults then go to MacrosError or SceneFail, and every other Report
// call is silent because ReportV returns at once. Set by the tools for strict compiling, it
// receives each problem in turn.
MacroProblemHandler macroProblemHandler = nullptr;

namespace {

constexpr size_t kWordSize = 256;    // longer words are cut; every field is far shorter
// ShortOf copies at most 13 characters, and any longer word is refused as a number even when it is
// all digits.
constexpr size_t kShortDigits = 14;  // ReadShort's 13 characters and the terminator
constexpr size_t kFloatDigits = 18;
constexpr int kMaxNames = 4;  // name arguments of one command: at most three, as in PINAREA

// Shared by all the steps of one compile. CompileMacroText resets current, depth, macroStartDepth
// and stopped. The per-command arrays are not cleared; each entry is written when its command
// compiles.
struct CompileState {
  int current = -1;  // the macro being compiled
  // Open IF blocks across the whole text. It is not reset per macro, so a block left open in one
  // macro is still counted in the next.
  int depth = 0;
  // The depth when the current macro began. CloseMacro reports only the blocks opened above it, so
  // each unclosed IF is reported once, in its own macro.
  int macroStartDepth = 0;
  // Byte offset of the last word Next read; Report points every problem there.
  int32_t wordStart = 0;
  bool stopped = false;  // a strict compile that ran out of room
  // Where each open block began, for the report of a missing ENDIF. A block opens at most once
  // per command, so the depth never exceeds the command table.
  int32_t blockStart[kCommandSlots + 1] = {};
  // Offset of each command's keyword, indexed like macroTables.commands; used for reports made
  // after the arguments were read.
  int32_t commandStart[kCommandSlots] = {};
  // The macro owning each command, so that CheckMacroNames can name it in its reports after all
  // macros are closed.
  int16_t commandMacro[kCommandSlots] = {};
};
CompileState state;

const char* CurrentName() {
  return state.current >= 0 ? macroTables.macros[state.current].name : "";
}

int LineOf(int32_t position) {
  int line = 1;
  for (int32_t i = 0; i < position && i < TextLen; ++i) line += TextBuffer[i] == '\n';
  return line;
}

void ReportV(int32_t position, const char* macro, const char* format, va_list args)
    __attribute__((format(printf, 3, 0)));
// The message is cut to 399 characters by vsnprintf. Nothing is formatted when no handler is set.
void ReportV(int32_t position, const char* macro, const char* format, va_list args) {
  if (!macroProblemHandler) return;
  char text[400];
  std::vsnprintf(text, sizeof text, format, args);
  macroProblemHandler({macro, LineOf(position), position, text});
}

void ReportAt(int32_t position, const char* macro, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void ReportAt(int32_t position, const char* macro, const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportV(position, macro, format, args);
  va_end(args);
}
// A problem with the word just read.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Always points at the last word read. For an argument made of two words, such as an area and its
// occurrence, that is the second word even when the first is wrong.
void Report(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ReportV(state.wordStart, CurrentName(), format, args);
  va_end(args);
}

// The next word into dest; false, with dest empty, at the end of the text.
bool Next(char* dest, size_t capacity) {
  dest[0] = 0;
  while (TextPos < TextLen && static_cast<unsigned char>(TextBuffer[TextPos]) <= ' ') ++TextPos;
  if (TextPos >= TextLen) return false;
  state.wordStart = TextPos;
  ReadWord(TextBuffer, dest, capacity);
  return true;
}
template <size_t N>
bool Next(char (&dest)[N]) {
  return Next(dest, N);
}

// Skips the words of a comment up to its closing word; false when the text ends inside it.
bool SkipComment(const char* closing) {
  char word[kWordSize];
  while (Next(word))
    if (std::strcmp(word, closing) == 0) return true;
  return false;
}

// The next keyword or header, past any comments; false at the end of the text.
bool NextKeyword(char (&word)[kWordSize]) {
  for (;;) {
    if (!Next(word)) return false;
    if (std::strcmp(word, "/") == 0) {
      if (!SkipComment("/")) return false;
    } else if (std::strcmp(word, "/*") == 0) {
      if (!SkipComment("*/")) return false;
    } else {
      return true;
    }
  }
}

// Copies source into dest, cut to the field.
void CutCopy(char* dest, size_t capacity, const char* source) {
  // The capacity must be at least 1; a longer source is cut, not refused.
  size_t length = std::min(std::strlen(source), capacity - 1);
  std::memcpy(dest, source, length);
  dest[length] = 0;
}

// ReadShort's conversion: the word cut to 13 characters, its decimal value kept to 16 bits.
int16_t ShortOf(const char* word, bool& number) {
  char digits[kShortDigits];
  CutCopy(digits, sizeof digits, word);
  char* end = nullptr;
  long value = std::strtol(digits, &end, 10);
  number = end != digits && *end == 0 && std::strlen(word) < kShortDigits;
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

// Like ShortOf with room for 17 characters, and an infinite or NaN result is refused. For "1.5x"
// the value 1.5 is still returned, with number false.
float FloatOf(const char* word, bool& number) {
  char digits[kFloatDigits];
  CutCopy(digits, sizeof digits, word);
  char* end = nullptr;
  float value = std::strtof(digits, &end);
  number = end != digits && *end == 0 && std::strlen(word) < kFloatDigits && std::isfinite(value);
  return value;
}

void CopyCut(char (&dest)[kCommandTextSize], const char* word) {
  CutCopy(dest, sizeof dest, word);
}

// The music rule: the name cut just after its first "-" from the second character on, and
// "22.PMS" appended; the name part gives way so that the ending always fits.
void MusicName(char (&dest)[kCommandTextSize], const char* word) {
  std::string name = word;
  size_t hyphen = name.size() > 1 ? name.find('-', 1) : std::string::npos;
  if (hyphen != std::string::npos) name.resize(hyphen + 1);
  constexpr size_t kEnding = 6;
  // Keeps at most kCommandTextSize - 7 characters of the name, so the name and the 6-character
  // ending fill exactly kCommandTextSize - 1 characters plus the terminator.
  if (name.size() > kCommandTextSize - 1 - kEnding) name.resize(kCommandTextSize - 1 - kEnding);
  name += "22.PMS";
  CutCopy(dest, sizeof dest, name.c_str());
}

// Strict compiling: the sound commands' operands as the game will take them. The game plays
// nothing for a bad one; an author wants to hear of it.
void CheckSoundOperands(const Command& c, int32_t at) {
  if (!macroProblemHandler) return;
  bool takesSound =
      c.code == code::kEffect || c.code == code::kEffectVolume || c.code == code::kWaitWhileEffect;
  if (takesSound && c.a >= 0 && c.a < scene.soundCount && !scene.sounds[c.a].sample)
    ReportAt(at, CurrentName(), "the sound %s has no member in the scene", scene.sounds[c.a].name);
  if (c.code == code::kEffect && !(c.b >= 0 && c.b <= 4) && !(c.b >= 11 && c.b <= 14))
    ReportAt(at, CurrentName(), "channel %d is not 0..4 or 11..14", c.b);
  if (c.code != code::kMusic) return;
  if (!IsMusicName(c.text1))
    ReportAt(at, CurrentName(), "%s is not a flat music name of at most %d characters", c.text1,
             kMusicNameLength);
  else if (!FileExists(GamePath(std::string(kMusicFolder) + c.text1).c_str()))
    ReportAt(at, CurrentName(), "no music file %s%s", kMusicFolder, c.text1);
}

// Areas can share a name and differ by occurrence; the first row matching both wins, or -1.
int FindArea(const char* name, int16_t occurrence) {
  for (int i = 0; i < scene.areaCount; ++i)
    if (scene.areas[i].occurrence == occurrence && std::strcmp(scene.areas[i].name, name) == 0)
      return i;
  return -1;
}

// What one command collects before its text fields are filled.
struct Arguments {
  int slot = 0;
  int texts = 0;
  char names[kMaxNames][kCommandTextSize] = {};
  int nameCount = 0;
  char variableNames[2][kCommandTextSize] = {};
  int variableNameCount = 0;
  int16_t forcedChannel = 0;
  bool endReported = false;
};

// Walks the keyword's argument string one letter per argument. Each letter reads its words and
// calls Put in order, so operand positions follow the string. The text fields are filled last.
class CommandCompiler {
 public:
  CommandCompiler(Command& command, const Keyword& keyword) : c_(command), k_(keyword) {}

  void Compile() {
    for (const char* kind = k_.arguments; *kind; ++kind) Argument(*kind);
    FillTextFields();
  }

 private:
  // The next argument word; a missing one reads as empty (0) and is reported once.
  void Word(char (&word)[kWordSize]) {
    if (!Next(word)) {
      if (!args_.endReported) Report("the text ends inside the arguments of %s", k_.keyword);
      args_.endReported = true;
      return;
    }
    if (word[0] == '[') Report("%s stands where an argument of %s is expected", word, k_.keyword);
  }

  int16_t Number(const char* word) {
    bool number = true;
    int16_t value = ShortOf(word, number);
    if (!number && !args_.endReported)
      Report("%s is not a number (an argument of %s)", word, k_.keyword);
    return value;
  }

  // The slot advances even when the value is dropped, so the positions stay in step with the
  // argument string.
  void Put(int16_t value) {
    if (args_.slot < kCommandOperands) Operand(c_, args_.slot) = value;
    ++args_.slot;
  }

  void Name(const char* word) {
    if (args_.nameCount < kMaxNames) CopyCut(args_.names[args_.nameCount++], word);
  }

  // The first text goes to text1 and every later one to text2, so a third text overwrites the
  // second.
  void Text(const char* word) {
    if (std::strlen(word) >= kCommandTextSize)
      Report("%s is longer than %d characters", word, kCommandTextSize - 1);
    if (args_.texts == 0)
      CopyCut(c_.text1, word);
    else
      CopyCut(c_.text2, word);
    ++args_.texts;
  }

  // A resolved name: its number, or -1 (reported) when the table lacks it.
  void Resolved(const char* word, int number, const char* what) {
    if (number < 0 && !args_.endReported) Report("no %s %s in the scene", what, word);
    Name(word);
    Put(static_cast<int16_t>(number));
  }

  // A missing variable is stored as 0, not -1. Names of '*' operands are kept apart so that they
  // fill text fields only after the resolved names.
  void Variable(const char* name, bool variableName) {
    int number = FindVariable(name);
    if (number < 0 && !args_.endReported) Report("no variable %s", name);
    if (variableName) {
      if (args_.variableNameCount < 2)
        CopyCut(args_.variableNames[args_.variableNameCount++], name);
    } else {
      Name(name);
    }
    Put(static_cast<int16_t>(number < 0 ? 0 : number));
  }

  // A name of a row of a scene table; some kinds have a word that names none (-1).
  void NamedRow(char kind, const char* word) {
    struct NameKind {
      char kind;
      int (*find)(const char*);
      const char* what;
      const char* none;
    };
    static constexpr NameKind kNameKinds[] = {{'w', FindPersonByName, "person", nullptr},
                                              {'W', FindPersonByName, "person", "EXTRA"},
                                              {'a', FindAnimaByName, "anima", nullptr},
                                              {'e', FindEntryByName, "scene entry", nullptr},
                                              {'c', FindFaceByName, "face", nullptr},
                                              {'o', FindSceneSoundByName, "sound", nullptr},
                                              {'h', FindAnimaByName, "shadow track", "NULL"}};
    for (const NameKind& k : kNameKinds) {
      if (k.kind != kind) continue;
      if (k.none && std::strcmp(word, k.none) == 0) {
        Name(word);
        Put(-1);
      } else {
        Resolved(word, k.find(word), k.what);
      }
      return;
    }
  }

  // Each case reads its own words and decides how many operand slots it fills.
  void Argument(char kind) {
    char word[kWordSize];
    switch (kind) {
      case 'n':
        Word(word);
        Put(Number(word));
        break;
      case 'C':
        Word(word);
        // The word is read even when LEFT or RIGHT forced the channel, so it is consumed and
        // ignored.
        Put(args_.forcedChannel ? args_.forcedChannel : Number(word));
        break;
      case 'x': {  // ANIMA's fifth number, only for the modes 3 to 6
        // The mode is the operand just before. For ANIMA "annnxF" that is the third number. With
        // mode 2 no word is read, yet the slot still advances, so the next word is the flag.
        int16_t mode = Operand(c_, args_.slot - 1);
        if (mode >= 3 && mode <= 6) {
          Word(word);
          Put(Number(word));
        } else {
          ++args_.slot;
        }
        break;
      }
      case 'y':  // WALKEFFECT's place and volume, for persons only
        // c_.a is the person read by the preceding 'w'. For kHeroPerson no word is read and no
        // slot is used.
        if (c_.a != kHeroPerson)
          for (int i = 0; i < 3; ++i) {
            Word(word);
            Put(Number(word));
          }
        break;
      case 'f': {
        Word(word);
        bool number = true;
        c_.number = FloatOf(word, number);
        if (!number && !args_.endReported)
          Report("%s is not a number (an argument of %s)", word, k_.keyword);
        break;
      }
      case 'v':
        Word(word);
        // Two slots: a value and whether it is a variable. "*X" with X at index 5 gives 5 then 1;
        // "120" gives 120 then 0.
        if (word[0] == '*') {
          Variable(word + 1, true);
          Put(1);
        } else {
          Put(Number(word));
          Put(0);
        }
        break;
      case 'V':
        Word(word);
        Variable(word, false);
        break;
      case 'W':
      case 'w':
      case 'a':
      case 'e':
      case 'c':
      case 'o':
      case 'h':
        Word(word);
        NamedRow(kind, word);
        break;
      case 's':
        Word(word);
        Speaker(word);
        break;
      case 'r': {
        Word(word);
        char occurrence[kWordSize];
        // Two words make one operand: the area name and its occurrence number.
        Word(occurrence);
        int16_t n = Number(occurrence);
        int area = FindArea(word, n);
        if (area < 0 && !args_.endReported) Report("no area %s %d in the scene", word, n);
        Name(word);
        Put(static_cast<int16_t>(area));
        break;
      }
      case 'l': {
        Word(word);
        int16_t id = Number(word);
        int line = FindDialogueLine(id);
        if (line < 0 && !args_.endReported) Report("no dialogue line %d in the scene", id);
        Put(static_cast<int16_t>(line));
        break;
      }
      case 'g': {
        Word(word);
        // The result is dropped and only the report counts. The id is read again as a long, so
        // answer groups are not limited to 16 bits.
        Number(word);  // only reported
        auto id = static_cast<int32_t>(std::strtol(word, nullptr, 10));
        int group = FindAnswerGroup(id);
        if (group < 0 && !args_.endReported) Report("no answer group %d in the scene", id);
        Put(static_cast<int16_t>(group));
        break;
      }
      case 't':
        Word(word);
        Text(word);
        break;
      case 'm': {
        Word(word);
        // Text stores the word as written and checks its length; MusicName then overwrites the
        // same field. args_.texts is 1 when this was the first text.
        Text(word);
        MusicName(args_.texts == 1 ? c_.text1 : c_.text2, word);
        break;
      }
      case 'F':
        Word(word);
        // Only the first character is kept; an empty word gives flag 0.
        c_.flag = word[0];
        break;
      case 'S':
        Word(word);
        c_.flag = word[0];
        // Traced: "-*" gives flag '-' and operand 1, while "-" gives operand 0.
        Put(word[0] != 0 && word[1] == '*' ? 1 : 0);
        break;
      case 'R':
        Word(word);
        // Stored as 2 for '<', 1 for '=' and 0 for '>'. Anything else is reported and also stored
        // as 0.
        if (word[0] == '<') {
          Put(2);
        } else if (word[0] == '=') {
          Put(1);
        } else {
          if (word[0] != '>' && !args_.endReported)
            Report("%s is not a relation (<, = or >)", word);
          Put(0);
        }
        break;
      case 'L':
        Word(word);
        Put(word[0] == 'L' ? 1 : 0);
        break;
      case 'T':
        Word(word);
        Text(word);
        Put(std::strcmp(word, "FREE") == 0 ? 0 : 1);
        break;
      default:
        break;
    }
  }

  // LEFT and RIGHT also set forcedChannel to 1 and 2 for a following 'C', as in TALK "slCF". ROOK
  // stores the hero person and POS the position code. Any other word is looked up as a person.
  void Speaker(const char* word) {
    if (std::strcmp(word, "LEFT") != 0 && std::strcmp(word, "RIGHT") != 0 &&
        std::strcmp(word, "ROOK") != 0 && std::strcmp(word, "POS") != 0) {
      Resolved(word, FindPersonByName(word), "person");
      return;
    }
    Name(word);
    if (std::strcmp(word, "LEFT") == 0) {
      args_.forcedChannel = 1;
      Put(kSpeakerLeft);
    } else if (std::strcmp(word, "RIGHT") == 0) {
      args_.forcedChannel = 2;
      Put(kSpeakerRight);
    } else if (std::strcmp(word, "ROOK") == 0) {
      Put(kHeroPerson);
    } else {
      Put(kSpeakerPosition);
    }
  }

  // The fields no text argument took: the names as written, then the nv variable names.
  void FillTextFields() {
    int field = args_.texts;
    for (int i = 0; i < args_.nameCount && field < 2; ++i, ++field)
      CopyCut(field == 0 ? c_.text1 : c_.text2, args_.names[i]);
    for (int i = 0; i < args_.variableNameCount && field < 2; ++i, ++field)
      CopyCut(field == 0 ? c_.text1 : c_.text2, args_.variableNames[i]);
  }

  Command& c_;
  const Keyword& k_;
  Arguments args_;
};

// Game mode only: each caller calls it just when no handler is set.
void MacrosError() {
  SceneFail("Macros Error\nKomend : %d\nMakr   :\n", macroTables.commandCount);
}

// count is every command compiled since the macro's first. The open blocks stay counted in depth
// after the report.
void CloseMacro() {
  if (state.current < 0) return;
  Macro& m = macroTables.macros[state.current];
  m.count = static_cast<int16_t>(macroTables.commandCount - m.first);
  if (macroProblemHandler)
    for (int d = state.macroStartDepth; d < state.depth; ++d)
      ReportAt(state.blockStart[d], m.name, "this block has no ENDIF");
}

// Starts a macro for the header word; false when the table is full.
bool BeginMacro(const char* header) {
  if (macroTables.macroCount + 1 > kMostMacros) {
    if (!macroProblemHandler) MacrosError();
    Report("more than %d macros", kMostMacros);
    state.stopped = true;
    return false;
  }
  size_t length = std::strlen(header);
  if (header[0] != '[' || length < 2 || header[length - 1] != ']')
    Report("%s is not a macro header ([NAME])", header);
  if (length > kMacroNameLength + 1) Report("the name %s is too long", header);
  state.current = macroTables.macroCount++;
  Macro& m = macroTables.macros[state.current];
  m = Macro{};
  std::string name = length >= 2 ? std::string(header + 1, length - 2) : std::string();
  CutCopy(m.name, sizeof m.name, name.c_str());
  UpperCase(m.name);
  m.first = static_cast<int16_t>(macroTables.commandCount);
  state.macroStartDepth = state.depth;
  return true;
}

// IF, IFF and IFANSWER store the depth at which they open in the operand after their arguments. IF
// "Vn" uses two slots, so the depth goes to c. The IFMOUSEX commands open a block without storing
// it. commandCount is not yet incremented, so it indexes the command being compiled.
void Blocks(Command& command, int argumentSlots) {
  switch (command.code) {
    case code::kIf:
    case code::kIff:
    case code::kIfAnswer:
      Operand(command, argumentSlots) = static_cast<int16_t>(state.depth);
      [[fallthrough]];
    case code::kIfMouseXM:
    case code::kIfMouseXW:
      state.blockStart[state.depth++] = state.commandStart[macroTables.commandCount];
      break;
    case code::kEndIf:
      if (state.depth == 0) {
        if (!macroProblemHandler) SceneFail("Brak If do EndIf");
        Report("ENDIF without IF");
        break;
      }
      // The game lets a macro close a block an earlier macro left open; an author should not.
      if (state.depth <= state.macroStartDepth) {
        Report("ENDIF without IF in this macro");
        state.macroStartDepth = state.depth - 1;
      }
      --state.depth;
      break;
    default:
      break;
  }
}

// Compiles the command of the keyword word; false when the table is full.
bool CompileCommand(const char* word) {
  char keyword[kWordSize];
  CutCopy(keyword, sizeof keyword, word);
  UpperCase(keyword);
  int index = macroTables.commandCount;
  state.commandStart[index] = state.wordStart;
  state.commandMacro[index] = static_cast<int16_t>(state.current);
  if (LastChar() == 'M') DrawDebugText(10, 40, "%s ---> %s", CurrentName(), keyword);
  Command& command = macroTables.commands[index];
  command = Command{};
  const Keyword* k = FindKeyword(keyword);
  if (!k) {
    // DONOTHING takes one number, so the word after an unknown keyword is consumed as its
    // argument.
    Report("unknown keyword %s (compiled as DONOTHING)", word);
    k = KeywordOfCode(code::kDoNothing);
  }
  command.code = k->code;
  CommandCompiler(command, *k).Compile();
  // EFFECT keeps its fourth operand also in the third, and EFFECTVOLUME its third also in the
  // second.
  if (command.code == code::kEffect) command.c = command.d;
  if (command.code == code::kEffectVolume) command.b = command.c;
  CheckSoundOperands(command, state.commandStart[index]);
  int slots = 0;
  // Counted from the argument string: 'v' takes 2, 'y' takes 3, 'f', 't', 'm' and 'F' take none,
  // and every other letter takes 1. For IFF "VRn" that is 3, so its depth lands in d.
  for (const char* kind = k->arguments; *kind; ++kind)
    slots += *kind == 'v' ? 2 : (*kind == 'y' ? 3 : (std::strchr("ftmF", *kind) ? 0 : 1));
  Blocks(command, slots);
  ++macroTables.commandCount;
  if (macroTables.commandCount > kMostCommands) {
    if (!macroProblemHandler) MacrosError();
    ReportAt(state.commandStart[index], CurrentName(), "more than %d commands in the scene",
             kMostCommands);
    // The overflowing command is uncounted, so the tables keep only the commands that fitted.
    --macroTables.commandCount;
    state.stopped = true;
    return false;
  }
  return true;
}

// Strict compiling also names the macros that commands start or stop but no macro bears.
void CheckMacroNames() {
  for (int i = 0; i < macroTables.commandCount; ++i) {
    const Command& command = macroTables.commands[i];
    switch (command.code) {
      case code::kActiveMacro:
      case code::kActiveMacroAt:
      case code::kActiveMacroAnima:
      case code::kDeactiveMacro:
      case code::kMacroDestructor:
      case code::kBlockMacro:
      case code::kUnblockMacro:
        break;
      default:
        continue;
    }
    bool all = command.code == code::kBlockMacro || command.code == code::kUnblockMacro;
    if (all && std::strcmp(command.text1, "ALL") == 0) continue;
    if (FindMacroByName(command.text1) < 0)
      ReportAt(state.commandStart[i], macroTables.macros[state.commandMacro[i]].name,
               "no macro %s in the file", command.text1);
  }
}

}  // namespace

// Each pass begins a macro with the word in hand, then compiles commands until the next header or
// the end. The header word found is carried into the next pass. The first word after the opening
// comments is taken as a header even when it lacks brackets.
void CompileMacroText() {
  macroTables.commandCount = 0;
  macroTables.macroCount = 0;
  state.current = -1;
  state.depth = 0;
  state.macroStartDepth = 0;
  state.stopped = false;
  TextPos = 0;
  // An empty text leaves both tables empty.
  if (TextLen < 1) return;
  char word[kWordSize];
  // Before the first header at most one "/" comment and then one "/*" comment may stand.
  if (!Next(word)) return;
  if (std::strcmp(word, "/") == 0 && (!SkipComment("/") || !Next(word))) return;
  if (std::strcmp(word, "/*") == 0 && (!SkipComment("*/") || !Next(word))) return;
  for (;;) {
    if (!BeginMacro(word)) break;
    bool header = false;
    while (NextKeyword(word)) {
      if (word[0] == '[') {
        header = true;
        break;
      }
      if (!CompileCommand(word)) break;
    }
    CloseMacro();
    if (!header || state.stopped) break;
  }
  // Skipped after a stop, because the commands that did not fit could name macros that never
  // compiled.
  if (macroProblemHandler && !state.stopped) CheckMacroNames();
}

// The counts are cleared before the load, so a member that fails to load leaves the scene with no
// macros. A text too large is reported only in strict mode.
void CompileMacros(const char* member) {
  macroTables.commandCount = 0;
  macroTables.macroCount = 0;
  TextLoad load = LoadText(sceneArchive, member);
  if (load == TextLoad::TooLarge && macroProblemHandler)
    ReportAt(0, "", "%s does not fit into the text buffer", member);
  if (load != TextLoad::Loaded) return;
  CompileMacroText();
}

// The string is static and reused, so the pointer is valid only until the next call. Slots are
// walked the way CommandCompiler filled them. A command whose code has no keyword prints only its
// code.
const char* DumpMacros() {
  static std::string out;
  out.clear();
  char line[200];
  for (int m = 0; m < macroTables.macroCount; ++m) {
    const Macro& macro = macroTables.macros[m];
    std::snprintf(line, sizeof line, "MACRO %d %s %d %d\n", m, macro.name, macro.first,
                  macro.count);
    out += line;
    for (int i = macro.first; i < macro.first + macro.count && i < macroTables.commandCount; ++i) {
      const Command& c = macroTables.commands[i];
      const Keyword* k = KeywordOfCode(c.code);
      if (k)
        std::snprintf(line, sizeof line, "%d %s %d", i, k->keyword, c.code);
      else
        std::snprintf(line, sizeof line, "%d CODE%d %d", i, c.code, c.code);
      out += line;
      int slot = 0, texts = 0;
      auto number = [&](const char* format) {
        std::snprintf(line, sizeof line, format, Operand(c, slot++));
        out += line;
      };
      for (const char* kind = k ? k->arguments : ""; *kind; ++kind) {
        switch (*kind) {
          case 'n':
          case 'C':
          case 'R':
          case 'L':
          case 'T':
            number(" %d");
            break;
          case 'x':
            // Mirrors the compile: the fifth ANIMA number is printed only when the preceding mode
            // is 3 to 6, and its slot is passed over either way.
            if (slot > 0 && Operand(c, slot - 1) >= 3 && Operand(c, slot - 1) <= 6)
              number(" %d");
            else
              ++slot;
            break;
          case 'y':
            if (c.a != kHeroPerson)
              for (int n = 0; n < 3; ++n) number(" %d");
            break;
          case 'v':
            // The second slot marks a variable. A variable index is printed as "*index", and the
            // marker slot is skipped.
            if (Operand(c, slot + 1)) {
              number(" *%d");
            } else {
              number(" %d");
            }
            ++slot;
            break;
          case 'f':
            std::snprintf(line, sizeof line, " %g", static_cast<double>(c.number));
            out += line;
            break;
          case 't':
          case 'm':
            out += " \"";
            out += texts++ == 0 ? c.text1 : c.text2;
            out += "\"";
            break;
          case 'F':
          case 'S':
            out += " '";
            if (c.flag) out += c.flag;
            out += "'";
            if (*kind == 'S') number(" %d");
            break;
          default:  // the resolved names
            // The letters for scene rows, areas, lines, groups, speakers and variables print as
            // "=index", the resolved number.
            number(" =%d");
            break;
        }
      }
      out += "\n";
    }
  }
  return out.c_str();
}
