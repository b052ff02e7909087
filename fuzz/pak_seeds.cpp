// Writes the seed corpus of the archive fuzz target: a good archive and the hostile samples.
#include <string>
#include <vector>

#include "../tests/unit/pak_samples.h"
#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  auto save = [&corpus](const std::string& name, const auto& bytes) { corpus.Save(name, bytes); };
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
