// rvtool check: opens every archive of a game directory, loads every picture, sound and scene
// through the engine's own loaders, and checks that every file the engine asks for by name is
// there in the form it reads.
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "anim/films.h"
#include "commands.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "draw/working_block.h"
#include "formats/avx_format.h"
#include "formats/delta_stream.h"
#include "formats/dlg_format.h"
#include "formats/flx_format.h"
#include "formats/game_files.h"
#include "formats/pak_format.h"
#include "formats/picture_format.h"
#include "formats/sound_format.h"
#include "frontend/talk_text.h"
#include "platform/host/common/paths.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"
#include "resources/sound_decode.h"
#include "script/action_commands.h"
#include "script/click_commands.h"
#include "script/game_loop_state.h"
#include "script/macro_compiler.h"
#include "script/macros.h"
#include "script/scene_commands.h"
#include "script/tokenizer.h"
#include "script/variables.h"
#include "session/scene_loop.h"
#include "world/insertions.h"
#include "world/scene.h"
#include "world/tools.h"

namespace {

const char kHelp[] =
    "usage: rvtool check GAMEDIR\n"
    "Opens every archive of the game directory (RESOURCE\\RESOURCE.PAK, GLOBAL.PAK, MENU.PAK,\n"
    "ACTION\\*.PHK, DATA\\*.PH2) and verifies it, loads every picture, sound and scene in them\n"
    "with the game's own loaders, and checks that every file the game asks for by name exists\n"
    "in the form it reads, compiles every scene's macros strictly and checks every walk area\n"
    "as `rvtool walk check` does, and checks the films the scripts play (their frames, oval\n"
    "widths and effect sounds) and the tools they hand out (a text in ELEM.LST, a picture that\n"
    "fits a tool slot, combinations of tools that exist). Prints one line per problem (and per\n"
    "warning) and a summary;\n"
    "exits 1 on any problem.\n";

// The script variables the engine reads or writes by name.
const char* const kEngineVariables[] = {
    "RAND", "MOUSEX", "MOUSEY",  "ROOKX",    "ROOKY",      "MENU",      "SHOOT",    "SLAP", "LAST",
    "GUN",  "LANVER", "ISSOUND", "LIGHTVER", "ROOKISMENU", "ROOKISWOJ", "MARZECZY", "OCHR"};
constexpr int kMostVariables = kSpareVariable;
constexpr int16_t kTakeCode = 34, kHaveToolCode = 70;

int problems = 0;

void Problem(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Problem(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::putchar('\n');
  ++problems;
}

// Failures are counted by the checks themselves: no retries, no boxes.
bool GiveUp(int8_t, const char*) {
  return false;
}

struct SceneStop : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void ThrowSceneStop(const char* message) {
  throw SceneStop(message);
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

std::string Extension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot + 1);
}

std::vector<uint8_t> ReadWhole(const std::string& gamePath) {
  std::ifstream in(host::ResolvePath(gamePath), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> Member(int archive, const char* name) {
  int32_t size = PakFileSize(archive, name);
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (LoadPakFile(archive, name, bytes.data(), uint32_t(size)) < 0) return {};
  return bytes;
}

// One archive member, by the kind its extension says.
void CheckMember(const std::string& archiveName, int archive, const PakEntry& entry) {
  const char* name = entry.name;
  std::string extension = Extension(name);
  if (extension == "BM") {
    if (!LoadPicture16(archive, name))
      Problem("%s: %s is not a good picture", archiveName.c_str(), name);
  } else if (extension == "PBM") {
    // A plain picture reads as a packed one without runs, so this accepts both forms.
    if (!LoadPackedPicture8(archive, name))
      Problem("%s: %s is not a good 8-bit picture", archiveName.c_str(), name);
  } else if (extension == "PSD" || extension == "SND" || extension == "S22") {
    std::vector<uint8_t> bytes = Member(archive, name);
    SoundCheck check = SoundCheck::Ok;
    uint32_t decoded = 0;
    if (bytes.empty() ||
        (check = CheckPackedSound(bytes.data(), bytes.size(), decoded)) != SoundCheck::Ok)
      Problem("%s: %s is not a good sound: %s", archiveName.c_str(), name, SoundCheckText(check));
  } else if (extension == "S16") {
    std::vector<uint8_t> bytes = Member(archive, name);
    if (bytes.size() < kSampleHeaderSize ||
        CheckSampleHeader(ReadSampleHeader(bytes.data()), bytes.size() - kSampleHeaderSize) !=
            SoundCheck::Ok)
      Problem("%s: %s is not a good sample", archiveName.c_str(), name);
  }
}

// Opens and verifies an archive and checks its members; -1 when it cannot be used.
int CheckArchive(const std::string& gamePath, int& members) {
  if (!host::FileReadable(gamePath)) {
    Problem("%s: missing", gamePath.c_str());
    return -1;
  }
  std::vector<uint8_t> bytes = ReadWhole(gamePath);
  PakDirectory dir;
  PakCheck check = ParsePakDirectory(bytes.data(), bytes.size(), dir);
  if (check != PakCheck::Ok) {
    Problem("%s: not a good archive: %s", gamePath.c_str(), PakCheckText(check));
    return -1;
  }
  int archive = OpenPak(gamePath.c_str());
  if (archive < 0) {
    Problem("%s: does not open", gamePath.c_str());
    return -1;
  }
  for (const PakEntry& entry : dir.entries) CheckMember(gamePath, archive, entry);
  members += int(dir.entries.size());
  return archive;
}

void CheckVariables(int archive) {
  if (LoadText(archive, kVariableFile, false) != TextLoad::Loaded) return;
  // The game stops on a file too long for its table, so the names are counted first.
  char word[kVariableNameSize];
  int words = 0;
  while (TextPos < TextLen) {
    ReadWord(TextBuffer, word);
    ++words;
  }
  if (words / 2 > kMostVariables) {
    Problem("%s: %s defines %d variables, more than %d", kGlobalPak, kVariableFile, words / 2,
            kMostVariables);
    return;
  }
  LoadVariables(archive);
  for (const char* variable : kEngineVariables)
    if (FindVariable(variable) < 0)
      Problem("%s: %s does not define %s", kGlobalPak, kVariableFile, variable);
}

// A file the engine asks for by name, in the form it reads it.
void CheckGameFile(const GameFile& f, int archive) {
  const char* name = f.name.c_str();
  if (f.form == FileForm::Music) {
    std::string path = std::string(f.archive) + f.name;
    std::vector<uint8_t> bytes =
        host::FileReadable(path) ? ReadWhole(path) : std::vector<uint8_t>{};
    uint32_t decoded = 0;
    if (bytes.empty())
      Problem("%s: missing", path.c_str());
    else if (CheckPackedSound(bytes.data(), bytes.size(), decoded) != SoundCheck::Ok ||
             ReadCodecHeader(bytes.data()).method != kAdpcmStereo)
      Problem("%s: not stereo ADPCM music", path.c_str());
    return;
  }
  if (archive < 0) return;  // the archive's own problem is reported
  if (PakFileExists(archive, name) <= 0) {
    Problem("%s: missing %s", f.archive, name);
    return;
  }
  int32_t size = PakFileSize(archive, name);
  bool good = true;
  switch (f.form) {
    case FileForm::Picture16:
      good = LoadPicture16(archive, name) != nullptr;
      break;
    case FileForm::Picture8:
      good = LoadPicture8(archive, name) != nullptr;
      break;
    case FileForm::Packed8:
      good = bool(LoadPackedPicture8(archive, name));
      break;
    case FileForm::Anchors:
      good = size == f.count * 6;
      break;
    case FileForm::OvalTable:
      good = size == kOvalTableBytes;
      break;
    case FileForm::OvalBorder:
      good = bool(LoadPackedPicture8(archive, name));
      break;
    case FileForm::Samples:
    case FileForm::Music:
      break;  // checked with the members
    case FileForm::PlainText:
      good = LoadText(archive, name, false) == TextLoad::Loaded;
      break;
    case FileForm::ScrambledText:
      good = LoadText(archive, name, true) == TextLoad::Loaded;
      break;
    case FileForm::Animation: {
      std::vector<uint8_t> bytes = Member(archive, name);
      std::vector<std::vector<uint16_t>> frames;
      FlxCheck check = DecodeFlx(bytes.data(), bytes.size(), frames);
      if (check != FlxCheck::Ok) Problem("%s: %s: %s", f.archive, name, FlxCheckText(check));
      return;
    }
  }
  if (!good) Problem("%s: %s is not in the form the game reads", f.archive, name);
  if (f.maxBytes > 0 && size > f.maxBytes)
    Problem("%s: %s is %d bytes, more than %d", f.archive, name, size, f.maxBytes);
}

// The scene whose macros are being compiled, for the strict compiler's reports.
std::string macroArchive, macroScene, macroSource;

void ReportMacroProblem(const MacroProblem& p) {
  if (p.macro[0])
    Problem("%s: scene %s: %s:%d: macro %s: %s", macroArchive.c_str(), macroScene.c_str(),
            macroSource.c_str(), p.line, p.macro, p.text);
  else
    Problem("%s: scene %s: %s:%d: %s", macroArchive.c_str(), macroScene.c_str(),
            macroSource.c_str(), p.line, p.text);
}

// The scene's conversations: groups the answer menu can hold, widths that keep every line
// whole, the text colours, and the spoken lines (a line without its speech only warns: silent
// lines are allowed).
void CheckConversations(const std::string& gamePath, const char* sceneName, int archive) {
  for (int g = 0; g < scene.groupCount; ++g)
    if (scene.groups[g].count > kMaxMenuLines)
      Problem("%s: scene %s: answer group %d holds %d lines, more than %d", gamePath.c_str(),
              sceneName, static_cast<int>(scene.groups[g].id), scene.groups[g].count,
              kMaxMenuLines);
  for (int i = 0; i < scene.lineCount; ++i) {
    const DialogueLine& line = scene.lines[i];
    if (!FitsTalkLines(line.text, line.width))
      Problem("%s: scene %s: dialogue line %d does not fit five lines of width %d",
              gamePath.c_str(), sceneName, line.id, line.width);
    if (!line.speech[0]) continue;
    std::string member = line.speech;
    member = member.substr(0, member.rfind('.')) + ".S22";
    if (PakFileExists(archive, member.c_str()) <= 0)
      std::printf("%s: scene %s: warning: dialogue line %d: no speech %s\n", gamePath.c_str(),
                  sceneName, line.id, member.c_str());
  }
  if (scene.lineCount > 0 && !scene.view.textColoursGiven)
    Problem("%s: scene %s: talks without the text colours of [kolor_liter]", gamePath.c_str(),
            sceneName);
}

// The films a scene's scripts play: each one there, its frames packed pictures, an oval film
// one of the oval widths, its effects' sounds there, and no effect before its first frame.
void CheckFilm(const std::string& where, int slot, bool global, bool oval) {
  const Film& film = scene.films[slot];
  const char* file = global ? "GLOBAL.FCM" : "the scene's films";
  for (int i = 0; i < film.frameCount; ++i) {
    int index = film.firstFrame + i;
    if (index < 0 || index >= scene.frameNameCount) break;
    const char* name = scene.frameNames[index].name;
    PackedPicture8 picture =
        global ? LoadGlobalPacked(name) : LoadPackedPicture8(sceneArchive, name);
    if (!picture) {
      Problem("%s: film %s: frame %s is not a packed picture", where.c_str(), film.name, name);
    } else if (i == 0 && oval && OvalSizeOf(picture.Width()) < 0) {
      Problem("%s: film %s plays in an oval window but is %d wide", where.c_str(), film.name,
              picture.Width());
    }
  }
  if (film.frameCount == 0) Problem("%s: film %s has no frame", where.c_str(), film.name);
  for (const FilmEffect& e : scene.filmEffects[slot]) {
    if (e.frame < 0) break;
    if (e.frame == 0)
      Problem("%s: film %s: effect %s comes before the first frame in %s", where.c_str(), film.name,
              e.sound, file);
    bool there = global ? PakFileExists(globalArchives.globalPak, e.sound) > 0 : e.soundNumber >= 0;
    if (!there)
      Problem("%s: film %s: no sound %s for its effect", where.c_str(), film.name, e.sound);
  }
}

void CheckFilms(const std::string& where) {
  for (int i = 0; i < macroTables.commandCount; ++i) {
    const Command& c = macroTables.commands[i];
    bool global = c.code == code::kRunGlobalFilmP;
    if (c.code != code::kRunFilm && c.code != code::kRunFilmP && !global) continue;
    bool oval = c.code != code::kRunFilm && (c.c == 2 || c.c == 3);
    if (global) {
      if (!LoadGlobalFilm(c.text1)) {
        Problem("%s: film %s is not in GLOBAL.FCM", where.c_str(), c.text1);
        continue;
      }
      CheckFilm(where, kMaxFilms, true, oval);
    } else {
      int slot = FindFilmByName(c.text1);
      if (slot < 0) {
        Problem("%s: film %s is not in the scene's films", where.c_str(), c.text1);
        continue;
      }
      CheckFilm(where, slot, false, oval);
    }
  }
}

// The element list of the global archive, read once.
std::vector<uint8_t> elementList;

bool IsTool(const std::string& name) {
  return LookUpToolText(elementList, name.c_str()) != "???";
}

// Every tool the element list names must fit a savegame's 13 characters.
void CheckToolNames() {
  std::vector<std::string> words;
  std::string word;
  for (uint8_t c : elementList) {
    if (c > ' ') {
      word.push_back(static_cast<char>(c));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) words.push_back(word);
  for (size_t i = 2; i < words.size(); i += 3)
    if (words[i].size() > static_cast<size_t>(kToolNameLength))
      Problem("%s: the tool %s: its name is longer than %d characters and cannot be saved",
              kElementList, words[i].c_str(), kToolNameLength);
}

// A name a click can reach in the scene: the hero, a person, an entry or an area.
bool IsSceneTarget(const std::string& name) {
  if (name == "ROOK") return true;
  for (int i = 0; i < scene.personCount; ++i)
    if (name == scene.persons[i].name) return true;
  for (int i = 0; i < std::min(scene.view.entryCount, kMaxSceneEntries); ++i)
    if (name == scene.entries[i].name) return true;
  for (int i = 0; i < scene.areaCount; ++i)
    if (name == scene.areas[i].name) return true;
  return false;
}

// The tools the scripts hand out have texts and fit a slot; a tool's macro on another tool names
// tools there are.
void CheckTools(const std::string& where) {
  for (int i = 0; i < macroTables.commandCount; ++i) {
    const Command& c = macroTables.commands[i];
    if (c.code != kTakeCode && c.code != kHaveToolCode) continue;
    if (c.a < 0 || c.a >= std::min(scene.view.entryCount, kMaxSceneEntries)) continue;
    const SceneEntry& e = scene.entries[c.a];
    const char* command = c.code == kTakeCode ? "TAKE" : "HAVETOOL";
    if (!IsTool(e.name))
      Problem("%s: %s %s: the tool has no text in %s", where.c_str(), command, e.name,
              kElementList);
    int width = e.picture16 ? e.picture16->width : (e.picture8 ? e.picture8->width : 0);
    int height = e.picture16 ? e.picture16->height : (e.picture8 ? e.picture8->height : 0);
    if (4 + 2 * width * height > kToolStoreBytes)
      Problem("%s: %s %s: its picture, %dx%d, is larger than a tool slot", where.c_str(), command,
              e.name, width, height);
  }
  for (int m = 0; m < macroTables.macroCount; ++m) {
    std::string name = macroTables.macros[m].name;
    size_t dash = name.find('-');
    if (dash == std::string::npos) continue;
    std::string first = name.substr(0, dash), second = name.substr(dash + 1);
    if (!IsTool(first)) continue;  // a mode's reaction, or the catch-all
    if (!IsSceneTarget(second) && !IsTool(second))
      Problem("%s: macro %s: %s is no tool and nothing in the scene", where.c_str(), name.c_str(),
              second.c_str());
  }
}

// Likely slips that the game forgives: a click area's triangle listed out of x order (the game
// sorts it), and a reaction macro whose target is nothing a click can reach in the scene.
void CheckReactions(const std::string& where) {
  for (int i = 0; i < scene.areaCount; ++i)
    if (scene.areas[i].reordered)
      std::printf("%s: warning: click area %s: %d triangle(s) not listed from left to right\n",
                  where.c_str(), scene.areas[i].name, scene.areas[i].reordered);
  static const char* const kReactionWords[] = {"POKAZANIE",  "PATRZENIE", "UDERZENIE",
                                               "STRZELANIE", "BRANIE",    "PIERDOLA"};
  for (int m = 0; m < macroTables.macroCount; ++m) {
    std::string name = macroTables.macros[m].name;
    size_t dash = name.find('-');
    if (dash == std::string::npos) continue;
    std::string first = name.substr(0, dash), second = name.substr(dash + 1);
    bool reaction = false;
    for (const char* word : kReactionWords) reaction = reaction || first == word;
    if (reaction && !IsSceneTarget(second))
      std::printf("%s: warning: macro %s: %s is nothing in the scene (a typo?)\n", where.c_str(),
                  name.c_str(), second.c_str());
  }
}

// A scene file the scripts lead to: its action archive must be there.
void CheckSceneThere(const std::string& where, const char* keyword, const char* sceneFile) {
  if (!host::FileReadable(ActionArchiveOf(sceneFile)))
    Problem("%s: %s leads to %s, which is missing", where.c_str(), keyword,
            ActionArchiveOf(sceneFile).c_str());
}

// What the scene commands name: movies, the scenes they change to, and frames, tracks and
// places within the anima they act on, at most 30 sounds per anima.
void CheckSceneCommands(const std::string& where) {
  int effects[kMaxAnimas] = {};
  for (int i = 0; i < macroTables.commandCount; ++i) {
    const Command& c = macroTables.commands[i];
    const Anima* a = c.a >= 0 && c.a < scene.animaCount ? &scene.animas[c.a] : nullptr;
    auto frameOutside = [&](int frame) { return a && (frame < 0 || frame >= a->frameCount); };
    auto trackOutside = [&](int track) {
      return a && (track < 0 || track >= std::min<int>(a->trackCount, kMaxTracks));
    };
    switch (c.code) {
      case 131: {  // RUNAVX
        // The file the engine plays for the name.
        std::string movie = std::string(kMoviesFolder) + MovieFileOf(c.text1);
        if (!IsFlatFileName(c.text1, kSceneNameSize - 1) || MovieFileOf(c.text1).empty())
          Problem("%s: RUNAVX %s is not a flat file name", where.c_str(), c.text1);
        else if (!host::FileReadable(movie))
          std::printf("%s: warning: RUNAVX %s: no movie %s\n", where.c_str(), c.text1,
                      movie.c_str());
        break;
      }
      case 20: {  // GOTOSCENE
        char file[kSceneNameSize];
        SceneFileFromName(c.text1, file, sizeof file);
        CheckSceneThere(where, "GOTOSCENE", file);
        break;
      }
      case 75:  // GAMEOVER
        for (const char* file : {"SC001.CCG", "SC032.CCG", "SC075.CCG", "SC100.CCG"})
          CheckSceneThere(where, "GAMEOVER", file);
        break;
      case code::kAnima:
        if (c.d < 1 || c.d > 6)
          Problem("%s: ANIMA %s: mode %d is not 1 to 6", where.c_str(), a ? a->name : "?", c.d);
        else if (c.d >= 5 && frameOutside(c.e + 1))
          Problem("%s: ANIMA %s: no stream %d", where.c_str(), a->name, c.e);
        else if (c.d >= 3 && c.d <= 4 && trackOutside(c.e))
          Problem("%s: ANIMA %s: no track %d", where.c_str(), a->name, c.e);
        break;
      case 28:  // SHOWANIMAFRAME
      case 57:  // STOPANIMAFRAME
        if (frameOutside(c.b))
          Problem("%s: %s %s: no frame %d", where.c_str(), KeywordOfCode(c.code)->keyword, a->name,
                  c.b);
        break;
      case 60:  // SETANIMAFRAME: a frame, or a place in a track
        if (frameOutside(c.c) && (trackOutside(c.b) || c.c < 0 || c.c >= a->trackLength[c.b]))
          Problem("%s: SETANIMAFRAME %s: %d is neither a frame nor a place in track %d",
                  where.c_str(), a->name, c.c, c.b);
        break;
      case 84:  // ANIMAEFFECT
        if (a && ++effects[c.a] == kMaxAnimaEffects + 1)
          Problem("%s: ANIMAEFFECT: more than %d sounds for %s", where.c_str(), kMaxAnimaEffects,
                  a->name);
        break;
      default:
        break;
    }
  }
}

// Every move the hero's actions and idling can ask for is a group of GLOBAL.ICS with steps, whose
// pictures and effect samples the global archive holds.
void CheckHeroMoves() {
  int global = globalArchives.globalPak;
  if (global < 0) return;
  if (PakFileExists(global, kGlobalMoves) <= 0) {
    Problem("%s: no %s (the hero's moves)", kGlobalPak, kGlobalMoves);
    return;
  }
  for (const NamedMove& move : AllHeroMoves()) {
    const std::string& name = move.name;
    LoadGlobalInsertion(name.c_str());
    const InsertionGroup& g = insertions.groups[kMaxInsertionGroups];
    if (g.count <= 0) {
      Problem("%s: %s: no move %s", kGlobalPak, kGlobalMoves, name.c_str());
      continue;
    }
    for (int i = g.first; i < g.first + g.count; ++i) {
      const InsertionStep& step = insertions.steps[i];
      if (!LoadPackedPicture8(global, step.name))
        Problem("%s: %s: move %s: %s is not a packed picture", kGlobalPak, kGlobalMoves,
                name.c_str(), step.name);
      if (step.effectSound >= 0 && step.effectSound < kGlobalEffectNames &&
          PakFileExists(global, insertions.globalEffects[step.effectSound]) <= 0)
        Problem("%s: %s: move %s: no sound %s", kGlobalPak, kGlobalMoves, name.c_str(),
                insertions.globalEffects[step.effectSound]);
    }
  }
  insertions = InsertionTables{};
}

// The scene's insertions show pictures of its data archive. (LoadInsertions itself refuses an
// EFFECT naming no sound of the scene.)
void CheckSceneInsertions(const std::string& where, const char* sceneFile) {
  if (insertions.stepCount == 0) return;
  char action[64], data[64];
  ArchiveNamesOf(sceneFile, action, data, sizeof action);
  std::string path = std::string(kDataFolder) + data;
  int archive = host::FileReadable(path) ? OpenPak(path.c_str()) : -1;
  if (archive < 0) {
    Problem("%s: its insertions need %s", where.c_str(), path.c_str());
    return;
  }
  for (int i = 0; i < insertions.stepCount; ++i)
    if (!LoadPackedPicture8(archive, insertions.steps[i].name))
      Problem("%s: insertion step %s is not a packed picture of %s", where.c_str(),
              insertions.steps[i].name, path.c_str());
  ClosePak(archive);
}

// Every stream of the scene's placeholder animas played to its end: its first frame carries a
// colour table and the whole picture (a rewind shows it right), and every frame fits the
// anima's work buffer.
void CheckStreams(const std::string& where) {
  for (int i = 0; i < scene.animaCount; ++i) {
    const Anima& a = scene.animas[i];
    if (!a.placeholder) continue;
    for (int f = 1; f < a.frameCount; ++f) {
      std::vector<uint8_t> bytes = Member(sceneArchive, a.frames[f].name);
      DecodedStream stream;
      StreamCheck check =
          DecodeDeltaStream(bytes.data(), bytes.size(), kFilmBufferBytes / 2, stream);
      const char* name = a.frames[f].name;
      if (check != StreamCheck::Ok) {
        Problem("%s: stream %s of %s: %s after %zu frames", where.c_str(), name, a.name,
                StreamCheckText(check), stream.pictures.size());
        continue;
      }
      if (stream.pictures.empty()) continue;
      // The first frame again over a picture of another colour: a complete frame leaves none.
      StreamCursor cursor;
      std::vector<uint16_t> other(stream.head.Pixels(), 0xFFFF);
      ReadStreamFrame(bytes.data(), bytes.size(), stream.head, cursor, other.data());
      if (stream.chunkTypes[0].empty() || stream.chunkTypes[0][0] != kStreamColours ||
          other != stream.pictures[0])
        Problem("%s: stream %s of %s: its first frame lacks a colour table or pixels",
                where.c_str(), name, a.name);
      for (size_t k = 0; k < stream.rects.size(); ++k) {
        const StreamRect& r = stream.rects[k];
        size_t need = 4 + size_t(std::min<int>(r.width, 640)) * size_t(r.height) * 2;
        if (need > a.workBufferSize) {
          Problem("%s: stream %s of %s: frame %zu needs %zu bytes of work buffer, it has %u",
                  where.c_str(), name, a.name, k + 1, need, a.workBufferSize);
          break;
        }
      }
    }
  }
}

void CheckScenes(const std::string& gamePath, int archive) {
  // The two global faces come with the session; scripts name them.
  for (int set = 0; set < kFirstSceneFace; ++set)
    std::snprintf(scene.faces[set].name, sizeof scene.faces[set].name, "%s",
                  kGlobalFaces[set].person);
  for (const PakEntry& entry : pakArchives[archive].directory) {
    if (Extension(entry.name) != "CCG") continue;
    sceneArchive = archive;
    macroArchive = gamePath;
    macroScene = entry.name;
    macroSource = std::string(entry.name, std::strlen(entry.name) - 3) + "MCC";
    macroProblemHandler = ReportMacroProblem;
    try {
      LoadScene(entry.name);
      // The walk area as `rvtool walk check` sees it; a warning is shown but is no problem.
      CheckWalkArea([&](bool warning, const std::string& line) {
        if (warning)
          std::printf("%s: scene %s: warning: %s\n", gamePath.c_str(), entry.name, line.c_str());
        else
          Problem("%s: scene %s: %s", gamePath.c_str(), entry.name, line.c_str());
      });
      CheckConversations(gamePath, entry.name, archive);
      CheckFilms(gamePath + ": scene " + entry.name);
      CheckTools(gamePath + ": scene " + entry.name);
      CheckReactions(gamePath + ": scene " + entry.name);
      CheckSceneCommands(gamePath + ": scene " + entry.name);
      CheckSceneInsertions(gamePath + ": scene " + entry.name, entry.name);
      CheckStreams(gamePath + ": scene " + entry.name);
      // The game plays on without a sound it cannot have; the data should not.
      for (int i = 0; i < scene.soundCount; ++i)
        if (!scene.sounds[i].sample)
          Problem("%s: scene %s: no sound %s", gamePath.c_str(), entry.name, scene.sounds[i].name);
    } catch (const SceneStop& stop) {
      Problem("%s: scene %s: %s", gamePath.c_str(), entry.name, Trimmed(stop.what()).c_str());
    }
    macroProblemHandler = nullptr;
    ClearSprites();
    compositor.background = nullptr;
    sceneArchive = -1;
  }
}

}  // namespace

// Every movie as the player checks it, and every subtitle file against its movie's mode (the
// game plays modes 0 and 2, whose records are alike).
void CheckMovies() {
  for (const std::string& name : host::ListWildcard(std::string(kMoviesFolder) + "*.AVX")) {
    std::string path = kMoviesFolder + name;
    std::vector<uint8_t> bytes = ReadWhole(path);
    AvxInfo info;
    std::string where;
    AvxCheck c = ReadAvx(bytes.data(), bytes.size(), 0, info, nullptr, nullptr, &where);
    if (c != AvxCheck::Ok) Problem("%s: %s: %s", path.c_str(), where.c_str(), AvxCheckText(c));
  }
  for (const std::string& name : host::ListWildcard(std::string(kMoviesFolder) + "*.DLG")) {
    std::string path = kMoviesFolder + name;
    std::vector<uint8_t> bytes = ReadWhole(path);
    if (bytes.size() > kAvxSubtitleBytes) {
      Problem("%s: larger than the subtitle buffer", path.c_str());
      continue;
    }
    size_t at = 0;
    DlgRecord r;
    for (DlgCheck d; (d = ReadDlgRecord(bytes.data(), bytes.size(), 0, &at, r)) != DlgCheck::End;) {
      if (d == DlgCheck::Ok) continue;
      Problem("%s: %s", path.c_str(), DlgCheckText(d));
      if (d == DlgCheck::Truncated) break;
    }
  }
}

int CheckCommand(int argc, char** argv) {
  if (argc != 1 || std::strcmp(argv[0], "--help") == 0) {
    std::fputs(kHelp, argc == 1 ? stdout : stderr);
    return argc == 1 ? 0 : 1;
  }
  if (chdir(argv[0]) != 0) {
    std::fprintf(stderr, "rvtool check: cannot enter %s\n", argv[0]);
    return 1;
  }
  SetFileErrorHandler(GiveUp);
  pakErrorHandler = GiveUp;
  sceneFailHandler = ThrowSceneStop;
  int members = 0, archives = 0, scenes = 0;
  std::map<std::string, int> open;
  for (const char* path : {kResourcePak, kGlobalPak, kMenuPak}) {
    open[path] = CheckArchive(path, members);
    archives += open[path] >= 0;
  }
  for (const GameFile& f : HardCodedFiles())
    CheckGameFile(f, f.form == FileForm::Music ? -1 : open[f.archive]);
  if (open[kGlobalPak] >= 0) CheckVariables(open[kGlobalPak]);
  globalArchives.globalPak = open[kGlobalPak];
  if (open[kGlobalPak] >= 0) LoadWholePakFile(open[kGlobalPak], kElementList, elementList);
  CheckToolNames();
  globalArchives.resourcePak = open[kResourcePak];
  CheckHeroMoves();
  for (const char* sceneFile : {kFirstScene, kFarewellScene})
    if (!host::FileReadable(ActionArchiveOf(sceneFile)))
      Problem("%s: missing (the scene %s)", ActionArchiveOf(sceneFile).c_str(), sceneFile);
  for (const char* folder : {kActionFolder, kDataFolder}) {
    std::string pattern = std::string(folder) + (folder == kActionFolder ? "*.PHK" : "*.PH2");
    for (const std::string& name : host::ListWildcard(pattern)) {
      std::string path = folder + name;
      int archive = CheckArchive(path, members);
      if (archive < 0) continue;
      ++archives;
      if (folder == kActionFolder) {
        for (const PakEntry& e : pakArchives[archive].directory)
          scenes += Extension(e.name) == "CCG";
        CheckScenes(path, archive);
      }
      ClosePak(archive);
    }
  }
  CheckMovies();
  for (const char* folder : {kSavegameFolder, kDataFolder}) {
    std::string path = folder;
    path.pop_back();  // the trailing backslash
    if (!std::filesystem::is_directory(host::ResolvePath(path)))
      Problem("%s: missing folder", folder);
  }
  std::printf("rvtool check: %d archives, %d members, %d scenes: %d problem%s\n", archives, members,
              scenes, problems, problems == 1 ? "" : "s");
  return problems == 0 ? 0 : 1;
}
