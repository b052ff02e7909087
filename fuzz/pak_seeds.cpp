// Writes the seed corpus of the archive fuzz target: a good archive and the hostile samples.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/unit/pak_samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pak_seeds DIR\n");
    return 1;
  }
  std::string dir = argv[1];
  auto save = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  };
  // Small members, so that the fuzzer's length limit keeps the whole archive.
  std::vector<uint8_t> good = paksamples::Archive({{"GLOBAL.ICS", paksamples::Bytes(40, 1)},
                                                   {"INV_M.BM", paksamples::Bytes(9, 2)},
                                                   {"A", {7}}});
  save("good", good);
  int i = 0;
  for (const paksamples::Hostile& h : paksamples::HostileArchives(good))
    save("hostile" + std::to_string(i++), h.bytes);
  return 0;
}
