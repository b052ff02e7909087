// The music on channel 5: the current piece, its level, fades and ducking under dialogue, the
// scene's factor, the menu music, and the switch the audio page works.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int kMusicChannel = 5;
constexpr bool kMusicEnabled = true;  // a build switch: the game without music
constexpr int kMusicNameLength = 12;  // a flat name such as "TR02-22.PMS"
constexpr int kMusicLevelMost = 64;   // levels are halves of the channel's 0..127

// What the 14 ms tick does with the level.
enum MusicFade : uint8_t {
  kMusicSteady,
  kMusicFadingIn,
  kMusicFadingOut,
  kMusicFadedOut,  // a fade-out has reached 0; the channel plays on silently until stopped
  kMusicDuckingDown,
  kMusicDuckingUp,
};

// The tick's view of the music, published whole in one word so that the timer thread never
// sees half of a new request: the main thread replaces it, the tick moves the level on.
struct MusicFadeWord {
  MusicFade state = kMusicSteady;
  uint16_t step = 0;
  uint8_t target = 0;  // the fade-in's full level or the ducking's goal
  uint8_t level = 0;   // the current level, 0..64
};
uint64_t PackMusicFade(const MusicFadeWord& w);
MusicFadeWord UnpackMusicFade(uint64_t word);

struct MusicState {
  char name[kMusicNameLength + 1] = {};  // the current music, also kept in savegames
  Shared<uint64_t> fade{0};              // a packed MusicFadeWord
  float factor = 1.0f;                   // the scene's music factor (MUSICVOLUME)
  Shared<uint8_t> off{0};                // the player switched the music off (volume below 5)
  int16_t sceneNumber = 0, sceneGroup = 0;
  // Set by the savegame loader: the next scene load restarts the saved music.
  uint8_t gameLoaded = 0;
  char savedName[kMusicNameLength + 1] = {};
};
extern MusicState music;

// The main thread's view of the fade word.
MusicFadeWord MusicFadeNow();
// The full level: the player's music volume times the scene's factor, truncated, 0..64.
int FullMusicLevel();
// No sound, or the player switched the music off: music operations return at once.
bool MusicSilenced();
// A flat file name of at most 12 characters, without separators, drive colons, wildcards,
// quotes, control bytes or a leading dot.
bool IsMusicName(const char* name);

// Streams "MUSIC\" + name on channel 5 and fades it in by `step` per tick. A name that is not
// a music name leaves the music playing and is logged.
void PlayMusic(const char* name, int step);
void StopMusic();
// The program's farewell: ends any fade or ducking the tick runs, then lowers the level by one
// every 10 ms to 0 (nothing without sound), so the level only goes down.
void LowerMusicToSilence();
// Fades the music playing out by `step` per tick (the MUSIC command's change of piece).
void FadeMusicOut(int step);
// One step of the fade under way (the 14 ms callback, on the timer thread).
void FadeMusicTick();
// Lower the music under dialogue and raise it again (only with the player's option on).
void DuckMusic(int step);
void UnduckMusic(int step);
// The main menu's music: fades the music playing out by `out` per 10 ms, streams the file and
// raises it by `step` per 10 ms to the music volume.
void PlayFadedMenuMusic(const char* path, int out, int step);
void StopFadedMenuMusic(int step);
// Every scene load: records the scene's number and group and, right after a game was loaded,
// starts the saved music.
void StartSceneMusic(const char* sceneFile);
// The audio page's music slider: below 5 the music stops and is off, above 5 it comes back.
void SetMusicVolumeSetting(int value);
// The scene's music factor (scene start: 1.0).
void SetMusicFactor(float factor);
// MUSICVOLUME: the factor, and the level from it at once.
void SetMusicVolumeFactor(float factor);
// Sets the current music name without playing it (the load menu's music, MUSIC while off).
void SetMusicName(const char* name);

// Scene numbers and groups, from a scene file name such as "SC034.CCG".
int16_t SceneNumberOf(const char* sceneFile);
int16_t SceneGroupOf(int16_t sceneNumber);
