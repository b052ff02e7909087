// Loading the hero's animation sets.
#include "anim/hero_sets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "draw/blitters.h"
#include "draw/working_block.h"
#include "formats/game_files.h"
#include "formats/picture_format.h"
#include "platform/app_services.h"
#include "resources/pak_archive.h"
#include "script/variables.h"

HeroOutfit heroOutfit;

namespace {

// Builds "Bad <what> <name>" in an 80-character buffer (snprintf cuts a longer name short) and
// ends the game through FatalExit; it never returns, so callers need no error path.
[[noreturn]] void BadSet(const char* what, const char* name) {
  char text[80];
  std::snprintf(text, sizeof text, "Bad %s %s", what, name);
  FatalExit(text);
}

// The anchor file: one triple of signed 16-bit values per frame. A file shorter than its frames
// need stops the game: the frames could not be placed.
void LoadAnchors(const std::string& name, HeroFrameSet& set) {
  std::vector<uint8_t> bytes = LoadGlobalBytes(name.c_str());
  // Each frame needs 6 bytes, so the 12 walking frames need 72; the check runs before any triple
  // is read, so the memcpy below never reads past the file.
  if (bytes.size() < static_cast<size_t>(set.count) * 6) BadSet("anchors", name.c_str());
  for (int i = 0; i < set.count; ++i) {
    int16_t triple[3];
    // The triple is copied in the machine's byte order into x, mirroredX and y.
    std::memcpy(triple, bytes.data() + 6 * i, sizeof triple);
    set.anchors[i] = {triple[0], triple[1], triple[2]};
  }
}

// Every frame is unpacked once, here, and drawn from the work picture: one too large for it, or
// one that does not unpack, could never be drawn. A missing frame (the file layer has already
// asked about it) draws nothing.
Picture8Ptr Unpacked(const PackedPicture8& frame, const std::string& name) {
  if (!frame) return nullptr;
  uint64_t bytes = Picture8Bytes(frame.Width(), frame.Height());
  // The size is checked before allocating, so a frame that could never fit the work picture stops
  // the load.
  if (bytes > kWorkPictureBytes) BadSet("frame", name.c_str());
  Picture8Ptr picture = NewPicture8(frame.Width(), frame.Height());
  if (UnpackPicture8(frame.bytes.get(), frame.size, picture.get(), static_cast<size_t>(bytes)) !=
      PictureCheck::Ok)
    BadSet("frame", name.c_str());
  return picture;
}

void LoadSet(HeroFrameSet& set, const char* anchorName, int count, auto frameName) {
  // Resetting the set frees the frames of an earlier load and zeroes count and anchors before the
  // new ones are filled.
  set = HeroFrameSet{};
  set.count = count;
  for (int i = 0; i < count; ++i) {
    std::string name = frameName(i);
    set.frames[i] = Unpacked(LoadGlobalPacked(name), name);
    set.spans[i] = OpaqueSpans8(set.frames[i].get());
  }
  // The anchors are read only after every frame is unpacked, from the set's own name plus ".SFB",
  // not from a frame's name.
  LoadAnchors(std::string(anchorName) + ".SFB", set);
}

void LoadStanding(const char* const names[], const int anchors[][2]) {
  for (int c = 0; c < kHeroClassCount; ++c) {
    std::string name = std::string(names[c]) + ".PBM";
    PackedPicture8 packed = LoadGlobalPacked(name);
    // A packed standing picture over 12000 bytes stops the game, even when it would unpack.
    if (packed && packed.size > kStandingPictureLimit) BadSet("standing picture", name.c_str());
    Picture8Ptr& picture = heroOutfit.standing[c];
    picture = Unpacked(packed, name);
    heroOutfit.standingSpans[c] = OpaqueSpans8(picture.get());
    int width = picture ? picture->width : 0;
    // The mirrored x is measured from the right edge: a picture 80 wide with anchor 30 gives 50. A
    // missing picture has width 0, which gives -30.
    heroOutfit.standingAnchors[c] = {static_cast<int16_t>(anchors[c][0]),
                                     static_cast<int16_t>(width - anchors[c][0]),
                                     static_cast<int16_t>(anchors[c][1])};
  }
}

void SetFrame(int frame, const HeroFrameSet& set, std::initializer_list<int> pictures) {
  RotationFrame& r = heroOutfit.rotationFrames[frame];
  r.set = &set;
  r.count = 0;
  for (int p : pictures) r.pictures[r.count++] = static_cast<int8_t>(p);
}

void BuildRotationFrames() {
  HeroOutfit& o = heroOutfit;
  if (!o.second) {
    // Frame k takes swing group (9 - k) mod 8: k 0 gives group 1, k 1 group 0, k 2 group 7. Since
    // turns are stored PROPRO, OBPLBF, OBPLFB, frame 9 takes turns[2].
    for (int k = 0; k < kHeroSwingSets; ++k) SetFrame(k, o.swings[(9 - k) % 8], {0, 1, 2, 3});
    SetFrame(8, o.turns[0], {0, 1, 2, 3, 4, 5, 6, 7});   // PROPRO
    SetFrame(9, o.turns[2], {0, 1, 2, 3, 4, 5, 6, 7});   // OBPLFB
    SetFrame(10, o.turns[1], {0, 1, 2, 3, 4, 5, 6, 7});  // OBPLBF
  }
  for (int g = 0; g < 4; ++g) {
    int last = 4 * g + 3;  // ROTP(4g + 4) is picture 4g + 3
    // For g 0, last is 3: frame 13 plays pictures 3, 2, 1, 0 and frame 20 plays 0 to 3. For g 3
    // the frames are 16 and 17 with pictures 12 to 15, so picture 16 is never played.
    SetFrame(13 + g, o.rotation, {last, last - 1, last - 2, last - 3});
    SetFrame(20 - g, o.rotation, {last - 3, last - 2, last - 1, last});
  }
}

void SizeHeroPicture() {
  // Starting at 1 gives even an outfit without frames a 1 x 1 picture.
  int width = 1, height = 1;
  auto grow = [&](const Picture8Ptr& p) {
    if (!p) return;
    width = std::max<int>(width, p->width);
    height = std::max<int>(height, p->height);
  };
  HeroOutfit& o = heroOutfit;
  for (const HeroFrameSet* sets : {o.classes, o.turns, o.swings, &o.rotation}) {
    // The pointer says which array this is, and so how many sets it holds. After the reset in
    // LoadHeroOutfit, the second outfit's turns and swings have count 0 and add nothing.
    int n = sets == o.classes  ? kHeroClassCount
            : sets == o.turns  ? kHeroTurnSets
            : sets == o.swings ? kHeroSwingSets
                               : 1;
    for (int s = 0; s < n; ++s)
      for (int i = 0; i < sets[s].count; ++i) grow(sets[s].frames[i]);
  }
  for (const Picture8Ptr& p : o.standing) grow(p);
  o.picture = NewPicture16(static_cast<uint16_t>(width), static_cast<uint16_t>(height));
  o.pictureWidth = static_cast<uint16_t>(width);
  o.pictureHeight = static_cast<uint16_t>(height);
}

}  // namespace

void LoadHeroOutfit(bool second) {
  // This reset frees the other outfit's frames, spans and picture before any load.
  heroOutfit = HeroOutfit{};
  heroOutfit.second = second ? 1 : 0;
  const char* const* classes = second ? kHeroClassesW : kHeroClasses;
  for (int c = 0; c < kHeroClassCount; ++c)
    LoadSet(heroOutfit.classes[c], classes[c], kHeroWalkFrames,
            [&](int i) { return Numbered(classes[c], i + 1, 1, ".PBM"); });
  if (!second) {
    for (int t = 0; t < kHeroTurnSets; ++t)
      LoadSet(heroOutfit.turns[t], kHeroTurns[t], kHeroTurnSetFrames,
              [&](int i) { return Numbered(kHeroTurns[t], i + 1, 1, ".PBM"); });
    for (int g = 0; g < kHeroSwingSets; ++g)
      LoadSet(heroOutfit.swings[g], Numbered("OBPL_", g, 1, "").c_str(), kHeroSwingSetFrames,
              [&](int i) { return Numbered("OBPL", kHeroSwingSetFrames * g + i + 1, 2, ".PBM"); });
  }
  const char* rotation = second ? "ROTW" : "ROTP";
  LoadSet(heroOutfit.rotation, rotation, kHeroRotationPictures,
          [&](int i) { return Numbered(rotation, i + 1, 2, ".PBM"); });
  if (second)
    LoadStanding(kHeroStandingW, kHeroStandingAnchorsW);
  else
    LoadStanding(kHeroStanding, kHeroStandingAnchors);
  static const float kSizeFactors[2][kHeroClassCount] = {{0.978f, 1.0f, 0.988f, 0.988f, 1.015f},
                                                         {0.978f, 1.0f, 1.0f, 1.0f, 1.014f}};
  std::copy(std::begin(kSizeFactors[heroOutfit.second]), std::end(kSizeFactors[heroOutfit.second]),
            heroOutfit.sizeFactors);
  // The rotation frames point into sets loaded above, so they are built only after every set is
  // loaded. The picture is sized last, once every frame's size is known.
  BuildRotationFrames();
  SizeHeroPicture();
  // The loaded flag is set only after every step has succeeded, because any bad frame stops the
  // game before this line.
  heroOutfit.loaded = 1;
  SetVariableByName("ROOKISWOJ", second ? 1 : 0);
}
