// A small built-in font for debug lines: yellow text over a black box, 10 pixels a character.
#pragma once

#include <cstdint>

// Fills the box (x, y, x + 10 * length, y + 15) with black and draws the text in yellow, cut to
// the target of width by height pixels. Colours follow the display's 5-5-5 setting.
void DrawDebugGlyphs(uint16_t* target, int width, int height, int x, int y, const char* text,
                     int length);
