// RookVantell: the game on the real backend.
#include <cstdio>
#include <cstring>

#include "platform/host/common/command_line.h"
#include "platform/host/sdl/sdl_host.h"

int main(int argc, char** argv) {
  // A crashed game starts a copy of itself to show its report's box.
  if (argc == 4 && std::strcmp(argv[1], sdlhost::kCrashBoxOption) == 0)
    return sdlhost::SdlHost::RunCrashBox(argv[2], argv[3]);
  // Read before anything else: the informational options and faults end here, before the
  // window, the instance lock or the registry file are touched.
  host::CommandLine line = host::ParseCommandLine(argc, argv, host::Options::Game);
  if (int code = host::AnswerCommandLine(line, "RookVantell", host::Options::Game, stdout, stderr);
      code >= 0)
    return code;
  static sdlhost::SdlHost sdl;
  sdl.Install(line.scale, line.inWindow);
  sdl.Exit(WinMain());
}
