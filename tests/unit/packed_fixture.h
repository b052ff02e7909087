// A packed 8-bit picture of one colour, as the face and person files hold them.
#pragma once

#include <cstring>
#include <vector>

#include "draw/picture_file.h"
#include "formats/picture.h"
#include "formats/picture_format.h"

inline PackedPicture8 FilledPacked8(int width, int height, uint16_t colour) {
  Picture8Ptr p = NewPicture8(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  p->colours[1] = colour;
  std::memset(p->Pixels(), 2, static_cast<size_t>(width) * height);
  std::vector<uint8_t> bytes = WritePackedPicture8(*p);
  PackedPicture8 packed;
  packed.bytes.reset(static_cast<uint8_t*>(::operator new(bytes.size())));
  std::memcpy(packed.bytes.get(), bytes.data(), bytes.size());
  packed.size = static_cast<uint32_t>(bytes.size());
  return packed;
}
