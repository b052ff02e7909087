// Writes the seed corpus of the picture fuzz targets: small good pictures of each kind and the
// hostile samples.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/unit/picture_samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 1;
  }
  std::string dir = argv[1];
  auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  using picsamples::Form;
  save("bm", picsamples::Write(Form::Bm, 13, 5, 1));
  save("pbm", picsamples::Write(Form::Pbm, 13, 5, 2));
  save("packed", picsamples::Write(Form::PackedPbm, 40, 30, 3));
  save("hand_packed", picsamples::HandPacked());
  int i = 0;
  for (const picsamples::Hostile& h : picsamples::HostilePictures())
    save("hostile" + std::to_string(i++), h.bytes);
  return 0;
}
