// Writes the seed corpus of the scene fuzz target: a scene that loads whole, one without its
// companions, and a few that stop, in the target's "\n@@"-separated layout.
#include <string>
#include <vector>

#include "formats/packed_sound_writer.h"
#include "formats/picture.h"
#include "formats/picture_format.h"
#include "seed_corpus.h"

namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Appends the three members the texts may name, each after a "\n@@", so in "whole" they land as
// X.BM, X.PBM and X.PSD; in shorter layouts they take whichever places follow the last separator.
std::string Pictures() {
  Picture16Ptr wide = NewPicture16(700, 1);
  Picture8Ptr small = NewPicture8(3, 2);
  small->colours[1] = 0xF800;
  // Pixels alternate colour indexes 0 and 2: i from 0 to 5 gives 0, 2, 0, 2, 0, 2.
  for (int i = 0; i < 6; ++i) small->Pixels()[i] = static_cast<uint8_t>(i % 2 * 2);
  std::vector<int16_t> pcm(32, 1000);
  return "\n@@" + Text(WritePicture16(*wide)) + "\n@@" + Text(WritePackedPicture8(*small)) +
         "\n@@" + Text(EncodeAdpcmMono(pcm, kNoLoop));
}

}  // namespace

int main(int argc, char** argv) {
  fuzz::SeedCorpus corpus;
  if (!corpus.Open(argc, argv)) return 1;
  auto save = [&corpus](const std::string& name, const auto& bytes) { corpus.Save(name, bytes); };
  std::string description =
      "[grafiki] X.BM+ 30 FLXA 16 0 0 1.0 0 1 2 3 4 5 6 7 8\n"
      "X.PBM 8 10 20 0.5 0 0 0 0 10 10 10 10 0\n"
      "[elementy] X.BM 16 5 5 1.0 0 0 0 10 5 20 0 10 -5\n"
      "X.PBM -8 1 1 1.0 0 0 0 0 0 0 0 0 0\n"
      "[perspektywa] 0 100 400 0.8\n[swiatlo] 10 20 30 40\n"
      "[obszar_chodu] 1 0 300 100 250 200 400\n[kolor_liter] 1 2 3 4 5 6\n";
  // Nine members, each opened by "\n@@"; the last two, the insertions and GLOBAL.ICS, each define
  // [WAVE], the move the target reads by that name.
  std::string companions =
      "\n@@10 Hello_there 120 L10.PSD Q 200 2 Yes 50 A1.PSD No 40 A2.PSD"
      "\n@@[FACE] X.PBM 1 2 X.PBM X.PBM X.PBM 3 4 X.PBM X.PBM X.PBM X.PBM X.PBM"
      "\n@@[ANNA] 10 2 3 0.5 1 0 X.PBM 1 2 3 X.PBM 4 5 6 [BOB] 1 1 0 1.0 0 7 X.PBM 0 0 0"
      "\n@@2 [DOOR] 1 0 0 10 0 0 10 [LEWO] 1 0 0 5 5 0 5"
      "\n@@[X.PBM] 2 REC -5 6 END X.PBM 4 5 [FLXA] 0 S1 0 0 [SHAD2] 1 2 3 4"
      "\n@@x krok1 krok2"
      "\n@@INCLUDE G.FCM [A] 100 F1.PBM EFFECT X.SND 1 0 300 F2.PBM [B] -80 B.PBM F3.PBM 2 1"
      "\n@@[WAVE] EFFECT krok1 0 0 40 X.PBM 1 2 3 1000 5 6 7 [EMPTY] EFFECT krok2 1 0 9 [CUT] "
      "X.PBM 1"
      "\n@@[WAVE] EFFECT A.S16 0 0 40 EFFECT B.S16 1 0 9 X.PBM 1 2 3 0 0 1000 0 [E] [X] X.PBM";
  save("whole", description + companions + Pictures());
  // The target's split drops the nine empty members, yet their separators still put the pictures
  // at X.BM, X.PBM and X.PSD.
  save("alone", description + "\n@@\n@@\n@@\n@@\n@@\n@@\n@@\n@@\n@@" + Pictures());
  // With no separators before them, the pictures become members 1 to 3 and are read as scrambled
  // companion text.
  save("no_section", "[elementy] X.BM" + Pictures());
  // The first 90 bytes of the companions hold two separators, so the pictures become members 3 to
  // 5 instead of the named ones.
  save("truncated", description.substr(0, 60) + companions.substr(0, 90) + Pictures());
  return 0;
}
