// RookVantell: the game on the real backend.
#include <cstdlib>
#include <cstring>

#include "frame/app_frame.h"
#include "platform/host/sdl/sdl_host.h"

int main(int argc, char** argv) {
  // A crashed game starts a copy of itself to show its report's box.
  if (argc == 4 && std::strcmp(argv[1], sdlhost::kCrashBoxOption) == 0)
    return sdlhost::SdlHost::RunCrashBox(argv[2], argv[3]);
  // The game reads no command line, except the window scale of this port.
  int scale = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--scale") == 0) scale = std::atoi(argv[i + 1]);
  static sdlhost::SdlHost sdl;
  sdl.Install(scale > 0 && scale <= 8 ? scale : 0);
  sdl.Exit(WinMain());
}
