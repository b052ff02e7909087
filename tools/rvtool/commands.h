// The subcommands of rvtool; each takes the arguments after its own name.
#pragma once

#include <functional>
#include <string>

int PakCommand(int argc, char** argv);
int SndCommand(int argc, char** argv);
int TextCommand(int argc, char** argv);
int PicCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int MacrosCommand(int argc, char** argv);
int WalkCommand(int argc, char** argv);

// The walk-area check of the loaded scene: one report per finding; answers how many are faults
// (warnings are not).
int CheckWalkArea(const std::function<void(bool warning, const std::string& line)>& report);

// The scene description (the first .CCG member) of an open archive, or none.
const char* FindSceneMember(int archive);
