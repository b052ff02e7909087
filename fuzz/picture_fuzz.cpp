// Fuzz target: hostile bytes as a .BM, a plain .PBM and a packed .PBM, checked by the format
// reader and loaded by the engine from a file and from an archive member; whatever loads is read
// to its last pixel.
#include <cstdint>
#include <string>
#include <vector>

#include "draw/picture_file.h"
#include "formats/pak_format.h"
#include "formats/picture_format.h"
#include "fuzz_support.h"
#include "resources/file_layer.h"
#include "resources/pak_archive.h"

namespace {

volatile uint32_t sink;

void Touch(const uint8_t* bytes, uint64_t count) {
  uint32_t sum = 0;
  for (uint64_t i = 0; i < count; ++i) sum += bytes[i];
  sink = sum;
}

void Use(const Picture16Ptr& p) {
  if (p) Touch(reinterpret_cast<const uint8_t*>(p.get()), Picture16Bytes(p->width, p->height));
}

void Use(const Picture8Ptr& p) {
  if (!p) return;
  Touch(reinterpret_cast<const uint8_t*>(p.get()), Picture8Bytes(p->width, p->height));
  sink = p->Colour(p->Pixels()[uint32_t{p->width} * p->height - 1]);
}

// A packed picture that loaded must unpack into a block of exactly its size.
void Use(const PackedPicture8& p) {
  if (!p) return;
  Picture8Ptr target = NewPicture8(p.Width(), p.Height());
  size_t capacity = static_cast<size_t>(Picture8Bytes(p.Width(), p.Height()));
  if (UnpackPicture8(p.bytes.get(), p.size, target.get(), capacity) != PictureCheck::Ok)
    __builtin_trap();
  Use(target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::StartHeadless();
  static const std::string file = fuzz::ScratchPath(".pic"), archive = fuzz::ScratchPath(".pak");

  CheckPicture16(data, size);
  CheckPicture8(data, size);
  CheckPackedPicture8(data, size);

  fuzz::SaveFresh(file, data, size);
  Use(LoadPicture16File(file.c_str()));
  Use(LoadPicture8File(file.c_str()));
  Use(LoadPackedPicture8File(file.c_str()));

  std::vector<uint8_t> pak;
  std::string error;
  if (!WritePak({{"P.BM", std::vector<uint8_t>(data, data + size)}}, pak, error)) return 0;
  fuzz::SaveFresh(archive, pak.data(), pak.size());
  int handle = OpenPak(archive.c_str(), fuzz::GiveUp);
  if (handle < 0) __builtin_trap();
  Use(LoadPicture16(handle, "P.BM"));
  Use(LoadPicture8(handle, "p.bm"));
  Use(LoadPackedPicture8(handle, "P.BM"));
  ClosePak(handle);
  return 0;
}
