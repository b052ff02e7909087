// Writes the seed corpus of the movie fuzz target: movies and subtitles made by the same writers
// as `rvtool avx create` and `rvtool dlg create`, in the target's input form.
#include <string>
#include <vector>

#include "formats/avx_format.h"
#include "formats/dlg_format.h"
#include "seed_corpus.h"

namespace {

std::vector<uint8_t> Frame(int k) {
  std::vector<uint8_t> f(size_t(kAvxWidth) * kAvxHeight);
  for (size_t i = 0; i < f.size(); ++i) {
    int x = int(i % kAvxWidth);
    f[i] = uint8_t(x >= 32 * k && x < 32 * k + 24 ? 9 : 1 + x / 128);
  }
  return f;
}

std::vector<uint8_t> Subtitles(int mode) {
  DlgRecordIn r;
  r.place.first = 1, r.place.last = 2, r.place.x = 20, r.place.y = 440;
  r.place.width = 8, r.place.height = 4, r.place.red = 255;
  r.pixels16.assign(32, 0xFFE0);
  r.pixels8.assign(32, kDlgColour);
  return WriteDlg({r}, mode);
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  for (int mode = 0; mode < 3; ++mode) {
    AvxMovieIn in;
    in.mode1 = mode == 1;
    in.rgbPalette = mode == 0;
    for (int s = 0; s < 2; ++s) {
      AvxSegmentIn seg;
      seg.rate = uint16_t(s == 0 ? 20 : 10);
      for (int i = 0; i < 256; ++i) seg.palette[size_t(3 * i)] = uint8_t(i * (s + 1));
      for (int k = 0; k < 3; ++k) seg.frames.push_back(Frame(k));
      in.segments.push_back(seg);
    }
    std::string error;
    std::vector<uint8_t> movie = WriteAvx(in, &error);
    std::vector<uint8_t> dlg = Subtitles(mode);
    // The target's form: mode, switches (subtitles on), the subtitles' length, the subtitles,
    // the head, then the pages (the target puts a first sound block between them).
    std::vector<uint8_t> seed = {uint8_t(mode), 2, uint8_t(dlg.size()), uint8_t(dlg.size() >> 8)};
    seed.insert(seed.end(), dlg.begin(), dlg.end());
    seed.insert(seed.end(), movie.begin(), movie.begin() + kAvxHeadBytes);
    seed.insert(seed.end(), movie.begin() + kAvxHeadBytes + kAvxFirstBlockBytes, movie.end());
    corpus.Save("movie_mode" + std::to_string(mode), seed);
  }
  return 0;
}
