// Framed rectangles: the shaded frames of windows, controls, film boxes and face portraits.
#pragma once

#include "formats/picture.h"

// Shade levels of a frame: rings, corners, the light (top, left) and dark (bottom, right)
// edges, and the inside (-1: not shaded).
struct FrameStyle {
  int depth, corner, light, dark, inside;
};
constexpr FrameStyle kWindowFrame{4, 16, 10, 22, 16};
constexpr FrameStyle kRaisedControlFrame{3, 6, 0, 13, 6};
constexpr FrameStyle kPressedControlFrame{1, 6, 3, 13, 10};
constexpr FrameStyle kFilmBoxFrame{4, 10, 6, 13, -1};

// Shades a w x h rectangle at (x, y) of the area as a frame of depth + 1 rings.
void DrawFrame(PixelArea area, int x, int y, int w, int h, const FrameStyle& style);
