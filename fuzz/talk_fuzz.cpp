// Fuzz target: talk texts and answer menus from hostile texts and widths. The first two bytes
// choose a width (also 0, -5 and 5000), the rest is the text, with no terminator within the
// text field, 255s and lone blanks as the fuzzer makes them. The line breaker must keep its
// lines within 79 characters and five lines; the box and the menu draw and go without writing
// outside their pictures (ASan watches).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "draw/sprites.h"
#include "frontend/talk_text.h"
#include "fuzz_support.h"
#include "platform/display.h"
#include "world/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static Picture16Ptr background = [] {
    ClearSprites();
    Picture16Ptr p = NewPicture16(kBufferWidth, kBufferHeight);
    compositor.background = p.get();
    return p;
  }();
  (void)background;
  if (size < 2) return 0;
  static constexpr int kWidths[] = {0, -5, 5000, 1, 300, 600, 640, 79};
  int width = data[0] < 8 ? kWidths[data[0]] : static_cast<int8_t>(data[0]) * 8 + data[1];
  // The text fills a line's whole field: no terminator within its 280 bytes unless the bytes
  // bring one.
  DialogueLine& line = scene.lines[0];
  size_t n = std::min(size - 2, sizeof line.text);
  std::memcpy(line.text, data + 2, n);
  if (n < sizeof line.text) line.text[n] = 0;
  line.text[sizeof line.text - 1] = 0;  // the loader ends every text
  line.width = static_cast<int16_t>(width);
  line.hidden = 0;
  TalkLines lines = BreakTalkLines(line.text, width);
  if (lines.count < 1 || lines.count > kMaxTalkLines) __builtin_trap();
  for (const auto& l : lines.lines)
    if (std::strlen(l) > kMaxTalkLineChars) __builtin_trap();
  DrawTalkBox(data[1] * 4 - 200, data[0] * 2 - 100, width, 0x0841, 0xFFFF, line.text);
  HideTalkText();
  // A menu of the same line eight times, placed from the bytes.
  scene.lineCount = 9;
  for (int i = 1; i < 9; ++i) scene.lines[i] = line;
  OpenAnswerMenu(data[0] * 3 - 50, data[1] * 2, 0, 9 + (data[1] & 3), 3, 0xFFE0);
  if (answerMenu.count > kMaxMenuLines) __builtin_trap();
  PollAnswerMenu(3, 0xFFE0, 3, 0xFFFF);
  CloseAnswerMenu();
  if (spriteList.count != 0) __builtin_trap();
  return 0;
}
