// The subcommands of rvtool; each takes the arguments after its own name.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/wav_format.h"

int PakCommand(int argc, char** argv);
int SndCommand(int argc, char** argv);
int TextCommand(int argc, char** argv);
int PicCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int MacrosCommand(int argc, char** argv);
int WalkCommand(int argc, char** argv);
int AvxCommand(int argc, char** argv);
int DlgCommand(int argc, char** argv);
int SaveCommand(int argc, char** argv);
int StreamCommand(int argc, char** argv);
int FlxCommand(int argc, char** argv);

// A subcommand's actions: "rvtool COMMAND ACTION ARGS...". RunAction prints the help for --help
// or -h anywhere, else runs the action named first with the arguments after it; a missing or
// unknown action is one line on standard error and exit 1.
struct Action {
  const char* name;
  int (*run)(int argc, char** argv);
};
int RunAction(const char* command, const char* help, int argc, char** argv,
              std::initializer_list<Action> actions);

// The walk-area check of the loaded scene: one report per finding; answers how many are faults
// (warnings are not).
int CheckWalkArea(const std::function<void(bool warning, const std::string& line)>& report);

// The scene description (the first .CCG member) of an open archive, or none.
const char* FindSceneMember(int archive);

// A WAVE file's PCM read whole; false with a one-line reason.
bool ReadWavInput(const std::string& path, WavData& wav, std::string& error);
// PCM to `channels` channels (averaged or copied) at `rate` (linear interpolation).
std::vector<int16_t> ConvertPcm(const WavData& in, uint32_t rate, uint32_t channels);
