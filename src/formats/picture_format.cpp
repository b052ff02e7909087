// Reading, checking, unpacking and writing .BM and .PBM pictures; every picture is hostile input.
#include "formats/picture_format.h"

#include <bit>
#include <cstring>
#include <new>

// Files and memory hold the same bytes; that needs a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

// Builds the value from the low byte and then the high byte, so it reads the same on any host; the
// bytes 0x40, 0x01 give 320.
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The first step of every reader. A null pointer or fewer bytes than `head` gives ShortHead before
// width and height are read, so those four bytes are known to be there. A width or height of 0
// then gives ZeroSize.
PictureCheck CheckHead(const uint8_t* data, size_t size, uint32_t head) {
  if (!data || size < head) return PictureCheck::ShortHead;
  if (PictureWidth(data) == 0 || PictureHeight(data) == 0) return PictureCheck::ZeroSize;
  return PictureCheck::Ok;
}

// The product is taken in 64 bits, so 65535 x 65535 cannot wrap.
uint64_t PixelCount(const uint8_t* data) {
  return uint64_t{PictureWidth(data)} * PictureHeight(data);
}

// Walks the runs that follow the head until `pixels` pixels are given; with `out`, writes them
// there.
PictureCheck WalkRuns(const uint8_t* runs, size_t size, uint64_t pixels, uint8_t* out) {
  // An even byte is one pixel. An odd byte b starts a run, and the byte after it, n, gives n
  // pixels of b - 1. For 5 pixels, the runs 5, 4, 6 work out as: 5 is odd, so its count 4 gives
  // four pixels of 4, and 6 gives the fifth. Any bytes after the last run are not read.
  uint64_t done = 0;
  size_t at = 0;
  while (done < pixels && at < size) {
    uint8_t b = runs[at++];
    if ((b & 1) == 0) {
      if (out) out[done] = b;
      ++done;
      continue;
    }
    if (at == size) return PictureCheck::RunsEndEarly;  // a run without its count
    uint8_t n = runs[at++];
    // The count is checked before the memset and may not exceed the pixels still owed, which keeps
    // every write inside width x height. A count of 0 passes and adds no pixels.
    if (n > pixels - done) return PictureCheck::RunPastEnd;
    if (out) std::memset(out + done, b - 1, n);
    done += n;
  }
  // The loop ends either with every pixel given or with the run bytes used up, and only the second
  // case is a refusal.
  return done < pixels ? PictureCheck::RunsEndEarly : PictureCheck::Ok;
}

// Returns just the 260-byte head: size and colour table. The room reserved behind it is filled by
// the caller's push_back calls.
std::vector<uint8_t> HeadAndPixels(const Picture8& picture) {
  size_t bytes = static_cast<size_t>(Picture8Bytes(picture.width, picture.height));
  const auto* from = reinterpret_cast<const uint8_t*>(&picture);
  std::vector<uint8_t> out(from, from + kPicture8Head);
  out.reserve(bytes);
  return out;
}

}  // namespace

// The "?" after the switch answers any value that is not one of the enumerators.
const char* PictureCheckText(PictureCheck check) {
  switch (check) {
    case PictureCheck::Ok:
      return "good";
    case PictureCheck::ShortHead:
      return "shorter than its head";
    case PictureCheck::ZeroSize:
      return "width or height 0";
    case PictureCheck::ShortPixels:
      return "fewer pixels than width x height";
    case PictureCheck::RunPastEnd:
      return "a packed run goes past width x height pixels";
    case PictureCheck::RunsEndEarly:
      return "the packed runs end before width x height pixels";
    case PictureCheck::TargetTooSmall:
      return "larger than the picture it is unpacked into";
  }
  return "?";
}

uint16_t PictureWidth(const uint8_t* data) {
  return Le16(data);
}

uint16_t PictureHeight(const uint8_t* data) {
  return Le16(data + 2);
}

// Computed in 64 bits so the sum cannot overflow; 320 x 200 gives 4 + 128000 = 128004.
uint64_t Picture16Bytes(uint32_t width, uint32_t height) {
  return kPicture16Head + uint64_t{width} * height * 2;
}

uint64_t Picture8Bytes(uint32_t width, uint32_t height) {
  return kPicture8Head + uint64_t{width} * height;
}

PictureCheck CheckPicture16(const uint8_t* data, size_t size) {
  PictureCheck check = CheckHead(data, size, kPicture16Head);
  if (check != PictureCheck::Ok) return check;
  if (Picture16Bytes(PictureWidth(data), PictureHeight(data)) > size)
    return PictureCheck::ShortPixels;
  return PictureCheck::Ok;
}

PictureCheck CheckPicture8(const uint8_t* data, size_t size) {
  PictureCheck check = CheckHead(data, size, kPicture8Head);
  if (check != PictureCheck::Ok) return check;
  if (Picture8Bytes(PictureWidth(data), PictureHeight(data)) > size)
    return PictureCheck::ShortPixels;
  return PictureCheck::Ok;
}

PictureCheck CheckPackedPicture8(const uint8_t* data, size_t size) {
  PictureCheck check = CheckHead(data, size, kPicture8Head);
  if (check != PictureCheck::Ok) return check;
  // With a null `out` the walk only counts, so checking never writes anything.
  return WalkRuns(data + kPicture8Head, size - kPicture8Head, PixelCount(data), nullptr);
}

PictureCheck UnpackPicture8(const uint8_t* packed, size_t packedSize, Picture8* target,
                            size_t capacity) {
  PictureCheck check = CheckHead(packed, packedSize, kPicture8Head);
  if (check != PictureCheck::Ok) return check;
  // Capacity is compared before the head is copied, so this refusal leaves the target untouched.
  if (!target || Picture8Bytes(PictureWidth(packed), PictureHeight(packed)) > capacity)
    return PictureCheck::TargetTooSmall;
  std::memcpy(target, packed, kPicture8Head);
  check = WalkRuns(packed + kPicture8Head, packedSize - kPicture8Head, PixelCount(packed),
                   target->Pixels());
  // Pixels written before the failure stay in place. A size of 0 makes the picture draw nothing.
  if (check != PictureCheck::Ok) target->width = target->height = 0;
  return check;
}

std::vector<uint8_t> WritePicture16(const Picture16& picture) {
  size_t bytes = static_cast<size_t>(Picture16Bytes(picture.width, picture.height));
  const auto* from = reinterpret_cast<const uint8_t*>(&picture);
  // Copies head and pixels straight from memory, relying on the pixels following the head in one
  // block, as NewPicture lays them out.
  return std::vector<uint8_t>(from, from + bytes);
}

std::vector<uint8_t> WritePicture8(const Picture8& picture) {
  std::vector<uint8_t> out = HeadAndPixels(picture);
  const uint8_t* pixels = picture.Pixels();
  size_t count = size_t{picture.width} * picture.height;
  // Clearing bit 0 gives the even offset of the same colour.
  for (size_t i = 0; i < count; ++i) out.push_back(pixels[i] & 0xFE);
  return out;
}

std::vector<uint8_t> WritePackedPicture8(const Picture8& picture) {
  std::vector<uint8_t> out = HeadAndPixels(picture);
  const uint8_t* pixels = picture.Pixels();
  size_t count = size_t{picture.width} * picture.height;
  for (size_t i = 0; i < count;) {
    // b is even after the mask, so b + 1 below is odd and reads back as a run marker, never as a
    // pixel.
    uint8_t b = pixels[i] & 0xFE;
    size_t n = 1;
    while (i + n < count && n < kLongestRun && (pixels[i + n] & 0xFE) == b) ++n;
    // A run pair costs two bytes, so only three or more equal pixels gain. The pixels 4, 4, 4, 4,
    // 6 come out as 5, 4, 6: three bytes for five pixels.
    if (n >= 3) {
      out.push_back(static_cast<uint8_t>(b + 1));
      out.push_back(static_cast<uint8_t>(n));
    } else {
      out.insert(out.end(), n, b);
    }
    i += n;
  }
  return out;
}

namespace {

// One zeroed block: the picture's head and pixelBytes bytes per pixel.
template <typename P>
std::unique_ptr<P, PictureFree> NewPicture(uint16_t width, uint16_t height, size_t pixelBytes) {
  // One size for both the head and the pixels. The matching deleter frees the block with
  // ::operator delete, the pair of this ::operator new.
  size_t bytes = sizeof(P) + size_t{width} * height * pixelBytes;
  void* block = ::operator new(bytes);
  std::memset(block, 0, bytes);
  // Constructing P runs its member initializers (width and height 0, table zeroed) before the real
  // size is stored below.
  std::unique_ptr<P, PictureFree> p(new (block) P);
  p->width = width;
  p->height = height;
  return p;
}

}  // namespace

Picture16Ptr NewPicture16(uint16_t width, uint16_t height) {
  return NewPicture<Picture16>(width, height, 2);
}

Picture8Ptr NewPicture8(uint16_t width, uint16_t height) {
  return NewPicture<Picture8>(width, height, 1);
}
