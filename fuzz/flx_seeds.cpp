// Writes the seed corpus of the animation fuzz target: files of the writer with key frames, with
// delta frames, and a palette-only file.
#include <string>
#include <vector>

#include "formats/flx_format.h"
#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  uint16_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = uint16_t(i * 97);
  std::vector<FlxFrame> frames(3, FlxFrame(24 * 6, 3));
  frames[1][10] = 255;
  frames[2] = frames[1];
  for (int i = 40; i < 70; ++i) frames[2][size_t(i)] = uint8_t(i);
  corpus.Save("keys", WriteFlx(24, 6, palette, frames));
  corpus.Save("deltas", WriteFlx(24, 6, palette, frames, true));
  corpus.Save("no_frames", WriteFlx(4, 4, palette, {}));
  return 0;
}
