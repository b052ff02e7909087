// Fuzz target: the About page's credits over arbitrary bytes. The text is read line by line and
// scrolled for a thousand scroller calls; the reader must never search for ever (an empty
// text, one without a line) and the strip is never written outside its rows (ASan watches).
#include <cstdint>
#include <vector>

#include "frontend/credits.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  if (size > kCreditsCapacity) return 0;  // the page shows no text for a larger member
  CreditsScroller s;
  PrepareCredits(s, std::vector<uint8_t>(data, data + size));
  s.scrolling = true;
  s.pause = 0;  // straight to the moves; a pause line read later holds them again
  for (int i = 0; i < 1000; ++i) CreditsStep(s, (i & 63) == 7);
  if (s.pause < 0 || s.pause > kCreditsPause) __builtin_trap();
  return 0;
}
