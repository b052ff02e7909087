// The demo's spoken lines: espeak-ng when it is installed and wanted, else the synthesiser's own
// voice. Lines come out mono at 22050 Hz.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class VoiceChoice { Automatic, Synthetic };

// Decides once for the whole run: Automatic takes espeak-ng when it answers, Synthetic never
// does. Answers whether espeak-ng will speak.
bool ChooseVoice(VoiceChoice choice);

// A line in the game's language (E, D or P). `text` is the line as the game stores it (its code
// page), `utf8` the same line for espeak-ng; `pitch` is the speaker's pitch in Hz and `seed`
// varies the synthetic voice. A line espeak-ng fails on is spoken by the synthetic voice.
std::vector<int16_t> SpeakLine(const std::string& text, const std::string& utf8, char language,
                               float pitch, uint32_t seed);
