// The persistent settings: the game's registry key, the options record and the path prefixes.
#pragma once

#include <cstdint>
#include <string>

#include "formats/config_record.h"

// The language of every text the game shows, chosen when the program was built: 'D' German,
// 'P' Polish, any other letter English. It is defined alone in frame/build_language.cpp, so
// that a program in another language differs from this one in that file only.
extern const char languageLetter;

// Owned here; the option pages edit `config` in place and call SaveConfiguration afterwards.
extern Config config;
extern uint16_t inWindow;      // low 16 bits of "InWindow"; 0 when not read
extern uint32_t lightVersion;  // "EasyVer" was nonzero
extern char dataRoot[256];     // prefix of every data path

// A game path: dataRoot and the path relative to it.
std::string GamePath(const std::string& relative);

// Reads the key once at start-up. 1 when the installation directory was found, else 0.
uint32_t ReadConfiguration();
// The "Directory" value, or "" when the key or the value cannot be read.
std::string ReadInstallDirectory();
// Reads "InWindow", "EasyVer" and "Config". 1 when the key is writable and "Config" held exactly
// one record; otherwise 0 and `c` keeps its contents.
uint32_t ReadSettings(Config& c);
// 1 when the key is writable; writes the first `size` bytes of the record when size is nonzero.
uint32_t WriteConfig(const Config& c, uint32_t size);
// Holds every option to its range (a hand-edited registry file), logging each one held, so that
// no knob of the option pages stands off its track.
void ClampOptions(Config& c);
// Writes the whole in-memory record; failures are silent.
void SaveConfiguration();

// The options of a freshly created record (every field but soundAvailable and mediaRoot).
void SetConfigDefaults(Config& c);
// Zeroes every setting, as at process start.
void ResetConfigurationState();
