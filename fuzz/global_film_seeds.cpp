// Writes the seed corpus of the global film fuzz target: the demo's "GLOBAL.FCM" without its
// comments, and a few broken ones.
#include <fstream>
#include <sstream>
#include <string>

#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  std::ifstream in(RV_DEMO_GLOBAL_FILMS);
  std::string line, demo;
  while (std::getline(in, line)) demo += line.substr(0, line.find('#')) + "\n";
  corpus.Save("demo", demo);
  corpus.Save("positioned", "[P] -50 BASE.PBM A.PBM 1 2 EFFECT S 0 0 40 B.PBM 3 4 [Q] 10 Q.PBM");
  corpus.Save("number_name", "[HMM] 90 H0.PBM 12 H1.PBM");
  corpus.Save("early_effect", "[HMM] 90 EFFECT HMM 0 0 50 H0.PBM");
  corpus.Save("truncated", "[HMM] 90 H0.PBM EFFECT HMM 0");
  return 0;
}
