// The picture loaders: the bytes come through the archive or file layer, into a block of the
// member's size rounded up to even plus 2 bytes, and are checked before anyone draws them.
#include "draw/picture_file.h"

#include <cstring>
#include <new>

#include "formats/picture_format.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"

namespace {

using CheckFn = PictureCheck (*)(const uint8_t* data, size_t size);

// Where the bytes come from: an archive member or a plain file.
struct Source {
  bool file;
  int archive;
  const char* name;
};

int32_t SizeOf(const Source& s) {
  return s.file ? FileSize(s.name) : PakFileSize(s.archive, s.name);
}

// Reads at most size bytes into dest; the number read, or -1.
int64_t Read(const Source& s, void* dest, int32_t size) {
  auto max = static_cast<uint32_t>(size);
  if (!s.file) return LoadPakFile(s.archive, s.name, dest, max) == 0 ? size : -1;
  int32_t length = LoadFile(s.name, dest, max);
  if (length < 0) return -1;
  return length < size ? length : size;
}

// The whole member or file in a fresh block whose first bytes are a T, checked with `check`.
template <typename T>
std::unique_ptr<T, PictureFree> Load(const Source& s, uint32_t head, CheckFn check,
                                     uint32_t& read) {
  int32_t size = SizeOf(s);
  if (size < static_cast<int64_t>(head)) return nullptr;
  size_t capacity = (static_cast<size_t>(size) + 1) / 2 * 2 + 2;
  void* block = ::operator new(capacity, std::nothrow);
  if (!block) return nullptr;
  std::memset(block, 0, capacity);
  std::unique_ptr<T, PictureFree> picture(new (block) T);
  int64_t got = Read(s, block, size);
  if (got < 0 ||
      check(static_cast<const uint8_t*>(block), static_cast<size_t>(got)) != PictureCheck::Ok)
    return nullptr;
  read = static_cast<uint32_t>(got);
  return picture;
}

Picture16Ptr Load16(const Source& s) {
  uint32_t read = 0;
  return Load<Picture16>(s, kPicture16Head, CheckPicture16, read);
}

Picture8Ptr Load8(const Source& s) {
  uint32_t read = 0;
  return Load<Picture8>(s, kPicture8Head, CheckPicture8, read);
}

PackedPicture8 LoadPacked8(const Source& s) {
  PackedPicture8 packed;
  packed.bytes = Load<uint8_t>(s, kPicture8Head, CheckPackedPicture8, packed.size);
  if (!packed.bytes) packed.size = 0;
  return packed;
}

}  // namespace

uint16_t PackedPicture8::Width() const {
  return bytes ? PictureWidth(bytes.get()) : 0;
}

uint16_t PackedPicture8::Height() const {
  return bytes ? PictureHeight(bytes.get()) : 0;
}

Picture16Ptr LoadPicture16(int archive, const char* name) {
  return Load16({false, archive, name});
}

Picture8Ptr LoadPicture8(int archive, const char* name) {
  return Load8({false, archive, name});
}

PackedPicture8 LoadPackedPicture8(int archive, const char* name) {
  return LoadPacked8({false, archive, name});
}

Picture16Ptr LoadPicture16File(const char* name) {
  return Load16({true, -1, name});
}

Picture8Ptr LoadPicture8File(const char* name) {
  return Load8({true, -1, name});
}

PackedPicture8 LoadPackedPicture8File(const char* name) {
  return LoadPacked8({true, -1, name});
}

Picture16Ptr LoadGlobal16(const std::string& name) {
  return LoadPicture16(GlobalArchiveOf(name.c_str()), name.c_str());
}

PackedPicture8 LoadGlobalPacked(const std::string& name) {
  return LoadPackedPicture8(GlobalArchiveOf(name.c_str()), name.c_str());
}

Picture8* UnpackInto(const PackedPicture8& packed, uint8_t* block, size_t capacity) {
  if (!packed || !block) return nullptr;
  auto* picture = reinterpret_cast<Picture8*>(block);
  if (UnpackPicture8(packed.bytes.get(), packed.size, picture, capacity) != PictureCheck::Ok)
    return nullptr;
  return picture;
}
