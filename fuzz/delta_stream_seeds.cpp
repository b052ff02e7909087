// Writes the seed corpora of the delta-stream targets: streams from the writer the demo's neon
// sign is made with (a flickering sign in each mode byte), and hand-made edge records.
#include <string>
#include <vector>

#include "formats/byte_order.h"
#include "formats/delta_stream.h"
#include "seed_corpus.h"

namespace {

// A sign of `frames` frames: a steady bar and a flickering one below it, as the demo's neon.
std::vector<DeltaStreamFrame> Sign(int frames) {
  std::vector<DeltaStreamFrame> out(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    DeltaStreamFrame& fr = out[size_t(f)];
    for (int i = 1; i < 256; ++i) fr.colours[size_t(i)] = uint16_t(i * 211);
    fr.indices.assign(48 * 16, 0);
    for (int y = 1; y < 15; ++y)
      for (int x = 2; x < 46; ++x)
        fr.indices[size_t(y * 48 + x)] =
            uint8_t(y < 8 ? 3 + (x + f) % 4 : (f % 5 == 2 ? 1 : 40 + x % 3));
  }
  return out;
}

std::vector<uint8_t> Record(uint32_t start, const std::vector<uint8_t>& pairs) {
  std::vector<uint8_t> r;
  AppendLe32(r, uint32_t(8 + pairs.size()));
  AppendLe32(r, start);
  r.insert(r.end(), pairs.begin(), pairs.end());
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  const bool records = std::string(argv[0]).find("record") != std::string::npos;
  if (!records) {
    for (uint8_t mode : {uint8_t{0}, kStreamFromCorner, kStreamAtAnima})
      for (uint8_t fade : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
        std::vector<uint8_t> seed = {fade};
        std::vector<uint8_t> s = WriteDeltaStream(48, 16, mode, Sign(24));
        seed.insert(seed.end(), s.begin(), s.end());
        corpus.Save("sign_" + std::to_string(mode) + "_" + std::to_string(fade), seed);
      }
    return 0;
  }
  const std::vector<std::vector<uint8_t>> edges = {
      Record(0, {255, 0, 255, 0}),                          // skips only
      Record(0, {255, 0, 43, 4, 1, 2, 3, 4}),               // a skip across a row end
      Record(0, {0, 2, 0, 5}),                              // index 0
      Record(310, {0, 1, 7}),                               // a start offset
      Record(0, {}),                                        // no pairs
      Record(590, {5, 10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),  // to the last pixel
  };
  for (size_t k = 0; k < edges.size(); ++k) {
    std::vector<uint8_t> seed = {255, 1, 0};  // 256 x 2 pixels, plain
    seed.insert(seed.end(), edges[k].begin(), edges[k].end());
    corpus.Save("plain_" + std::to_string(k), seed);
    std::vector<uint8_t> packed = {255, 1, 1};
    std::vector<uint8_t> p = PackDeltaRecord(edges[k]);
    packed.insert(packed.end(), p.begin(), p.end());
    corpus.Save("packed_" + std::to_string(k), packed);
  }
  return 0;
}
