// Sound output: the device and its channels (the channels arrive with the sound layer).
#pragma once

int SoundInit(int (*waitCallback)(), int sampleRate);
void PauseAllSound();
void ResumeAllSound();
void SoundShutdown();
