// The animas of a scene (.ACI): frames and position tracks of animated entries, and the shadow
// tracks.
#include <cstdio>
#include <cstring>
#include <memory>

#include "resources/pak_archive.h"
#include "script/tokenizer.h"
#include "world/scene.h"
#include "world/scene_reader.h"

namespace {

[[noreturn]] void AllocationFailed(const char* name) {
  SceneFail("Memory allocation error (%s)\nRemove residends or exit from Windows\n", name);
}

// An optional sign and at least one digit.
bool IsDecimalWord(const char* word) {
  if (*word == '-' || *word == '+') ++word;
  if (!*word) return false;
  for (; *word; ++word)
    if (*word < '0' || *word > '9') return false;
  return true;
}

Anima& NewAnima(const char* file) {
  CheckRoom(file, scene.animaCount, kMaxAnimas, "animas");
  return scene.animas[scene.animaCount++];
}

// A position track: numbers until END; a section word or the end of the text also ends it.
// False when a section word ended it, which ends the anima too.
bool ReadTrack(const char* file, Anima& a) {
  if (a.trackCount >= kMaxTracks) SceneFail("Too many tracks in %s file\n", file);
  int track = a.trackCount++;
  int16_t& length = a.trackLength[track];
  char word[40];
  while (NextWord(word)) {
    if (std::strcmp(word, "END") == 0) return true;
    if (IsSectionWord(word)) return false;
    if (length >= kMaxTrackValues) SceneFail("Too many positions in %d REC section\n", track);
    // Only places are read: a track never switches to another. A word that is no number (a
    // notation some data might use for the next track) counts as 0, a place naming no frame,
    // and is kept for `rvtool check`, which refuses it.
    if (!IsDecimalWord(word) && !a.unknownTrackWord[0]) CopyName(a.unknownTrackWord, word);
    int16_t value = DecimalOf(word);
    if (length == 0 && value < 0) value = value == -32768 ? 32767 : static_cast<int16_t>(-value);
    a.tracks[track][length++] = value;
  }
  return true;
}

// A frame: its picture (packed 8-bit, or 16-bit for 16-bit animas; none for a placeholder,
// whose frames name streams) and its offset.
void ReadFrame(const char* file, Anima& a, const char* word) {
  if (a.frameCount >= kMaxAnimaFrames) SceneFail("Too many frames in %s file\n", file);
  AnimaFrame& f = a.frames[a.frameCount];
  CopyName(f.name, word);
  UpperCase(f.name);
  CheckFlatName(file, f.name);
  if (!a.placeholder) {
    if (PakFileExists(sceneArchive, f.name) <= 0) AllocationFailed(f.name);
    if (a.kind == 16 && !a.converted) {
      f.picture16 = LoadPicture16(sceneArchive, f.name);
      f.picture = f.picture16.get();
    } else {
      f.packed = LoadPackedPicture8(sceneArchive, f.name);
      f.picture = f.packed.bytes.get();
    }
    if (!f.picture) AllocationFailed(f.name);
  }
  f.dx = NeedShort(file);
  f.dy = NeedShort(file);
  ++a.frameCount;
}

void ReadAnima(const char* file, int entryIndex) {
  const SceneEntry& e = scene.entries[entryIndex];
  Anima& a = NewAnima(file);
  CopyName(a.name, e.name);
  a.entry = static_cast<int16_t>(entryIndex);
  a.kind = e.kind;
  a.converted = e.converted;
  a.placeholder = e.placeholder;
  CopyName(a.frames[0].name, e.name);
  a.frames[0].picture = e.Picture();
  a.frameCount = 1;
  int16_t units = NeedShort(file);
  if (units < 0 || units > kMaxAnimaWorkUnits)
    SceneFail("Bad work buffer %d of %s in %s file\n", units, a.name, file);
  a.workBufferSize = static_cast<uint32_t>(units) * 200;
  if (units > 0) a.workBuffer = std::make_unique<uint8_t[]>(a.workBufferSize);
  char word[40];
  while (NextWord(word)) {
    if (IsSectionWord(word)) return;
    if (std::strcmp(word, "REC") == 0) {
      if (!ReadTrack(file, a)) return;
    } else {
      ReadFrame(file, a, word);
    }
  }
}

void ReadShadowTrack(const char* file, int digit) {
  Anima& a = NewAnima(file);
  std::snprintf(a.name, sizeof a.name, "SHAD%d", digit);
  a.kind = 8;
  a.shadow = true;
  char word[40];
  while (NextWord(word) && !IsSectionWord(word)) {
    if (a.frameCount >= kMaxAnimaFrames) SceneFail("Too many frames in %s file\n", file);
    AnimaFrame& f = a.frames[a.frameCount++];
    f.dx = DecimalOf(word);
    f.dy = NeedShort(file);
  }
}

}  // namespace

void LoadAnimas(const char* file) {
  for (Anima& a : scene.animas) a = Anima{};
  scene.animaCount = 0;
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  for (int i = 0; i < scene.view.entryCount; ++i) {
    char section[20];
    std::snprintf(section, sizeof section, "[%s]", scene.entries[i].name);
    if (FindSection(section)) ReadAnima(file, i);
  }
  for (int digit = 0; digit < 4; ++digit) {
    char section[8];
    std::snprintf(section, sizeof section, "[SHAD%d]", digit);
    if (FindSection(section)) ReadShadowTrack(file, digit);
  }
}
