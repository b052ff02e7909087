// Writes the seed corpus of the talk fuzz target: the width byte pair, then a text.
#include <string>

#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  // Each seed is the width byte, then the place byte, then the text; std::string(1, c) makes a
  // one-character string, so a zero byte stays in the input as a byte.
  auto seed = [&](const char* name, char widthByte, char place, const std::string& text) {
    corpus.Save(name, std::string(1, widthByte) + std::string(1, place) + text);
  };
  seed("line", 4, 50, "Mr. Vantell? Abel Kessler, jeweller. Thank you for seeing me so late.");
  seed("width_zero", 0, 0, "word word");
  seed("width_negative", 1, 10, "word");
  seed("width_wide", 2, 200, "a b c d e f g h i j k l m n o p q r s t u v w x y z");
  // One 300-character word with no blank anywhere in it.
  seed("no_terminator", 5, 80, std::string(300, 'W'));
  seed("all_255", 6, 255, std::string(280, '\xff'));
  seed("lone_blanks", 4, 7, "   a   " + std::string(100, ' '));
  seed("six_lines", 4, 1, std::string(40, 'x') + " " + std::string(40, 'y') + " and more words");
  return 0;
}
