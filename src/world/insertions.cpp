// Insertions: reading B.ICS and the groups of "GLOBAL.ICS", and starting a group for a walker.
#include "world/insertions.h"

#include <cstdio>
#include <cstring>

#include "formats/game_files.h"
#include "resources/pak_archive.h"
#include "script/tokenizer.h"
#include "world/scene_reader.h"

InsertionTables insertions;
int sceneDataArchive = -1;
InsertionPlay insertionPlays[kMaxPersons + 1];

namespace {

constexpr int kGlobalRow = kMaxInsertionGroups;
constexpr const char* kGlobalFile = kGlobalMoves;

// Every read of the text also ends at its end: a step cut short there is dropped.
bool ReadNumber(int16_t& value) {
  if (AtTextEnd()) return false;
  ReadShort(TextBuffer, &value);
  return true;
}

bool ReadStepNumbers(InsertionStep& s) {
  return ReadNumber(s.dxLeft) && ReadNumber(s.dxRight) && ReadNumber(s.dy) &&
         ReadNumber(s.shadowX) && ReadNumber(s.shadowY) && ReadNumber(s.shadow2X) &&
         ReadNumber(s.shadow2Y);
}

struct PendingEffect {
  int16_t sound = -1, channel = 0, volume = 0;
};

// The three numbers after an EFFECT's sound. The second is read and not used: no data give it a
// meaning, and the channel and the volume say all a step's sound needs.
bool ReadEffectNumbers(PendingEffect& e) {
  int16_t unused = 0;
  return ReadNumber(e.channel) && ReadNumber(unused) && ReadNumber(e.volume);
}

void CloseStep(InsertionStep& s, PendingEffect& pending) {
  s.effectSound = pending.sound;
  s.effectChannel = pending.channel;
  s.effectVolume = pending.volume;
  pending = PendingEffect{};
}

// The effect of a B.ICS EFFECT: the scene sound it names, which must exist.
bool ReadSceneEffect(PendingEffect& pending) {
  char word[40];
  if (!NextWord(word)) return false;
  UpperCase(word);
  char sound[40];
  ReplaceExtension(sound, sizeof sound, word, "SND");
  int number = FindSceneSoundByName(sound);
  if (number < 0) SceneFail("No SOUND %s in INS file\n", word);
  pending.sound = static_cast<int16_t>(number);
  return ReadEffectNumbers(pending);
}

// The effect of a "GLOBAL.ICS" EFFECT: the file name, numbered from 0 within the group. Past
// the table's ten names the effect is ignored with a log line.
bool ReadGlobalEffect(int& named, PendingEffect& pending) {
  char word[40];
  if (!NextWord(word)) return false;
  if (named >= kGlobalEffectNames) {
    std::fprintf(stderr, "GLOBAL.ICS: effect %s ignored, a move has at most %d\n", word,
                 kGlobalEffectNames);
    PendingEffect ignored;
    bool complete = ReadEffectNumbers(ignored);
    pending = PendingEffect{};
    return complete;
  }
  CopyName(insertions.globalEffects[named], word);
  pending.sound = static_cast<int16_t>(named++);
  return ReadEffectNumbers(pending);
}

// A group header is a bracketed word with a name.
void CheckHeader(const char* file, const char* word) {
  if (word[0] != '[' || std::strlen(word) < 2)
    SceneFail("Bad insertion %s in %s file\n", word, file);
}

}  // namespace

void ResetInsertionPlays() {
  for (InsertionPlay& p : insertionPlays) p = InsertionPlay{};
  insertions.firstStepOnly = 0;
}

void LoadInsertions(const char* file) {
  InsertionTables& t = insertions;
  t.stepCount = t.groupCount = 0;
  t.steps[0] = InsertionStep{};
  t.groups[kGlobalRow] = InsertionGroup{};
  ResetInsertionPlays();
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  char word[40];
  if (!NextWord(word)) return;
  UpperCase(word);
  while (word[0]) {
    CheckHeader(file, word);
    if (t.groupCount >= kMaxInsertionGroups) SceneFail("Too many insertions in INS file\n");
    InsertionGroup& g = t.groups[t.groupCount++];
    g = InsertionGroup{};
    StripBrackets(g.name, word);
    g.first = static_cast<int16_t>(t.stepCount);
    PendingEffect pending;
    word[0] = 0;
    char next[40];
    while (NextWord(next)) {
      UpperCase(next);
      if (IsSectionWord(next)) {
        CopyName(word, next);
        break;
      }
      if (std::strcmp(next, "EFFECT") == 0) {
        if (!ReadSceneEffect(pending)) break;
        continue;
      }
      if (t.stepCount >= kMaxInsertionSteps) SceneFail("Too many lines in INS file\n");
      InsertionStep& s = t.steps[t.stepCount];
      s = InsertionStep{};
      CopyName(s.name, next);
      if (!ReadStepNumbers(s)) break;
      CloseStep(s, pending);
      ++t.stepCount;
    }
    // An EFFECT right before a header attaches to nothing: the header closes the group.
    g.count = static_cast<int16_t>(t.stepCount - g.first);
  }
  t.steps[t.stepCount] = InsertionStep{};
}

void LoadGlobalInsertion(const char* name) {
  InsertionTables& t = insertions;
  if (globalArchives.globalPak < 0) return;
  if (LoadText(globalArchives.globalPak, kGlobalFile) != TextLoad::Loaded) return;
  InsertionGroup& g = t.groups[kGlobalRow];
  g = InsertionGroup{};
  CopyName(g.name, name);
  g.first = static_cast<int16_t>(t.stepCount);
  char header[40];
  std::snprintf(header, sizeof header, "[%s]", name);
  int end = t.stepCount;
  if (FindSection(header)) {
    PendingEffect pending;
    int named = 0;
    char next[40];
    while (NextWord(next)) {
      if (IsSectionWord(next)) break;
      if (std::strcmp(next, "EFFECT") == 0) {
        if (!ReadGlobalEffect(named, pending)) break;
        continue;
      }
      InsertionStep s;
      CopyName(s.name, next);
      if (!ReadStepNumbers(s)) break;
      // The record after the last step keeps its place.
      if (end >= kInsertionStepRoom - 1) {
        std::fprintf(stderr, "GLOBAL.ICS: move %s cut at %d steps\n", name, end - g.first);
        break;
      }
      CloseStep(s, pending);
      t.steps[end++] = s;
    }
  }
  g.count = static_cast<int16_t>(end - g.first);
  t.steps[end] = InsertionStep{};
}

namespace {
void Start(int who, const InsertionGroup& g, int16_t ownerMacro, int16_t facing, bool global) {
  InsertionPlay& p = insertionPlays[who];
  p.step = g.first;
  p.end = static_cast<int16_t>(g.first + g.count);
  p.facing = facing < 0 ? -1 : 1;
  p.ownerMacro = ownerMacro;
  p.playing = 1;
  p.global = global ? 1 : 0;
}
}  // namespace

bool StartInsertion(int who, const char* name, int16_t ownerMacro, int16_t facing) {
  if (who < 0 || who > kHeroInsertion) return false;
  for (int i = 0; i < insertions.groupCount; ++i) {
    if (std::strcmp(insertions.groups[i].name, name) != 0) continue;
    Start(who, insertions.groups[i], ownerMacro, facing, false);
    return true;
  }
  return false;
}

void StartGlobalInsertion(int16_t facing) {
  Start(kHeroInsertion, insertions.groups[kGlobalRow], -1, facing, true);
}
