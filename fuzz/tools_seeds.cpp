// Writes the seed corpus of the tools fuzz target: the choice byte, then an element list.
#include <string>

#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  auto seed = [&](const char* name, char choice, const std::string& list) {
    corpus.Save(name, std::string(1, choice) + list);
  };
  seed("demo", 0, "1  Shop_key  KLUCZ.BM\n5  Hairpin  SPINKA.BM\n6  Lock_pick  WYTRYCH.BM\n");
  seed("partial", 0, "5 Hairpin");
  seed("long_text", 0, "1 " + std::string(400, 'W') + " SPINKA.BM");
  seed("underscores", 1, "1 ____ KLUCZ.BM");
  seed("empty", 2, "");
  seed("zeros", 4, std::string("1 A\0 A", 6));
  seed("own_name", char(200), "ABC text ABC");
  return 0;
}
