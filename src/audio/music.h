// The music's volume and its fade requests. The 14 ms callback moves the volume; the main thread
// sets the requests (the music player itself arrives with the music and speech layer).
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int kMusicChannel = 5;
constexpr bool kMusicEnabled = true;  // a build switch: the game without music
constexpr int kMusicNameSize = 320;

struct MusicState {
  char path[kMusicNameSize] = {};  // the current music file
  Shared<int32_t> volume{0};
  Shared<int32_t> step{0};
  Shared<int32_t> target{0};      // the level during dialogue
  float factor = 1.0f;            // the scene's music factor
  Shared<int32_t> fullVolume{0};  // the player's music volume times the factor
  Shared<uint8_t> fadeOutRequested{0}, fadeInRequested{0};
  Shared<uint8_t> lowerRequested{0}, raiseRequested{0};
  Shared<uint8_t> fadeOutDone{0};
};
extern MusicState music;

// One step of the pending fade, run by the 14 ms callback.
void StepMusicVolume();
// The fade-in's goal: the player's music volume times the scene's factor (main thread).
void SetMusicFactor(float factor);
// Sets the music file to play (the file name under the music folder).
void SetMusicPath(const char* fileName);
