// The scene's sounds (.SSD) and films (.FCM).
#include <algorithm>
#include <climits>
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

void AddFrameName(const char* file, const char* word, bool positioned) {
  CheckRoom(file, scene.frameNameCount, kMaxFrameNames, "frames");
  FrameName& f = scene.frameNames[scene.frameNameCount];
  CopyName(f.name, word);
  CheckFlatName(file, f.name);
  f.x = f.y = 0;
  if (positioned) {
    f.x = NeedShort(file);
    f.y = NeedShort(file);
  }
  ++scene.frameNameCount;
}

void ReadEffect(const char* file, int film) {
  FilmEffect* effects = scene.filmEffects[film];
  int e = 0;
  while (e < kMaxFilmEffects && effects[e].frame >= 0) ++e;
  if (e == kMaxFilmEffects) SceneFail("Too many effects in %s file\n", file);
  FilmEffect& effect = effects[e];
  effect.frame = static_cast<int16_t>(scene.frameNameCount - scene.films[film].firstFrame);
  NeedWord(file, effect.sound);
  UpperCase(effect.sound);
  effect.soundNumber = static_cast<int16_t>(FindSceneSoundByName(effect.sound));
  effect.channel = NeedShort(file);
  NeedShort(file);  // read and not used
  effect.volume = static_cast<uint8_t>(NeedShort(file) & 0xFF);
}

// One film from its bracketed name; returns the next film's name word, or "" at the end.
void ReadFilm(const char* file, char* word, size_t capacity) {
  CheckRoom(file, scene.filmCount, kMaxFilms, "films");
  int index = scene.filmCount;
  Film& film = scene.films[index];
  StripBrackets(film.name, word);
  UpperCase(film.name);
  film.index = static_cast<int16_t>(index);
  film.firstFrame = static_cast<int16_t>(scene.frameNameCount);
  int delay = NeedShort(file);
  film.positioned = delay < 0;
  film.delay = static_cast<int16_t>(delay < 0 ? std::min(-delay, 32767) : delay);
  if (film.positioned) {
    char base[40];
    NeedWord(file, base);
    AddFrameName(file, base, false);
  }
  word[0] = 0;
  char next[40];
  while (NextWord(next)) {
    if (IsSectionWord(next)) {
      CopyName(word, capacity, next);
      break;
    }
    if (std::strcmp(next, "EFFECT") == 0)
      ReadEffect(file, index);
    else
      AddFrameName(file, next, film.positioned);
  }
  film.frameCount = static_cast<int16_t>(scene.frameNameCount - film.firstFrame);
  ++scene.filmCount;
}

}  // namespace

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
  while (word[0]) ReadFilm(file, word, sizeof word);
}
