// Loading .BM and .PBM pictures whole from archive members and plain files into fresh blocks.
//
// Every loader returns null when the picture cannot be had: the archive or file layer has then
// asked its error handler about the failed open or read, or the bytes are not a good picture of
// their kind (no box for that; callers treat it as "not found"). A picture that loads holds at
// least the pixels its head promises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "formats/picture.h"

// A packed 8-bit picture as loaded: the 260-byte head and runs that give exactly width x height
// pixels. UnpackPicture8 turns it into a Picture8 just before it is drawn.
struct PackedPicture8 {
  std::unique_ptr<uint8_t, PictureFree> bytes;
  uint32_t size = 0;  // the bytes read: the head, the runs and anything after them
  explicit operator bool() const { return bytes != nullptr; }
  uint16_t Width() const;
  uint16_t Height() const;
};

// From an open archive (member names are looked up in upper case).
Picture16Ptr LoadPicture16(int archive, const char* name);
Picture8Ptr LoadPicture8(int archive, const char* name);
PackedPicture8 LoadPackedPicture8(int archive, const char* name);

// From plain files, by their game paths.
Picture16Ptr LoadPicture16File(const char* name);
Picture8Ptr LoadPicture8File(const char* name);
PackedPicture8 LoadPackedPicture8File(const char* name);

// Global pictures, each from the archive that holds it (see GlobalArchiveOf).
Picture16Ptr LoadGlobal16(const std::string& name);
PackedPicture8 LoadGlobalPacked(const std::string& name);

// Unpacks into a block of `capacity` bytes (a work picture) just before drawing; null when the
// picture is missing or does not fit.
Picture8* UnpackInto(const PackedPicture8& packed, uint8_t* block, size_t capacity);
