// The sound commands: effects on the scene's sounds, the channel locks, and the music.
#include "script/sound_commands.h"

#include <algorithm>
#include <cstring>

#include "audio/effects.h"
#include "audio/music.h"
#include "audio/sound_output.h"
#include "script/interpreter.h"

void EffectCommand(int, Command& c) {
  // c.a the sound, c.b the channel (0: on both sides), c.c the volume.
  if (c.b == 0) {
    PlayEffect(1, c.a, c.c, false);
    PlayEffect(2, c.a, c.c, false);
  } else {
    PlayEffect(c.b, c.a, c.c, false);
  }
}

// Scaled like EFFECT, and only while the channel still carries the sound: a spoken line that
// took the channel since is not cut or turned down.
void EffectVolumeCommand(int, Command& c) {
  int channel = EffectChannelOf(c.a);
  if (!channel) return;
  if (c.b == 0) {
    StopChannel(MapChannel(channel));
    return;
  }
  int volume = EffectChannelVolume(c.b);
  if (volume >= 0) SetChannelVolume(MapChannel(channel), volume);
}

void UnlockCanalCommand(int, Command& c) {
  if (c.a < 1 || c.a > kEffectChannels) return;
  effects.channels[c.a].locked = 0;
  if (sound.soundOn) TraceSound("%d unlocked", c.a);
}

// The macro's wait counter marks that this command started the fade-out it waits for. The
// third number is read and not used.
void MusicCommand(int m, Command& c) {
  Macro& macro = macroTables.macros[m];
  const char* name = c.text1;
  int fade = std::max<int>(c.a, 0);
  bool waiting = macro.waitCounter >= 0;
  macro.waitCounter = -1;
  // Tested again at every repeat: switched off meanwhile, the command only remembers the name.
  if (MusicSilenced()) {
    SetMusicName(name);
    return;
  }
  if (!IsMusicName(name)) {
    PlayMusic(name, fade);  // refused and logged; the music playing goes on
    return;
  }
  bool playing = IsChannelPlaying(kMusicChannel);
  if (!waiting && playing && std::strcmp(name, music.name) == 0) return;
  if (fade > 0 && playing) {
    if (!waiting) FadeMusicOut(fade);
    // Goes on once the fade-out has ended or another request replaced it.
    if (!waiting || MusicFadeNow().state == kMusicFadingOut) {
      macro.waitCounter = 0;
      RepeatCommand(m);
      return;
    }
  }
  PlayMusic(name, fade);
}

void MusicVolumeCommand(int, Command& c) {
  SetMusicVolumeFactor(c.number);
}

void WaitWhileEffectCommand(int m, Command& c) {
  int channel = EffectChannelOf(c.a);
  if (sound.soundOn && channel && IsChannelPlaying(MapChannel(channel))) RepeatCommand(m);
}
