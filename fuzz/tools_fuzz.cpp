// Fuzz target: hostile element lists. The bytes are the list as loaded, with no terminator; the
// first byte chooses the tool asked for. Every looked-up text goes into the tooltip panel, which
// must keep within the screen and its pictures (ASan watches).
#include <cstdint>
#include <span>
#include <string>

#include "draw/sprites.h"
#include "fuzz_support.h"
#include "platform/display.h"
#include "world/tools.h"
#include "world/tooltip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static Picture16Ptr background = [] {
    ClearSprites();
    Picture16Ptr p = NewPicture16(kBufferWidth, kBufferHeight);
    compositor.background = compositor.captureBackground = p.get();
    return p;
  }();
  (void)background;
  if (size < 1) return 0;
  static const char* const kNames[] = {"SPINKA.BM", "KLUCZ.BM", "", "???", "A", "WYTRYCH.BM"};
  std::span<const uint8_t> list(data + 1, size - 1);
  std::string asked = kNames[data[0] % 6];
  // Also a name taken from the list itself, so that matches happen.
  if (data[0] >= 128 && size > 4) asked.assign(reinterpret_cast<const char*>(data + 1), 3);
  std::string text = LookUpToolText(list, asked.c_str());
  ShowTooltipPanel(400, text.c_str(), (data[0] & 3) * 125);
  if (tooltip.state != kTooltipNone) {
    int width = tooltip.panel->width;
    if (tooltip.screenX < 0 || width > 640 || tooltip.x + width > 1016) __builtin_trap();
  }
  for (int step = 0; step < 20; ++step) TooltipFadeInStep();
  FadeTooltipOut(nullptr);
  if (spriteList.count != 0) __builtin_trap();
  return 0;
}
