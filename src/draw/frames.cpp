// Framed rectangles.
#include "draw/frames.h"

#include "draw/blitters.h"

namespace {

// Shades in place; a level of 0 or less leaves pixels untouched, so a style's 0 edge draws
// nothing.
void ShadeRun(PixelArea a, int x, int y, int w, int h, int level) {
  if (level > 0) ShadeRect(x, y, w, h, level, a, x, y, a);
}

}  // namespace

void DrawFrame(PixelArea a, int x, int y, int w, int h, const FrameStyle& s) {
  // Ring i is inset by i pixels, up to depth inclusive. The light top row takes the top-left
  // corner, the dark bottom row the bottom-right; the other two corners take the corner level.
  for (int i = 0; i <= s.depth; ++i) {
    ShadePixel(x + w - i - 1, y + i, s.corner, a, x + w - i - 1, y + i, a);
    ShadePixel(x + i, y + h - i - 1, s.corner, a, x + i, y + h - i - 1, a);
    ShadeRun(a, x + i, y + i, w - 2 * i - 1, 1, s.light);
    ShadeRun(a, x + i, y + i + 1, 1, h - 2 * i - 2, s.light);
    ShadeRun(a, x + w - i - 1, y + i + 1, 1, h - 2 * i - 2, s.dark);
    ShadeRun(a, x + i + 1, y + h - i - 1, w - 2 * i - 1, 1, s.dark);
  }
  // Starts past the last ring: depth 4 gives x + 5 and w - 10.
  if (s.inside >= 0)
    ShadeRun(a, x + s.depth + 1, y + s.depth + 1, w - 2 * s.depth - 2, h - 2 * s.depth - 2,
             s.inside);
}
