// Writes the seed corpus of the credits fuzz target: credits texts of every line kind.
#include <string>

#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  corpus.Save("every_kind", "=1TITLE\n-0small white\n\n-1small yellow\n=!PAUSE\n-0\nx\n");
  corpus.Save("empty", "");
  corpus.Save("no_lines", "\n\r\n\x01\x0d");
  corpus.Save("wide", "=0" + std::string(120, 'W') + "\n-0short");
  corpus.Save("no_separator", std::string(3000, 'A'));
  corpus.Save("pauses", "-!A\n-!B\n-!C\n");
  return 0;
}
