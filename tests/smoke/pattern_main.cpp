// rv_pattern: the test pattern in a real window, for looking at the real backend. Closes with
// the window (or after --seconds N).
#include <cstdlib>
#include <cstring>

#include "frame/app_frame.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/host/sdl/sdl_host.h"
#include "test_pattern.h"

int main(int argc, char** argv) {
  int seconds = 0, scale = 0;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--scale") == 0) scale = std::atoi(argv[i + 1]);
  }
  static sdlhost::SdlHost sdl;
  sdl.Install(scale);
  host::Get().window->Create("Rook Vantell test pattern");
  InstallAppFrameHooks();
  StartFrameClock(PumpMessages);
  host::Get().window->Show();
  InitDisplay(OnDisplayReady);
  SetupDisplay(kDisplayWindowed, 640, 480, 16, kBufferWidth, kBufferHeight, 0);
  DrawTestPattern();
  for (int frame = 0; seconds == 0 || frame < seconds * 100; ++frame) {
    MarkFrame();
    if (PumpMessages()) break;
    WaitSinceMark(5);
  }
  sdl.Exit(0);
}
