// The demo's two movies. Each shot is painted once on canvases and reduced to one palette; its
// frames are then put together from those indices (a still backdrop, cars, rain, birds), so
// that delta frames carry only what moves. The dawn under the end credits comes from the
// palette alone: each segment lights the same indices a little later in the morning.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "art.h"
#include "colour_quantiser.h"
#include "synth.h"

namespace {

constexpr int kW = kAvxWidth, kH = kAvxHeight;
using Frame = std::vector<uint8_t>;

// A picture as palette indices, with the pixels it covers.
struct Layer {
  int w = 0, h = 0;
  std::vector<uint8_t> index;
  std::vector<uint8_t> opaque;
};

// Pictures reduced together to at most `count` colours, their indices counted from `first`.
std::vector<Layer> Reduce(const std::vector<const Canvas*>& pictures, size_t count, int first,
                          std::vector<uint16_t>& colours) {
  std::vector<std::vector<uint16_t>> pixels;
  for (const Canvas* c : pictures) pixels.push_back(c->Colours565());
  IndexedPictures q = QuantisePictures(pixels, count);
  colours = q.palette;
  std::vector<Layer> out;
  for (size_t p = 0; p < pictures.size(); ++p) {
    const Canvas& c = *pictures[p];
    Layer l{c.width(), c.height(), std::move(q.pictures[p]), {}};
    l.opaque.resize(l.index.size());
    for (int y = 0; y < l.h; ++y)
      for (int x = 0; x < l.w; ++x) {
        size_t i = size_t(y) * l.w + x;
        l.index[i] = uint8_t(l.index[i] + first);
        l.opaque[i] = c.Alpha(x, y) >= 0.5f;
      }
    out.push_back(std::move(l));
  }
  return out;
}

void Stamp(Frame& frame, const Layer& l, int x0, int y0) {
  for (int y = std::max(0, -y0); y < l.h && y0 + y < kH; ++y)
    for (int x = std::max(0, -x0); x < l.w && x0 + x < kW; ++x) {
      size_t i = size_t(y) * l.w + x;
      if (l.opaque[i]) frame[size_t(y0 + y) * kW + x0 + x] = l.index[i];
    }
}

Rgb Of565(uint16_t c) {
  return {((c >> 11) & 31) / 31.0f, ((c >> 5) & 63) / 63.0f, (c & 31) / 31.0f};
}

void SetColour(AvxSegmentIn& s, int i, Rgb c) {
  auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  s.palette[size_t(3 * i)] = byte(c.r);
  s.palette[size_t(3 * i + 1)] = byte(c.g);
  s.palette[size_t(3 * i + 2)] = byte(c.b);
}

// Rain falling slantwise: streaks of index `ink`, where a steady fall has them at frame f.
void Rain(Frame& frame, int f, uint8_t ink, int count, uint32_t seed) {
  for (int k = 0; k < count; ++k) {
    uint32_t h = Hash(seed + uint32_t(k));
    int length = 6 + int(h % 7), speed = 40 + int((h >> 4) % 16);
    int x0 = int((h >> 9) % (kW + 80));
    int y0 = (int((h >> 19) % 560) + f * speed) % 560 - 60;
    for (int i = 0; i < length; ++i) {
      int y = y0 + i, x = x0 - y / 6;
      if (y >= 0 && y < kH && x >= 0 && x < kW) frame[size_t(y) * kW + x] = ink;
    }
  }
}

// The hero's car: a black sedan with a chrome line, its headlamps lit, facing right.
Canvas PaintChaseCar() {
  Canvas c(236, 86);
  c.FillPolygon({{4, 72}, {8, 44}, {56, 38}, {84, 10}, {160, 10}, {188, 38}, {230, 46}, {232, 72}},
                [](float, float y) { return Mix(Hex(0x2a3440), Hex(0x06080c), y / 86); });
  c.FillPolygon({{92, 16}, {154, 16}, {176, 38}, {72, 38}}, Flat(Hex(0x3a4a60)));
  c.FillRect(10, 52, 228, 55, Flat(Hex(0xa0a8b0)));
  for (float wx : {50.0f, 190.0f}) {
    c.FillEllipse(wx, 72, 14, 14, Flat(Hex(0x08080a)));
    c.FillEllipse(wx, 72, 6, 6, Flat(Hex(0x8890a0)));
  }
  c.FillEllipse(226, 48, 6, 5, Flat(Hex(0xfff8d0)));
  c.FillEllipse(8, 50, 3, 4, Flat(Hex(0xe02010)));
  return c;
}

// The river bridge at night: the far shore's lights, the water mirroring them, the deck with
// its railing and lamps.
Canvas PaintBridge() {
  Canvas c(kW, kH);
  c.FillRect(0, 0, kW, 250,
             [](float, float y) { return Mix(Hex(0x05081a), Hex(0x1c2240), y / 250); });
  for (int b = 0; b < 24; ++b) {
    float x0 = b * 28.0f, top = 150 + 70 * Noise(uint32_t(b * 13 + 5));
    c.FillRect(x0, top, x0 + 26, 250, Flat(Hex(0x0c1020)));
    for (float wy = top + 8; wy < 240; wy += 14)
      if (Noise(uint32_t(b * 101 + int(wy))) > 0.55f)
        c.FillRect(x0 + 6, wy, x0 + 10, wy + 5, Flat(Hex(0xe0b060)));
  }
  c.FillRect(0, 250, kW, kH,
             [](float, float y) { return Mix(Hex(0x0c1426), Hex(0x03060c), (y - 250) / 230); });
  for (int r = 0; r < 90; ++r) {  // the lights' broken mirror images in the water
    float x = Noise(uint32_t(r * 7 + 1)) * kW, y = 256 + Noise(uint32_t(r * 11 + 3)) * 200;
    c.FillRect(x, y, x + 4 + 10 * Noise(uint32_t(r)), y + 2, Flat(Hex(0xc09050)), 0.5f);
  }
  c.FillRect(0, 318, kW, 350, Flat(Hex(0x1a1a22)));  // the deck
  c.FillRect(0, 350, kW, 372,
             [](float, float y) { return Mix(Hex(0x101016), Hex(0x05060a), (y - 350) / 22); });
  c.FillRect(0, 300, kW, 304, Flat(Hex(0x3a3a44)));  // the railing
  for (float px = 10; px < kW; px += 40) c.FillRect(px, 300, px + 4, 320, Flat(Hex(0x30303a)));
  for (float lx = 80; lx < kW; lx += 160) {
    c.FillRect(lx, 200, lx + 5, 318, Flat(Hex(0x26262e)));
    c.FillEllipse(lx + 2, 198, 10, 6, Flat(Hex(0xffe0a0)));
    c.Glow(lx + 2, 198, 90, Hex(0xffc070), 0.5f);
  }
  return c;
}

// One shot of the chase: a backdrop, and the cars crossing it between the given frames.
struct Crossing {
  int layer;  // 1 the taxi, 2 the hero's car
  int from, to;
  int y;
  bool leftToRight;
};

AvxSegmentIn ChaseShot(const Canvas& backdrop, bool mirrored, int frames,
                       const std::vector<Crossing>& cars, uint32_t seed) {
  Canvas taxi = PaintPassingCar(), hero = PaintChaseCar();
  if (mirrored) taxi = taxi.Mirrored(), hero = hero.Mirrored();
  std::vector<uint16_t> colours;
  std::vector<Layer> layers = Reduce({&backdrop, &taxi, &hero}, 250, 1, colours);
  AvxSegmentIn shot;
  shot.rate = 10;
  for (size_t i = 0; i < colours.size(); ++i) SetColour(shot, int(i + 1), Of565(colours[i]));
  const uint8_t rain = 255;
  SetColour(shot, rain, Hex(0x8a9ab4));
  for (int f = 0; f < frames; ++f) {
    Frame frame = layers[0].index;
    for (const Crossing& car : cars) {
      if (f < car.from || f > car.to) continue;
      const Layer& l = layers[size_t(car.layer)];
      float across = float(f - car.from) / float(car.to - car.from);
      int x = int(std::lround(-l.w + across * (kW + l.w)));
      Stamp(frame, l, car.leftToRight ? x : kW - l.w - x, car.y);
    }
    Rain(frame, f, rain, 45, seed);
    shot.frames.push_back(std::move(frame));
  }
  return shot;
}

// --- The city at dawn -------------------------------------------------------------------------

constexpr int kSkyBands = 60, kSkyFirst = 1, kSun = 62, kHalo = 63, kBird = 64;
constexpr int kWindowFirst = 70, kWindowGroups = 8, kCityFirst = 80, kCityColours = 170;
constexpr float kSkyline = 330;

struct Window {
  int x, y, group;
};

// The roofs against the sky (transparent above them), the street below; the lit windows are
// listed apart, so that the palette can put them out one group after another.
Canvas PaintDawnCity(std::vector<Window>& windows) {
  Canvas c(kW, kH);
  for (int b = 0; b < 16; ++b) {  // the far row
    float x0 = b * 40.0f, top = 190 + 90 * Noise(uint32_t(b * 31 + 7));
    c.FillRect(x0, top, x0 + 40, kSkyline + 10, Flat(Hex(0x4a4658)));
  }
  for (int b = 0; b < 9; ++b) {  // the near row, with windows
    float x0 = b * 72.0f - 10, top = 250 + 60 * Noise(uint32_t(b * 17 + 3));
    Rgb wall = Mix(Hex(0x3a3038), Hex(0x2a2a36), Noise(uint32_t(b)));
    c.FillRect(x0, top, x0 + 70, 410, Flat(wall));
    c.FillRect(x0, top, x0 + 70, top + 4, Flat(Scale(wall, 1.4f)));
    for (int wy = int(top) + 14; wy + 14 < 396; wy += 22)
      for (int wx = int(x0) + 8; wx + 10 < int(x0) + 66; wx += 18) {
        c.FillRect(wx, wy, wx + 10, wy + 13, Flat(Hex(0x1a1822)));
        if (Noise(uint32_t(wx * 7 + wy * 3)) > 0.55f)
          windows.push_back({wx, wy, int(Hash(uint32_t(wx + wy * 640)) % kWindowGroups)});
      }
  }
  c.FillRect(0, 410, kW, kH,
             [](float, float y) { return Mix(Hex(0x4a4450), Hex(0x2a2630), (y - 410) / 70); });
  c.FillRect(0, 410, kW, 414, Flat(Hex(0x6a6070)));  // the kerb
  for (float px = 30; px < kW; px += 150) c.FillRect(px, 424, px + 60, 427, Flat(Hex(0x5a5262)));
  return c;
}

// The palette of the morning at t (0 first light, 1 full morning).
void DawnPalette(AvxSegmentIn& s, float t, const std::vector<uint16_t>& city) {
  Rgb top = Mix(Hex(0x0c0e2a), Hex(0x6a94cc), t), horizon = Mix(Hex(0x5a2a40), Hex(0xffd8a0), t);
  for (int b = 0; b < kSkyBands; ++b)
    SetColour(s, kSkyFirst + b, Mix(top, horizon, std::pow(b / float(kSkyBands - 1), 1.6f)));
  Rgb sun = Mix(Hex(0xd04a20), Hex(0xfff4d0), t);
  SetColour(s, kSun, sun);
  SetColour(s, kHalo, Mix(horizon, sun, 0.5f));
  SetColour(s, kBird, Mix(Hex(0x101018), Hex(0x2a2830), t));
  float light = 0.5f + 0.5f * t;
  Rgb tint = Mix(Hex(0x8890c8), Hex(0xffe8d0), t);
  for (size_t i = 0; i < city.size(); ++i) {
    Rgb c = Of565(city[i]);
    SetColour(
        s, kCityFirst + int(i),
        {c.r * tint.r * light * 1.3f, c.g * tint.g * light * 1.3f, c.b * tint.b * light * 1.3f});
  }
  for (int g = 0; g < kWindowGroups; ++g) {
    float out = 0.15f + 0.1f * g;  // when the group goes dark
    Rgb dark = Scale(Mix(Hex(0x1a1822), tint, 0.2f), light * 1.3f);
    SetColour(s, kWindowFirst + g, t < out ? Hex(0xffc868) : dark);
  }
}

// The segments of the credits: frames and rates. Segment 7 is the long still one (the film reel
// turns over it), 19 the one whose sound fades.
struct OutroSegment {
  int frames, rate;
};
constexpr OutroSegment kOutroSegments[20] = {
    {20, 10}, {6, 10}, {6, 10}, {6, 10}, {10, 10}, {6, 10}, {6, 10}, {80, 40}, {5, 10}, {5, 10},
    {5, 10},  {5, 10}, {5, 10}, {5, 10}, {5, 10},  {5, 10}, {5, 10}, {5, 10},  {5, 10}, {15, 10}};

}  // namespace

AvxMovieIn PaintChaseMovie() {
  AvxMovieIn movie;
  movie.rgbPalette = true;
  Canvas street = PaintStreet().Crop(376, 0, kW, kH), bridge = PaintBridge();
  // The street before the jeweller's: the taxi races past, the hero's car after it.
  movie.segments.push_back(
      ChaseShot(street, false, 50, {{1, 4, 20, 392, true}, {2, 14, 32, 388, true}}, 11));
  // The bridge: both come back the other way, the hero's car closing in.
  movie.segments.push_back(
      ChaseShot(bridge, true, 50, {{1, 6, 22, 236, false}, {2, 10, 25, 232, false}}, 23));
  float seconds = 0;
  for (const AvxSegmentIn& s : movie.segments) seconds += float(s.frames.size()) / s.rate;
  movie.pcm = MovieSound(Piece::Street, seconds, true,
                         {{0.4f, 2.0f, true, 55},
                          {1.4f, 3.2f, true, 70},
                          {5.6f, 7.2f, false, 55},
                          {6.0f, 7.5f, false, 70}});
  return movie;
}

AvxMovieIn PaintOutroMovie() {
  std::vector<Window> windows;
  Canvas city = PaintDawnCity(windows);
  std::vector<uint16_t> cityColours;
  Layer roofs = Reduce({&city}, kCityColours, kCityFirst, cityColours)[0];
  AvxMovieIn movie;
  int count = int(std::size(kOutroSegments)), moving = 0;
  for (int s = 0; s < count; ++s) {
    float t = float(s) / float(count - 1);
    AvxSegmentIn seg;
    seg.rate = uint16_t(kOutroSegments[s].rate);
    DawnPalette(seg, t, cityColours);
    // The sun climbs from behind the roofs, a little higher at each segment.
    float sunY = 360 - 190 * t, sunX = 470;
    Frame base(size_t(kW) * kH);
    for (int y = 0; y < kH; ++y) {
      float dy = y - sunY;
      for (int x = 0; x < kW; ++x) {
        float d = std::sqrt((x - sunX) * (x - sunX) + dy * dy);
        base[size_t(y) * kW + x] =
            d < 26   ? uint8_t(kSun)
            : d < 34 ? uint8_t(kHalo)
                     : uint8_t(kSkyFirst + std::min(kSkyBands - 1, int(y * kSkyBands / kSkyline)));
      }
    }
    Stamp(base, roofs, 0, 0);
    for (const Window& w : windows)
      for (int y = w.y + 1; y < w.y + 12; ++y)
        std::fill_n(base.begin() + long(y) * kW + w.x + 1, 8, uint8_t(kWindowFirst + w.group));
    for (int f = 0; f < kOutroSegments[s].frames; ++f) {
      Frame frame = base;
      // Five birds cross the sky, their wings up and down; they rest in the still segment.
      if (s != 7 || f == 0) ++moving;
      for (int b = 0; b < 5; ++b) {
        int bx = (b * 140 + moving * 6) % (kW + 40) - 20, by = 60 + b * 23 + (b % 2) * 9;
        int lift = (moving / 2 + b) % 2 ? -2 : 2;
        for (int k = -5; k <= 5; ++k) {
          int x = bx + k, y = by + (k < 0 ? -k : k) * lift / 5 - (k == 0 ? 0 : lift);
          if (x >= 0 && x < kW && y >= 0 && y < kH) frame[size_t(y) * kW + x] = uint8_t(kBird);
        }
      }
      seg.frames.push_back(std::move(frame));
    }
    movie.segments.push_back(std::move(seg));
  }
  float seconds = 0;
  for (const AvxSegmentIn& s : movie.segments) seconds += float(s.frames.size()) / s.rate;
  movie.pcm = MovieSound(Piece::Menu, seconds, false, {});
  return movie;
}

// The film reel turning at the top left of the credits: three pictures a third of a hole apart,
// each covering the same round patch, so that they replace one another whole.
std::vector<Canvas> PaintFilmReel() {
  std::vector<Canvas> out;
  for (int phase = 0; phase < 3; ++phase) {
    Canvas c(112, 112);
    c.FillEllipse(56, 56, 55, 55, [](float x, float y) {
      return Mix(Hex(0xb0b0b8), Hex(0x505058), (x + y) / 224);
    });
    c.FillEllipse(56, 56, 48, 48, Flat(Hex(0x707078)));
    for (int k = 0; k < 3; ++k) {
      float a = (k * 120 + phase * 40) * 3.14159265f / 180;
      c.FillEllipse(56 + 28 * std::cos(a), 56 + 28 * std::sin(a), 14, 14, Flat(Hex(0x181820)));
    }
    c.FillEllipse(56, 56, 8, 8, Flat(Hex(0xd0d0d8)));
    c.FillEllipse(56, 56, 3, 3, Flat(Hex(0x181820)));
    out.push_back(std::move(c));
  }
  return out;
}
