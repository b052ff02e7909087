// Writes the seed corpus of the quick-load fuzz target: the version byte, then names by lines.
#include <string>

#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  corpus.Save("two_days", std::string(1, 0) +
                              "Quick Save 2001-05-16 23-59.sav\nQuick Save 2001-05-17 10-05.sav");
  corpus.Save("month_end", std::string(1, 0) +
                               "Quick Save 2001-05-31 10-00.sav\nQuick Save 2001-06-01 00-00.sav");
  corpus.Save("light", std::string(1, 1) + "Quick Save 2001-05-31 10-00.svl\nQuick Save.svl");
  corpus.Save("junk",
              std::string(1, 0) + "Quick Save\n.rvtmp-abc\nQuick Save 20x1-05-31 10-00.sav");
  return 0;
}
