// Sample pictures for the tests and the fuzz seeds: good .BM and .PBM files and hostile ones.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/picture.h"
#include "formats/picture_format.h"

namespace picsamples {

enum class Form { Bm, Pbm, PackedPbm };

inline uint32_t Next(uint32_t& x) {
  x = x * 1103515245u + 12345u;
  return x >> 16;
}

// Colours 1..0xFFFF with some transparent pixels among them.
inline Picture16Ptr Picture16Of(uint16_t width, uint16_t height, uint32_t seed) {
  Picture16Ptr p = NewPicture16(width, height);
  for (size_t i = 0; i < size_t{width} * height; ++i) {
    uint32_t r = Next(seed);
    p->Pixels()[i] = r % 7 == 0 ? 0 : static_cast<uint16_t>(r % 0xFFFF + 1);
  }
  return p;
}

// A full table and runs of every length from 1 to 300, so that packing meets single pixels,
// pairs, short runs and runs longer than one count byte holds.
inline Picture8Ptr Picture8Of(uint16_t width, uint16_t height, uint32_t seed) {
  Picture8Ptr p = NewPicture8(width, height);
  for (int i = 1; i < 128; ++i) p->colours[i] = static_cast<uint16_t>(Next(seed) | 1);
  size_t count = size_t{width} * height;
  for (size_t i = 0; i < count;) {
    uint8_t b = static_cast<uint8_t>(Next(seed) & 0xFE);
    size_t run = Next(seed) % 4 == 0 ? Next(seed) % 300 + 1 : Next(seed) % 3 + 1;
    for (size_t k = 0; k < run && i < count; ++k) p->Pixels()[i++] = b;
  }
  return p;
}

inline std::vector<uint8_t> Write(Form form, uint16_t width, uint16_t height, uint32_t seed) {
  if (form == Form::Bm) return WritePicture16(*Picture16Of(width, height, seed));
  Picture8Ptr p = Picture8Of(width, height, seed);
  return form == Form::Pbm ? WritePicture8(*p) : WritePackedPicture8(*p);
}

// A 3x2 packed picture by hand: 4, then a run of 0 pixels of 6, a run of three 6s, 8, a run of
// one 8, then two bytes after the last run.
inline std::vector<uint8_t> HandPacked() {
  std::vector<uint8_t> b(kPicture8Head, 0);
  b[0] = 3;
  b[2] = 2;
  b[6] = 0x34;  // colour 1
  for (uint8_t v : {0x04, 0x07, 0x00, 0x07, 0x03, 0x08, 0x09, 0x01, 0xEE, 0x07}) b.push_back(v);
  return b;
}

inline void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct Hostile {
  const char* what;
  Form form;
  std::vector<uint8_t> bytes;
  PictureCheck check;
};

// Every way a picture can lie about its size, for each form.
inline std::vector<Hostile> HostilePictures() {
  std::vector<Hostile> out;
  auto with = [&](const char* what, Form form, PictureCheck check, auto change) {
    std::vector<uint8_t> b = Write(form, 20, 7, 3);
    change(b);
    out.push_back({what, form, b, check});
  };
  using C = PictureCheck;
  for (Form f : {Form::Bm, Form::Pbm, Form::PackedPbm}) {
    with("empty", f, C::ShortHead, [](auto& b) { b.clear(); });
    with("head cut short", f, C::ShortHead,
         [f](auto& b) { b.resize(f == Form::Bm ? 3 : kPicture8Head - 1); });
    with("width 0", f, C::ZeroSize, [](auto& b) { Put16(b, 0, 0); });
    with("height 0", f, C::ZeroSize, [](auto& b) { Put16(b, 2, 0); });
  }
  for (Form f : {Form::Bm, Form::Pbm}) {
    with("one pixel byte short", f, C::ShortPixels, [](auto& b) { b.pop_back(); });
    with("head only", f, C::ShortPixels,
         [f](auto& b) { b.resize(f == Form::Bm ? kPicture16Head : kPicture8Head); });
    with("65535 x 65535 over few bytes", f, C::ShortPixels, [](auto& b) {
      Put16(b, 0, 65535);
      Put16(b, 2, 65535);
    });
    with("one row more than the data", f, C::ShortPixels, [](auto& b) { Put16(b, 2, 8); });
  }
  const Form p = Form::PackedPbm;
  with("no runs at all", p, C::RunsEndEarly, [](auto& b) { b.resize(kPicture8Head); });
  with("last run missing", p, C::RunsEndEarly, [](auto& b) {
    b = HandPacked();
    b.resize(b.size() - 4);
  });
  with("a run without its count", p, C::RunsEndEarly, [](auto& b) {
    b = HandPacked();
    b.resize(b.size() - 3);
  });
  with("one row more than the runs", p, C::RunsEndEarly, [](auto& b) { Put16(b, 2, 8); });
  with("a run one past the end", p, C::RunPastEnd, [](auto& b) {
    b = HandPacked();
    b[kPicture8Head + 7] = 2;
  });
  with("a run of 255 in a 1x1 picture", p, C::RunPastEnd, [](auto& b) {
    b.resize(kPicture8Head);
    Put16(b, 0, 1);
    Put16(b, 2, 1);
    b.push_back(0x05);
    b.push_back(0xFF);
  });
  with("65535 x 65535 over few runs", p, C::RunsEndEarly, [](auto& b) {
    Put16(b, 0, 65535);
    Put16(b, 2, 65535);
  });
  return out;
}

}  // namespace picsamples
