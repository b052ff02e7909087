// Writes the seed corpus of the hero fuzz target: sound anchor files and small good frames, a
// short anchor file, a frame too large for the work picture, and the hostile pictures as a frame.
#include <cstdint>
#include <string>
#include <vector>

#include "../tests/unit/picture_samples.h"
#include "seed_corpus.h"

namespace {

std::string Anchors(int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    for (int v : {48, 52, 266}) {
      out.push_back(static_cast<char>(v & 255));
      out.push_back(static_cast<char>(v >> 8));
    }
  return out;
}

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// FRON.SFB, FRON1.PBM, OBPL_1.SFB, OBPL05.PBM, ROTP.SFB, ROTP01.PBM, joined by "\n@@".
std::string Join(const std::vector<std::string>& members) {
  std::string out;
  for (size_t i = 0; i < members.size(); ++i) out += (i ? "\n@@" : "") + members[i];
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  using picsamples::Form;
  std::string frame = Text(picsamples::Write(Form::PackedPbm, 40, 60, 5));
  corpus.Save("sound", Join({Anchors(12), frame, Anchors(4), frame, Anchors(17), frame}));
  corpus.Save("short_anchors", Join({Anchors(11), frame}));
  corpus.Save("large_frame",
              Join({Anchors(12), Text(picsamples::Write(Form::PackedPbm, 700, 500, 6))}));
  int i = 0;
  for (const picsamples::Hostile& h : picsamples::HostilePictures())
    corpus.Save("hostile" + std::to_string(i++), Join({Anchors(12), Text(h.bytes)}));
  return 0;
}
