// Sound output: opening and closing the host's audio device.
#include "audio/sound_output.h"

#include "platform/host/host.h"

namespace {
bool soundOpen = false;
}

int SoundInit(int (*/*waitCallback*/)(), int sampleRate) {
  host::Audio* audio = host::Get().audio;
  if (!audio || !audio->Open(sampleRate)) return 1;
  soundOpen = true;
  return 0;
}

void PauseAllSound() {}
void ResumeAllSound() {}

void SoundShutdown() {
  if (!soundOpen) return;
  host::Get().audio->Close();
  soundOpen = false;
}
