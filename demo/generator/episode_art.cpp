// The episodes' opening scenes the temporary game-over menu leads to: each a single painted
// picture in its own light, and the night watch's lantern for the one with a watchman's round.
#include <cmath>

#include "art.h"

Canvas PaintEpisodeScene(int episode) {
  struct Light {
    uint32_t sky, horizon, ground;
  };
  const Light lights[] = {{0x101828, 0x385078, 0x181a20},   // 1: the harbour at night
                          {0x302018, 0xa06030, 0x201810},   // 2: the warehouse at dusk
                          {0x081008, 0x204028, 0x101410},   // 3: the park, the watchman's round
                          {0x202428, 0x8090a0, 0x303438}};  // 4: the station in the morning
  const Light& l = lights[(episode - 1) & 3];
  Canvas c(640, 480);
  c.FillRect(0, 0, 640, 330,
             [&](float, float y) { return Mix(Hex(l.sky), Hex(l.horizon), y / 330); });
  for (int b = 0; b < 12; ++b) {
    float bx = b * 56 - 8, top = 140 + 140 * Noise(uint32_t(b * 7 + episode * 31));
    c.FillRect(bx, top, bx + 50, 330, Flat(Scale(Hex(l.ground), 0.7f)));
    for (float wy = top + 14; wy < 310; wy += 26)
      if (Noise(uint32_t(wy + bx * 3 + episode)) > 0.6f)
        c.FillRect(bx + 10, wy, bx + 20, wy + 10, Flat(Hex(0xe0c070)), 0.8f);
  }
  c.FillRect(0, 330, 640, 480, [&](float, float y) {
    return Mix(Hex(l.ground), Scale(Hex(l.horizon), 0.4f), (y - 330) / 150);
  });
  c.Grain(0.05f, uint32_t(40 + episode));
  return c;
}

Canvas PaintLantern() {
  Canvas c(40, 60);
  c.Glow(20, 34, 20, Hex(0xffc060), 0.7f);
  c.FillRect(16, 2, 24, 12, Flat(Hex(0x202020)));
  c.FillRect(10, 12, 30, 50, Flat(Hex(0x302820)));
  c.FillRect(14, 16, 26, 46, Flat(Hex(0xffd880)));
  return c;
}
