// Writes the seed corpus of the picture fuzz targets: small good pictures of each kind and the
// hostile samples.
#include <string>
#include <vector>

#include "../tests/unit/picture_samples.h"
#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  auto save = [&corpus](const std::string& name, const auto& bytes) { corpus.Save(name, bytes); };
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
