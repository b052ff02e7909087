// Small movies for the movie tests: bars with a moving square, a palette that tells indices
// apart, a sine for the sound, and subtitles of one colour.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/avx_format.h"
#include "formats/dlg_format.h"

// Frame k of a segment: bars of indices 1..10 and a 40-pixel square of index 200 + segment
// that moves 16 pixels a frame.
inline std::vector<uint8_t> SampleFrame(int segment, int k) {
  std::vector<uint8_t> f(size_t(kAvxWidth) * kAvxHeight);
  for (int y = 0; y < kAvxHeight; ++y)
    for (int x = 0; x < kAvxWidth; ++x) {
      bool square = x >= 16 * k && x < 16 * k + 40 && y >= 100 && y < 140;
      f[size_t(y) * kAvxWidth + x] = uint8_t(square ? 200 + segment : 1 + x / 64);
    }
  return f;
}

inline std::array<uint8_t, 768> SamplePalette(int shift) {
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 256; ++i) {
    p[size_t(3 * i)] = uint8_t(i + shift);
    p[size_t(3 * i + 1)] = uint8_t(255 - i);
    p[size_t(3 * i + 2)] = uint8_t(i * 7);
  }
  return p;
}

// `frames` frames a segment at `rate`, a 440 Hz sine long enough for all of them.
inline AvxMovieIn SampleMovie(std::vector<int> frames, uint16_t rate, bool rgb = true,
                              bool mode1 = false) {
  AvxMovieIn m;
  m.mode1 = mode1;
  m.rgbPalette = rgb;
  double seconds = 3;
  for (size_t s = 0; s < frames.size(); ++s) {
    AvxSegmentIn seg;
    seg.rate = rate;
    seg.palette = SamplePalette(int(s) * 8);
    for (int k = 0; k < frames[s]; ++k) seg.frames.push_back(SampleFrame(int(s), k));
    m.segments.push_back(seg);
    seconds += double(frames[s]) / rate;
  }
  size_t n = size_t(seconds * kAvxSampleRate);
  m.pcm.resize(n * 2);
  for (size_t i = 0; i < n; ++i)
    m.pcm[2 * i] = m.pcm[2 * i + 1] = int16_t(8000 * std::sin(2 * M_PI * 440 * double(i) / 44100));
  return m;
}

// One subtitle record: a width x height block of `colour` (mode 0) or of the byte 255 with a
// black frame (mode 1).
inline DlgRecordIn SampleSubtitle(int first, int last, int x, int y, int w, int h, int mode,
                                  uint16_t colour = 0xF800, int segment = 0) {
  DlgRecordIn r;
  r.place.first = uint16_t(first), r.place.last = uint16_t(last);
  r.place.x = uint16_t(x), r.place.y = uint16_t(y);
  r.place.width = uint16_t(w), r.place.height = uint16_t(h);
  r.place.segment = uint16_t(segment);
  r.place.red = 255, r.place.green = 255, r.place.blue = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      bool edge = i == 0 || j == 0 || i == w - 1 || j == h - 1;
      if (mode == 1)
        r.pixels8.push_back(edge ? kDlgBlack : kDlgColour);
      else
        r.pixels16.push_back(colour);
    }
  return r;
}
