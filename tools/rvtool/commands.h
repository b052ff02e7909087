// The subcommands of rvtool; each takes the arguments after its own name.
#pragma once

int PakCommand(int argc, char** argv);
int SndCommand(int argc, char** argv);
int TextCommand(int argc, char** argv);
int PicCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int MacrosCommand(int argc, char** argv);
