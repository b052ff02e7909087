// Writes the seed corpora of the sound fuzz targets: short sounds of every method, looped and not.
#include <cmath>
#include <string>
#include <vector>

#include "formats/packed_sound_writer.h"
#include "seed_corpus.h"

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  auto save = [&corpus](const std::string& name, const auto& bytes) { corpus.Save(name, bytes); };
  std::vector<int16_t> mono(640), stereo(1280);
  // An amplitude of 9000 keeps every sample inside int16; a step of 0.1 radian repeats about every
  // 63 samples (2π / 0.1).
  for (size_t i = 0; i < mono.size(); ++i) mono[i] = static_cast<int16_t>(9000 * std::sin(i * 0.1));
  for (size_t i = 0; i < stereo.size(); ++i)
    stereo[i] = static_cast<int16_t>(9000 * std::sin(i * 0.05));
  // Each ADPCM method is written once with kNoLoop and once with a loop argument; GSM and the
  // plain sample get one seed each.
  save("adpcm_mono", EncodeAdpcmMono(mono, kNoLoop));
  save("adpcm_mono_loop", EncodeAdpcmMono(mono, 64));
  save("adpcm_stereo", EncodeAdpcmStereo(stereo, kNoLoop));
  save("adpcm_stereo_loop", EncodeAdpcmStereo(stereo, 320));
  save("gsm", EncodeGsm16(mono, kNoLoop));
  save("plain", EncodePlainSample(mono, 100));
  return 0;
}
