// The test pattern.
#include "test_pattern.h"

#include "draw/blitters.h"
#include "platform/display.h"

void DrawTestPattern() {
  for (int x = 0; x < 640; ++x) {
    // There are eight bands of 80 pixels, and the band's three bits pick red, green and blue in
    // RGB565. Band 5 (binary 101) gives 0xF800 | 0x001F.
    int band = x / 80;
    uint16_t colour = static_cast<uint16_t>(((band & 1) ? 0xF800 : 0) | ((band & 2) ? 0x07E0 : 0) |
                                            ((band & 4) ? 0x001F : 0));
    for (int y = 0; y < 160; ++y) PutPixel(x, y, colour);
    // The shade step x * 32 / 640 runs from 0 at the left to 31 at the right.
    for (int y = 160; y < 320; ++y) PutPixel(x, y, ShadeColour(0xFFFF, x * 32 / 640));
  }
  Picture8Ptr checker = NewPicture8(16, 16);
  checker->colours[1] = 0xFFE0;
  checker->colours[2] = 0x001F;
  // Colour indices 2 and 4 alternate by the parity of row plus column.
  for (int i = 0; i < 256; ++i) checker->Pixels()[i] = ((i / 16 + i % 16) & 1) ? 2 : 4;
  checker->Pixels()[0] = 0;  // a transparent corner shows the key at work
  const uint16_t fractions[] = {0x8000, 0x5555, 0x4000};
  for (int k = 0; k < 3; ++k) {
    // The size is 16 divided by a 16.16 fraction: 0x8000 gives 32, 0x5555 gives 48 and 0x4000
    // gives 64.
    int size = static_cast<int>((16u << 16) / fractions[k]);
    PutScaled8Keyed(40 + k * 150, 340, size, size, fractions[k], 0, 0, 0, checker.get());
  }
  PutScaled8Keyed(490, 340, 16, 16, 0, -1, 0, 0, checker.get());  // mirrored
  DrawDebugText(8, 450, "Rook Vantell test pattern %d", 42);
}
