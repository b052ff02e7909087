// Picture files: .BM (16-bit colours) and .PBM (8-bit with a colour table, plain or packed in
// runs); the checks every loader makes, the unpacker and the writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/picture.h"

constexpr uint32_t kPicture16Head = 4;   // width and height
constexpr uint32_t kPicture8Head = 260;  // width, height and 128 colours
constexpr uint32_t kLongestRun = 255;    // the count byte of a packed run

// What a reader found wrong; anything but Ok refuses the picture.
enum class PictureCheck {
  Ok,
  ShortHead,       // fewer bytes than the head
  ZeroSize,        // width or height 0
  ShortPixels,     // fewer pixel bytes than width x height need
  RunPastEnd,      // a packed run reaches beyond width x height pixels
  RunsEndEarly,    // the packed data ends before width x height pixels
  TargetTooSmall,  // the picture does not fit the block it is unpacked into
};
const char* PictureCheckText(PictureCheck check);

// The size of a picture as its head tells; the head must be there.
uint16_t PictureWidth(const uint8_t* data);
uint16_t PictureHeight(const uint8_t* data);
// Bytes a picture of that size needs: head and pixels.
uint64_t Picture16Bytes(uint32_t width, uint32_t height);
uint64_t Picture8Bytes(uint32_t width, uint32_t height);

// Checks of data loaded whole (size bytes read). Bytes after the pixels or after the last run
// are allowed and ignored: loaders read into blocks with a little room to spare.
PictureCheck CheckPicture16(const uint8_t* data, size_t size);
// A plain pixel byte is a byte offset into the table. An odd one is accepted: every reader of
// the table takes colours[byte >> 1], the same colour as the even offset below it.
PictureCheck CheckPicture8(const uint8_t* data, size_t size);
// A packed picture: the head, then runs that give exactly width x height pixels.
PictureCheck CheckPackedPicture8(const uint8_t* data, size_t size);

// Expands a packed picture into target, a block of capacity bytes. Nothing is written unless
// capacity holds the head and width x height pixels; a refusal after that leaves the target's
// width and height 0, so that it draws nothing.
PictureCheck UnpackPicture8(const uint8_t* packed, size_t packedSize, Picture8* target,
                            size_t capacity);

// ---------------------------------------------------------------------------------------------
// Writing: the file is the picture's bytes as they are in memory, little-endian.

std::vector<uint8_t> WritePicture16(const Picture16& picture);
// Pixel bytes are written as even offsets (an odd byte as the offset below it).
std::vector<uint8_t> WritePicture8(const Picture8& picture);
// Runs of three or more equal pixels become run pairs, longer ones split at 255; shorter ones
// stay single bytes. So a packed picture is never longer than its plain form, and it is as long
// only when it has no runs, and then it is byte for byte the plain form.
std::vector<uint8_t> WritePackedPicture8(const Picture8& picture);
