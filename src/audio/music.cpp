// The music's fades: only the first pending request moves the volume in one call.
#include "audio/music.h"

#include <cstdio>
#include <string>

#include "audio/sound_output.h"
#include "formats/game_files.h"
#include "frame/configuration.h"

MusicState music;

namespace {

void Send(int32_t volume) {
  music.volume = volume;
  SetChannelVolume(kMusicChannel, volume);
}

// Towards `goal` by the step while the step does not pass it; then the goal itself.
bool Approach(int32_t goal, bool down) {
  int32_t v = music.volume, s = music.step;
  if (s != 0 && (down ? v - s > goal : v + s < goal)) {
    Send(down ? v - s : v + s);
    return false;
  }
  Send(goal);
  return true;
}

}  // namespace

void StepMusicVolume() {
  if (music.fadeOutRequested) {
    if (Approach(0, true)) {
      music.fadeOutRequested = 0;
      music.fadeOutDone = 1;
    }
  } else if (music.fadeInRequested) {
    if (Approach(music.fullVolume, false)) music.fadeInRequested = 0;
  } else if (music.lowerRequested) {
    if (music.volume > 5 && Approach(music.target, true)) music.lowerRequested = 0;
  } else if (music.raiseRequested) {
    if (music.volume > 5 && Approach(music.target, false)) music.raiseRequested = 0;
  }
}

void SetMusicFactor(float factor) {
  music.factor = factor;
  music.fullVolume = static_cast<int32_t>(static_cast<float>(config.MusicVol) * factor);
}

void SetMusicPath(const char* fileName) {
  std::snprintf(music.path, sizeof music.path, "%s",
                GamePath(std::string(kMusicFolder) + fileName).c_str());
}
