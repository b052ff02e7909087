// The scene's sounds (.SSD) and films (.FCM).
#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/effects.h"
#include "resources/pak_archive.h"
#include "resources/sound_decode.h"
#include "script/tokenizer.h"
#include "world/scene.h"
#include "world/scene_reader.h"

namespace {

// The packed member decoded into a sample; nothing when it is missing or refused, so that the
// sound keeps its number and plays silence.
void DecodeSceneSound(const char* member, SceneSound& sound) {
  if (PakFileExists(sceneArchive, member) <= 0) return;
  std::vector<uint8_t> packed;
  if (!LoadWholePakFile(sceneArchive, member, packed)) return;
  int64_t decoded = DecodedSoundSize(packed.data(), packed.size());
  if (decoded < 0 || decoded > INT32_MAX) return;
  auto sample = std::make_unique<uint8_t[]>(static_cast<size_t>(decoded));
  int64_t written =
      DecodeSound(packed.data(), packed.size(), sample.get(), static_cast<size_t>(decoded));
  if (written < 0) return;
  sound.sample = std::move(sample);
  sound.size = static_cast<uint32_t>(written);
}

// A fault of a film file: the message goes to the caller, which decides how the read ends.
bool FilmFault(FilmRead& r, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool FilmFault(FilmRead& r, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(r.fault, sizeof r.fault, format, args);
  va_end(args);
  return false;
}

bool FilmShort(FilmRead& r, int16_t& value) {
  if (AtTextEnd()) return FilmFault(r, "Unexpected end of %s file\n", r.file);
  ReadShort(TextBuffer, &value);
  return true;
}

// A word that reads as a number stands where a name belongs.
bool IsNumberWord(const char* word) {
  const char* p = word[0] == '-' ? word + 1 : word;
  if (!*p) return false;
  for (; *p; ++p)
    if (*p < '0' || *p > '9') return false;
  return true;
}

bool AddFrameName(FilmRead& r, const char* word, bool positioned) {
  if (scene.frameNameCount >= kMaxFrameNames)
    return FilmFault(r, "Too many frames in %s file\n", r.file);
  FrameName& f = scene.frameNames[scene.frameNameCount];
  CopyName(f.name, word);
  if (std::strpbrk(f.name, "/\\:") || IsNumberWord(f.name))
    return FilmFault(r, "Bad name %s in %s file\n", f.name, r.file);
  f.x = f.y = 0;
  if (positioned && !(FilmShort(r, f.x) && FilmShort(r, f.y))) return false;
  ++scene.frameNameCount;
  return true;
}

bool ReadEffect(FilmRead& r) {
  FilmEffect* effects = scene.filmEffects[r.slot];
  int e = 0;
  while (e < kMaxFilmEffects && effects[e].frame >= 0) ++e;
  if (e == kMaxFilmEffects) return FilmFault(r, "Too many effects in %s file\n", r.file);
  FilmEffect& effect = effects[e];
  // Counts the frame names read so far: an effect plays together with the frame before it.
  effect.frame = static_cast<int16_t>(scene.frameNameCount - scene.films[r.slot].firstFrame);
  if (AtTextEnd()) return FilmFault(r, "Unexpected end of %s file\n", r.file);
  char word[40];
  ReadWord(TextBuffer, word);
  UpperCase(word);
  if (r.global) {
    // The global film plays the sound by name from the global archive.
    if (std::strpbrk(word, "/\\:") || IsNumberWord(word))
      return FilmFault(r, "Bad name %s in %s file\n", word, r.file);
    ReplaceExtension(effect.sound, sizeof effect.sound, word, "S16");
    effect.soundNumber = -1;
  } else {
    // The scene's sounds are listed as "name.SND", as the scene's sound list names them.
    ReplaceExtension(effect.sound, sizeof effect.sound, word, "SND");
    effect.soundNumber = static_cast<int16_t>(FindSceneSoundByName(effect.sound));
  }
  int16_t unused = 0, volume = 0;
  if (!(FilmShort(r, effect.channel) && FilmShort(r, unused) && FilmShort(r, volume))) return false;
  effect.volume = static_cast<uint8_t>(volume & 0xFF);
  return true;
}

}  // namespace

// One film from its bracketed name into the slot; `word` becomes the next film's name word, or ""
// at the end.
bool ReadFilm(FilmRead& r, char* word, size_t capacity) {
  r.fault[0] = 0;
  Film& film = scene.films[r.slot];
  film = Film{};
  StripBrackets(film.name, word);
  UpperCase(film.name);
  film.index = static_cast<int16_t>(r.slot);
  film.firstFrame = static_cast<int16_t>(scene.frameNameCount);
  int16_t delay = 0;
  if (!FilmShort(r, delay)) return false;
  film.positioned = delay < 0;
  film.delay = static_cast<int16_t>(delay < 0 ? std::min(-int{delay}, 32767) : delay);
  word[0] = 0;
  char next[40];
  if (film.positioned) {
    if (!NextWord(next)) return FilmFault(r, "Unexpected end of %s file\n", r.file);
    if (!AddFrameName(r, next, false)) return false;
  }
  while (NextWord(next)) {
    if (IsSectionWord(next)) {
      CopyName(word, capacity, next);
      break;
    }
    bool good =
        std::strcmp(next, "EFFECT") == 0 ? ReadEffect(r) : AddFrameName(r, next, film.positioned);
    if (!good) return false;
  }
  film.frameCount = static_cast<int16_t>(scene.frameNameCount - film.firstFrame);
  return true;
}

void LoadSceneSounds(const char* file) {
  for (SceneSound& s : scene.sounds) s = SceneSound{};
  scene.soundCount = 0;
  scene.stepSounds[0] = scene.stepSounds[1] = -1;
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  char word[40];
  while (NextWord(word)) {
    CheckRoom(file, scene.soundCount, kMaxSceneSounds, "sounds");
    SceneSound& sound = scene.sounds[scene.soundCount];
    UpperCase(word);
    CheckFlatName(file, word);
    char member[40];
    ReplaceExtension(member, sizeof member, word, "PSD");
    DecodeSceneSound(member, sound);
    ReplaceExtension(sound.name, sizeof sound.name, word, "SND");
    SetEffectSample(scene.soundCount, sound.sample.get(), sound.name);
    if (std::strcmp(sound.name, "KROK1.SND") == 0) scene.stepSounds[0] = scene.soundCount;
    if (std::strcmp(sound.name, "KROK2.SND") == 0) scene.stepSounds[1] = scene.soundCount;
    ++scene.soundCount;
  }
}

void LoadFilms(const char* file) {
  for (auto& slot : scene.filmEffects)
    for (FilmEffect& e : slot) e = FilmEffect{};
  for (Film& f : scene.films) f = Film{};
  scene.filmCount = 0;
  scene.frameNameCount = 0;
  if (LoadText(sceneArchive, file) != TextLoad::Loaded) return;
  char word[40];
  NextWord(word);
  if (std::strcmp(word, "INCLUDE") == 0) {
    NextWord(word);  // skipped
    NextWord(word);
  }
  FilmRead read{file, 0, false, {}};
  while (word[0]) {
    CheckRoom(file, scene.filmCount, kMaxFilms, "films");
    read.slot = scene.filmCount;
    if (!ReadFilm(read, word, sizeof word)) SceneFail("%s", read.fault);
    ++scene.filmCount;
  }
}
