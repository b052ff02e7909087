// The music: the fade word the 14 ms tick moves, the player's requests, the menu music and the
// scene's music at load.
#include "audio/music.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound_output.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "platform/frame_clock.h"
#include "resources/file_layer.h"

MusicState music;

namespace {

constexpr uint32_t kMusicRate = 44100;
constexpr uint32_t kMenuFadeWaitMs = 10;
constexpr int kSwitchLevel = 5;  // the music slider's off point

void SendLevel(int level) {
  SetChannelVolume(kMusicChannel, 2 * level);  // levels are halves of the channel's volume
}

int ClampLevel(long value) {
  return static_cast<int>(std::clamp<long>(value, 0, kMusicLevelMost));
}

uint16_t StepOf(int step) {
  return static_cast<uint16_t>(std::clamp(step, 0, 0xFFFF));  // a negative step counts as 0
}

// Rewrites the fade word through `change`, which sees the word as it is (the tick may be moving
// the level meanwhile) and answers false to leave it alone.
template <class Change>
bool ChangeFade(Change change) {
  uint64_t old = music.fade;
  for (;;) {
    MusicFadeWord w = UnpackMusicFade(old);
    if (!change(w)) return false;
    if (music.fade.CompareExchange(old, PackMusicFade(w))) return true;
  }
}

// A new request: state, step and target, from the level given (or, with a negative one, from
// the level the tick has reached).
void Publish(MusicFade state, int step, int target, int level) {
  ChangeFade([&](MusicFadeWord& w) {
    w.state = state;
    w.step = StepOf(step);
    w.target = static_cast<uint8_t>(ClampLevel(target));
    if (level >= 0) w.level = static_cast<uint8_t>(ClampLevel(level));
    return true;
  });
}

bool FadingOut(const MusicFadeWord& w) {
  return w.state == kMusicFadingOut || w.state == kMusicFadedOut;
}

// A fade-out under way (a change of piece) is left alone, so that a talk ending in the middle
// of it cannot bring the old piece back.
void Duck(MusicFade state, int step, int target) {
  ChangeFade([&](MusicFadeWord& w) {
    if (FadingOut(w)) return false;
    w.state = state;
    w.step = StepOf(step);
    w.target = static_cast<uint8_t>(ClampLevel(target));
    return true;
  });
}

// The nearest whole number, halves up.
int RoundHalfUp(float value) {
  return static_cast<int>(std::floor(value + 0.5f));
}

float FullMusicProduct() {
  return static_cast<float>(config.MusicVol) * music.factor;
}

std::string MusicPath(const char* name) {
  return GamePath(std::string(kMusicFolder) + name);
}

bool StartStream(const char* path) {
  if (StreamFile(kMusicChannel, path, 0, 0, kMusicFlags, kMusicRate, 0) != 0) return false;
  SetChannelVolume(kMusicChannel, 0);
  return true;
}

// The menu fades wait 10 ms a step and stop once the next value would not be above `step`.
void FadeMenuMusicDown(int from, int step) {
  for (int level = from; level > step; level -= step) {
    SendLevel(level);
    WaitMs(kMenuFadeWaitMs);
  }
}

}  // namespace

uint64_t PackMusicFade(const MusicFadeWord& w) {
  return static_cast<uint64_t>(w.state) | static_cast<uint64_t>(w.step) << 8 |
         static_cast<uint64_t>(w.target) << 24 | static_cast<uint64_t>(w.level) << 32;
}

MusicFadeWord UnpackMusicFade(uint64_t word) {
  MusicFadeWord w;
  w.state = static_cast<MusicFade>(word & 0xFF);
  w.step = static_cast<uint16_t>(word >> 8 & 0xFFFF);
  w.target = static_cast<uint8_t>(word >> 24 & 0xFF);
  w.level = static_cast<uint8_t>(word >> 32 & 0xFF);
  return w;
}

MusicFadeWord MusicFadeNow() {
  return UnpackMusicFade(music.fade);
}

int FullMusicLevel() {
  float product = FullMusicProduct();
  if (!std::isfinite(product)) return 0;
  return ClampLevel(static_cast<long>(product));
}

bool MusicSilenced() {
  return !sound.soundOn || music.off;
}

bool IsMusicName(const char* name) {
  return IsFlatFileName(name, kMusicNameLength);
}

void SetMusicName(const char* name) {
  if (!IsMusicName(name)) {
    SoundLog("music name refused: %.40s", name);
    return;
  }
  std::snprintf(music.name, sizeof music.name, "%s", name);
}

void PlayMusic(const char* name, int step) {
  if (MusicSilenced()) return;
  // The name comes from a script or a savegame and becomes a path: only a flat name plays.
  if (!IsMusicName(name)) {
    SoundLog("music name refused: %.40s", name);
    return;
  }
  char copy[kMusicNameLength + 1];  // name may be music.name itself
  std::snprintf(copy, sizeof copy, "%s", name);
  std::memcpy(music.name, copy, sizeof copy);
  std::string path = MusicPath(copy);
  StartStream(path.c_str());  // a missing file has shown the file layer's box
  Publish(kMusicFadingIn, step, FullMusicLevel(), 0);
}

void StopMusic() {
  if (!sound.soundOn) return;
  StopChannel(kMusicChannel);
  Publish(kMusicSteady, 0, 0, 0);
}

void LowerMusicToSilence() {
  if (MusicSilenced()) return;
  int level = 0;
  ChangeFade([&](MusicFadeWord& w) {
    level = w.level;
    w.state = kMusicSteady;
    w.step = 0;
    w.target = w.level;
    return true;
  });
  while (level > 0) {
    --level;
    ChangeFade([&](MusicFadeWord& w) {
      w.level = w.target = static_cast<uint8_t>(level);
      return true;
    });
    SendLevel(level);
    WaitMs(kMenuFadeWaitMs);
  }
}

void FadeMusicOut(int step) {
  if (MusicSilenced()) return;
  Publish(kMusicFadingOut, step, 0, -1);
}

void FadeMusicTick() {
  if (MusicSilenced()) return;
  uint64_t word = music.fade;
  for (;;) {
    MusicFadeWord w = UnpackMusicFade(word);
    int level = w.level, step = w.step, target = w.target;
    MusicFade state = w.state;
    switch (state) {
      case kMusicFadingOut:
        if (step != 0 && step < level) {
          level -= step;
        } else {
          level = 0;
          state = kMusicFadedOut;
        }
        break;
      case kMusicFadingIn:
      case kMusicDuckingUp:
        if (state == kMusicDuckingUp && level <= kSwitchLevel) return;
        if (step != 0 && level + step < target) {
          level += step;
        } else {
          level = target;
          state = kMusicSteady;
        }
        break;
      case kMusicDuckingDown:
        if (level <= kSwitchLevel) return;
        if (step != 0 && level - step > target) {
          level -= step;
        } else {
          level = target;
          state = kMusicSteady;
        }
        break;
      default:
        return;
    }
    w.state = state;
    w.level = static_cast<uint8_t>(level);
    // A request published meanwhile wins; the tick looks at it instead.
    if (music.fade.CompareExchange(word, PackMusicFade(w))) {
      SendLevel(level);
      return;
    }
  }
}

void DuckMusic(int step) {
  if (MusicSilenced() || !config.MusDownOnOff) return;
  float full = FullMusicProduct();
  float half = static_cast<float>(config.TalkVol) / 2.0f;
  Duck(kMusicDuckingDown, step, full < half ? RoundHalfUp(full) : RoundHalfUp(full / 2.0f));
}

void UnduckMusic(int step) {
  if (MusicSilenced() || !config.MusDownOnOff) return;
  Duck(kMusicDuckingUp, step, RoundHalfUp(FullMusicProduct()));
}

void PlayFadedMenuMusic(const char* path, int out, int step) {
  if (!sound.soundOn) return;
  StopFadedMenuMusic(out);
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  const char* leaf = std::max(slash ? slash + 1 : path, backslash ? backslash + 1 : path);
  if (IsMusicName(leaf)) std::snprintf(music.name, sizeof music.name, "%s", leaf);
  if (!StartStream(path)) return;
  int full = ClampLevel(config.MusicVol);
  // Stops at or above the music volume, whether or not the step divides it.
  if (step > 0) {
    for (int level = 0; level < full; level += step) {
      SendLevel(level);
      WaitMs(kMenuFadeWaitMs);
    }
  }
  SendLevel(full);
  Publish(kMusicSteady, 0, full, full);
}

void StopFadedMenuMusic(int step) {
  if (!sound.soundOn) return;
  if (step > 0 && IsChannelPlaying(kMusicChannel))
    FadeMenuMusicDown(ClampLevel(config.MusicVol), step);
  StopMusic();
}

void StartSceneMusic(const char* sceneFile) {
  music.sceneNumber = SceneNumberOf(sceneFile);
  music.sceneGroup = SceneGroupOf(music.sceneNumber);
  if (!music.gameLoaded) return;
  music.gameLoaded = 0;
  if (std::strcmp(music.savedName, music.name) == 0 || !sound.soundOn ||
      config.MusicVol <= kSwitchLevel || music.off)
    return;
  // The savegame is outside input: its name must be a music name of a file that exists.
  if (IsMusicName(music.savedName) && !FileExists(MusicPath(music.savedName).c_str())) {
    SoundLog("saved music missing: %s", music.savedName);
    return;
  }
  PlayMusic(music.savedName, 1);
}

void SetMusicVolumeSetting(int value) {
  config.MusicVol = static_cast<uint16_t>(ClampLevel(value));
  if (!sound.soundOn) return;
  if (value < kSwitchLevel) {
    StopMusic();
    music.off = 1;
  } else if (value > kSwitchLevel && music.off) {
    music.off = 0;
    if (std::strncmp(music.name, "TR02", 4) == 0) SetMusicName(kMenuMusic);
    if (music.name[0]) PlayMusic(music.name, 1);
  }
}

void SetMusicFactor(float factor) {
  music.factor = factor;
}

void SetMusicVolumeFactor(float factor) {
  if (!std::isfinite(factor)) return;  // NaN or infinity from a script: ignored
  music.factor = std::max(factor, 0.0f);
  if (MusicSilenced()) return;
  int full = FullMusicLevel();
  bool setNow = false;
  ChangeFade([&](MusicFadeWord& w) {
    if (FadingOut(w)) return false;  // the next piece fades in to the new level
    w.target = static_cast<uint8_t>(full);
    if (w.state == kMusicFadingIn) {
      // A fade-in under way goes on towards the new level.
      w.level = std::min<uint8_t>(w.level, w.target);
    } else {
      w.state = kMusicSteady;
      w.level = w.target;
      setNow = true;
    }
    return true;
  });
  if (setNow) SendLevel(full);
}

int16_t SceneNumberOf(const char* sceneFile) {
  // The digits from the third character on; the "." or a letter such as the "B" of "SC005B"
  // ends them.
  int value = 0;
  for (const char* p = sceneFile + std::min<size_t>(std::strlen(sceneFile), 2);
       std::isdigit(static_cast<unsigned char>(*p)); ++p)
    value = std::min(value * 10 + (*p - '0'), 32767);
  return static_cast<int16_t>(value);
}

int16_t SceneGroupOf(int16_t number) {
  if (number >= 0 && number <= 30) return 1;
  if (number >= 75 && number <= 99) return 3;
  if (number >= 100 && number <= 199) return 4;
  return 2;
}
