// The hero drawn from the demo game's outfits: switching outfits, the standing scale and light,
// every frame on its anchor, his shadows, and walkers ordered in depth against the furniture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "formats/png_image.h"
#include "hero_fixture.h"
#include "script/variables.h"
#include "session_fixture.h"
#include "walk_fixture.h"
#include "world/scene.h"

namespace {

class HeroDrawTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_TRUE(LoadDemoHero());
    hero.sprite = CreateSprite(nullptr, 900, kKeepStep, 0, 0, 1016, 480, 0);
    CreateShadowSprites(0, 0, 1016, 480);
    scene.view.lightCount = 0;
    baseBrightness = 1.0f;
  }
  void TearDown() override {
    heroOutfit = HeroOutfit{};
    hero = HeroState{};
    scene.view.lightCount = 0;
    scene.view.walkTriangleCount = 0;
    scene.view.entryCount = 0;
    scene.view.yTop = scene.view.yBottom = 0;
    scene.view.scaleBottom = 1.0f;
    scene.view.background.reset();
    baseBrightness = 1.0f;
    SessionTest::TearDown();
  }
  static const Sprite& SpriteOf(int16_t id) { return spriteList.sprites[FindSprite(id)]; }
  static const Picture16& HeroPicture() { return *heroOutfit.picture; }
};

TEST_F(HeroDrawTest, SwitchingOutfitsReloadsTheFrames) {
  EXPECT_EQ(GetVariableByName("ROOKISWOJ"), 0);
  EXPECT_EQ(heroOutfit.rotationFrames[0].set, &heroOutfit.swings[1]) << "frame k: group (1 - k)";
  EXPECT_EQ(heroOutfit.rotationFrames[2].set, &heroOutfit.swings[7]);
  EXPECT_EQ(heroOutfit.rotationFrames[9].set, &heroOutfit.turns[2]) << "OBPLFB";
  EXPECT_EQ(heroOutfit.rotationFrames[11].set, nullptr);
  const RotationFrame& r13 = heroOutfit.rotationFrames[13];
  EXPECT_EQ(std::vector<int>(r13.pictures, r13.pictures + r13.count),
            (std::vector<int>{3, 2, 1, 0}))
      << "ROTP04..01";
  const RotationFrame& r17 = heroOutfit.rotationFrames[17];
  EXPECT_EQ(std::vector<int>(r17.pictures, r17.pictures + r17.count),
            (std::vector<int>{12, 13, 14, 15}))
      << "ROTP13..16";
  EXPECT_FLOAT_EQ(heroOutfit.sizeFactors[4], 1.015f);
  ASSERT_TRUE(heroOutfit.picture);
  EXPECT_GE(heroOutfit.picture->width, 100);
  EXPECT_GE(heroOutfit.picture->height, 272);

  LoadHeroOutfit(true);
  EXPECT_EQ(GetVariableByName("ROOKISWOJ"), 1);
  EXPECT_EQ(heroOutfit.swings[0].count, 0) << "the coat's turns are freed";
  EXPECT_EQ(heroOutfit.rotationFrames[0].set, nullptr);
  EXPECT_TRUE(heroOutfit.classes[0].frames[0]);
  EXPECT_FLOAT_EQ(heroOutfit.sizeFactors[4], 1.014f);
  LoadHeroOutfit(false);
  EXPECT_EQ(GetVariableByName("ROOKISWOJ"), 0);
  EXPECT_TRUE(heroOutfit.swings[0].frames[0]);
}

TEST_F(HeroDrawTest, TheGeneralMaskIsBuiltFromItsPicture) {
  Picture16Ptr picture = LoadGlobal16("CIEN1.BM");
  ASSERT_TRUE(picture && shadowMasks.general);
  EXPECT_EQ(shadowMasks.general->width, picture->width);
  size_t count = size_t{picture->width} * picture->height, set = 0;
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(shadowMasks.general->Pixels()[i] != 0, picture->Pixels()[i] != 0) << i;
    set += picture->Pixels()[i] != 0;
  }
  EXPECT_GT(set, count / 4);
}

TEST_F(HeroDrawTest, StandingScaleAndLight) {
  EXPECT_NEAR(StandingScale(4, 0.9f), 0.9135f, 1e-5);
  EXPECT_FLOAT_EQ(StandingScale(4, 0.99f), 1.0f);
  EXPECT_FLOAT_EQ(StandingScale(1, 0.05f), 0.1f);
  scene.view.lights[0] = {200, 300};
  scene.view.lights[1] = {900, 300};
  scene.view.lightCount = 2;
  baseBrightness = 0.25f;
  // 100 across and 30 down: sqrt(100^2 + 90^2) = 134.5, truncated to 134; r = 300.
  EXPECT_NEAR(LightAt(300, 330, 1.0f, 0.5f), (300 - 134) / 300.0f + 0.25f, 1e-6);
  EXPECT_FLOAT_EQ(LightAt(300, 330, 0.4f, 0.5f), 0.5f) << "r = 120: out of reach keeps the last";
}

TEST_F(HeroDrawTest, StandingTwiceUnderLowLightDarkensOnce) {
  scene.view.lights[0] = {300, 260};  // d = sqrt(20^2 + 120^2) = 121
  scene.view.lightCount = 1;
  baseBrightness = 0.1f;
  hero.x = 320;
  hero.y = 300;
  hero.scaleFixed = 1;
  ShowStandingHero(0, false);
  ASSERT_LT(hero.brightness, 1.0f);
  std::vector<uint16_t> first(HeroPicture().Pixels(),
                              HeroPicture().Pixels() + HeroPicture().width * HeroPicture().height);
  ShowStandingHero(0, false);
  std::vector<uint16_t> second(HeroPicture().Pixels(),
                               HeroPicture().Pixels() + HeroPicture().width * HeroPicture().height);
  EXPECT_EQ(first, second);
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](uint16_t c) { return c != 0; }));
}

// The lowest opaque row of the hero's picture as shown, and the span of opaque columns in the
// rows just above it, in screen coordinates.
struct Feet {
  int lowest = -1000, left = 10000, right = -10000;
};
Feet FeetOf(const Sprite& s, const Picture16& p) {
  Feet f;
  int bottom = -1;
  for (int y = p.height - 1; y >= 0 && bottom < 0; --y)
    for (int x = 0; x < p.width; ++x)
      if (p.Pixels()[y * p.width + x]) bottom = y;
  if (bottom < 0) return f;
  f.lowest = s.y + bottom;
  for (int y = std::max(0, bottom - 8); y <= bottom; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.Pixels()[y * p.width + x]) {
        f.left = std::min(f.left, s.x + x);
        f.right = std::max(f.right, s.x + x);
      }
  return f;
}

TEST_F(HeroDrawTest, EveryFrameStandsOnItsAnchor) {
  for (bool second : {false, true}) {
    LoadHeroOutfit(second);
    hero.outfit = second ? 1 : 0;
    for (float scale : {1.0f, 0.5f})
      for (int16_t side : {1, -1}) {
        auto check = [&](const std::string& what) {
          Feet f = FeetOf(SpriteOf(hero.sprite), HeroPicture());
          std::string where = what + (second ? " second" : " coat") + " scale " +
                              std::to_string(scale) + " side " + std::to_string(side);
          EXPECT_LE(std::abs(f.lowest - 400), 2) << where;
          EXPECT_TRUE(f.left <= 300 && 300 <= f.right) << where << " " << f.left << ".." << f.right;
        };
        hero.x = 300;
        hero.y = 400;
        hero.scale = scale;
        hero.side = side;
        hero.turnPlaying = 0;
        for (int c = 0; c < kHeroClassCount; ++c)
          for (int frame = 0; frame < kHeroWalkFrames; ++frame) {
            hero.facing = static_cast<int16_t>(c);
            hero.frame = static_cast<int16_t>(frame);
            DrawHeroFrame();
            check("class " + std::to_string(c) + " frame " + std::to_string(frame));
          }
        for (int r = 0; r < kRotationFrames; ++r)
          for (int i = 0; i < heroOutfit.rotationFrames[r].count; ++i) {
            hero.turnPlaying = 1;
            hero.currentTurn = {static_cast<int16_t>(r), static_cast<int16_t>(i), side};
            DrawHeroFrame();
            check("rotation " + std::to_string(r) + " picture " + std::to_string(i));
          }
        hero.noScaling = 1;
        for (int c = 0; c < kHeroClassCount; ++c) {
          ShowStandingHero(c, false);
          check("standing " + std::to_string(c));
        }
        hero.noScaling = 0;
      }
  }
}

TEST_F(HeroDrawTest, OutOfRangeFramesDrawNothing) {
  hero.x = 300;
  hero.y = 400;
  hero.facing = 0;
  hero.frame = 0;
  DrawHeroFrame();
  int regions = compositor.regionsComposed;
  const void* shown = SpriteOf(hero.sprite).picture;
  for (int c : {-1, 5}) {
    hero.facing = static_cast<int16_t>(c);
    DrawHeroFrame();
  }
  hero.facing = 0;
  hero.frame = 12;
  DrawHeroFrame();
  hero.turnPlaying = 1;
  for (int16_t r : {-1, 11, 12, 21}) {
    hero.currentTurn = {r, 0, 1};
    DrawHeroFrame();
  }
  hero.currentTurn = {13, 4, 1};  // past the frame's four pictures
  DrawHeroFrame();
  EXPECT_EQ(compositor.regionsComposed, regions);
  EXPECT_EQ(SpriteOf(hero.sprite).picture, shown);
}

TEST_F(HeroDrawTest, TheGeneralShadowAndItsScale) {
  hero.scale = 1.0f;
  DrawHeroShadow(kGeneralShadowClass, 1, 100, 200, 0, 0, -1, 0);
  const Sprite& s = SpriteOf(hero.shadows[0].sprite);
  EXPECT_EQ(s.x, 61);   // 100 - 55 x 0.7
  EXPECT_EQ(s.y, 190);  // 200 - 14 x 0.7
  EXPECT_EQ(s.width, static_cast<int>(shadowMasks.general->width * 0.7f));
  // A shadow factor of 1.5: 0.99, not 1.5.
  hero.shadowScaleFactor = 1.5f;
  DrawHeroShadow(0, 1, 300, 300, 0, -1, -1, 0);
  PackedPicture8& mask = shadowMasks.walking[0];
  EXPECT_EQ(SpriteOf(hero.shadows[0].sprite).width, static_cast<int>(mask.Width() * 0.99f));
  EXPECT_EQ(SpriteOf(hero.shadows[0].sprite).x, static_cast<int>(300 - 48 * 0.99f));
}

TEST_F(HeroDrawTest, MinShadowShrinksAndFadesThenTurnsTheLayerOff) {
  hero.scale = 1.0f;
  StartShadowFadeOut(0, 4);
  int width = shadowMasks.walking[0].Width();
  std::vector<int> widths;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(hero.shadows[0].on) << i;
    DrawHeroShadow(0, 1, 300, 300, 0, -1, -1, 0);
    widths.push_back(SpriteOf(hero.shadows[0].sprite).width);
  }
  EXPECT_EQ(widths, (std::vector<int>{static_cast<int>(width * 0.99f), width * 3 / 4, width / 2,
                                      width / 4}));
  EXPECT_FALSE(hero.shadows[0].on);
  EXPECT_FALSE(hero.shadows[0].fadingOut);
  // A fade over no steps, and a scale of 0, turn the layer off without drawing.
  hero.shadows[1].on = 1;
  StartShadowFadeOut(1, 0);
  EXPECT_FALSE(hero.shadows[1].on);
  ResetShadowLayers();
  hero.scale = 0.0f;
  DrawHeroShadow(0, 1, 300, 300, 0, -1, -1, 0);
  EXPECT_FALSE(hero.shadows[0].on);
  EXPECT_FALSE(SpriteOf(hero.shadows[0].sprite).visible);
}

TEST_F(HeroDrawTest, ShadowsRiseAboveTheirCasterAndTheLoopsEnd) {
  SetWalkScene({{}, {Box(100, 100, 200, 150), Box(300, 100, 400, 150)}});
  for (int e = 0; e < 2; ++e)
    scene.entries[e].sprite = CreateSprite(nullptr, e, kKeepStep, 0, 0, 1016, 480, 0);
  hero.scale = 1.0f;
  hero.shadowCaster = 1;
  DrawHeroShadow(0, 1, 300, 300, 0, -1, -1, 0);
  EXPECT_GT(FindSprite(hero.shadows[0].sprite), FindSprite(scene.entries[1].sprite));
  // Already above it: the raise stops at once.
  DrawHeroShadow(0, 1, 300, 300, 0, -1, -1, 0);
  EXPECT_GT(FindSprite(hero.shadows[0].sprite), FindSprite(scene.entries[1].sprite));
  // A caster that is the last sprite of the list: the shadow cannot pass it, and the loop ends.
  int16_t top = CreateSprite(nullptr, 3000, kKeepStep, 0, 0, 1016, 480, 0);
  scene.entries[1].sprite = top;
  DrawHeroShadow(0, 1, 300, 300, 0, -1, -1, 0);
  EXPECT_LT(FindSprite(hero.shadows[0].sprite), FindSprite(top));
}

TEST_F(HeroDrawTest, ABakedShadowIsCutToTheBackground) {
  scene.view.background = NewPicture16(200, 100);
  Picture16& b = *scene.view.background;
  std::fill(b.Pixels(), b.Pixels() + 200 * 100, uint16_t{0xFFFF});
  hero.shadowLevel = 16;
  PutBakedShadow(20, 5, 1.0f);  // the mask's corner at (-35, -9)
  int darkened = 0;
  for (int i = 0; i < 200 * 100; ++i) darkened += b.Pixels()[i] != 0xFFFF;
  EXPECT_GT(darkened, 0);
  EXPECT_EQ(b.Pixels()[99 * 200 + 199], 0xFFFF) << "far from the mask";
  PutBakedShadow(-1000, -1000, 1.0f);  // wholly outside: nothing
  PutBakedShadow(20, 5, 0.0f);
}

TEST_F(HeroDrawTest, AMirroredMaskIsPlacedByTheSameAnchor) {
  hero.scale = 1.0f;
  DrawHeroShadow(1, 1, 300, 300, 0, -1, -1, 0);
  Sprite left = SpriteOf(hero.shadows[0].sprite);
  DrawHeroShadow(1, -1, 300, 300, 0, -1, -1, 0);
  Sprite right = SpriteOf(hero.shadows[0].sprite);
  EXPECT_EQ(left.x, right.x) << "the profile's entries 2 and 6 are equal";
  EXPECT_EQ(left.width, right.width);
}

TEST_F(HeroDrawTest, WalkersAreOrderedAgainstTheFurniture) {
  FootprintSpec dent;  // not convex: its front dents in
  dent.x = 400;
  dent.y = 300;
  dent.corners[0] = {0, 0};
  dent.corners[1] = {100, 0};
  dent.corners[2] = {100, 60};
  dent.corners[3] = {50, 10};
  SetWalkScene({{}, {Box(100, 300, 300, 370), dent}});
  ASSERT_FALSE(scene.entries[1].convex);
  for (int e = 0; e < 2; ++e)
    scene.entries[e].sprite = CreateSprite(nullptr, e, kKeepStep, 0, 0, 1016, 480, 0);
  int16_t desk = scene.entries[0].sprite, rug = scene.entries[1].sprite;
  auto heroAt = [] { return FindSprite(hero.sprite); };
  SortWalkerInDepth(hero.sprite, 200, 280);  // behind the desk
  EXPECT_LT(heroAt(), FindSprite(desk));
  SortWalkerInDepth(hero.sprite, 200, 400);  // in front of it
  EXPECT_GT(heroAt(), FindSprite(desk));
  SortWalkerInDepth(hero.sprite, 50, 280);  // behind, well to its left: behind all the same
  EXPECT_LT(heroAt(), FindSprite(desk));
  int before = heroAt();
  SortWalkerInDepth(hero.sprite, 200, 335);  // inside its footprint's depth: no change
  EXPECT_EQ(heroAt(), before);
  SortWalkerInDepth(hero.sprite, 200, 400);
  before = heroAt();
  ASSERT_LT(before, FindSprite(rug));
  SortWalkerInDepth(hero.sprite, 450, 450);  // in front of the dented footprint: not compared
  EXPECT_EQ(heroAt(), before);
}

// Pictures for a person to look at: every walking frame of each class (a row per class), and
// every rotation frame picture by picture in playing order (a row per frame, walking 0 .. 10,
// standing 13 .. 20), in the coat at half size.
class Strip {
 public:
  Strip(int columns, int rows) : cell_w_(56), cell_h_(140) {
    image_.width = static_cast<uint32_t>(columns * cell_w_);
    image_.height = static_cast<uint32_t>(rows * cell_h_);
    image_.rgba.assign(size_t{image_.width} * image_.height * 4, 255);
  }
  void Put(int column, int row, const Picture16& p) {
    for (int y = 0; y < p.height && y < cell_h_; ++y)
      for (int x = 0; x < p.width && x < cell_w_; ++x) {
        uint16_t c = p.Pixels()[y * p.width + x];
        if (!c) continue;
        size_t at = ((size_t{static_cast<uint32_t>(row * cell_h_ + y)} * image_.width) +
                     static_cast<uint32_t>(column * cell_w_ + x)) *
                    4;
        image_.rgba[at] = static_cast<uint8_t>((c >> 11) << 3);
        image_.rgba[at + 1] = static_cast<uint8_t>(((c >> 5) & 63) << 2);
        image_.rgba[at + 2] = static_cast<uint8_t>((c & 31) << 3);
      }
  }
  bool Write(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!EncodePng(image_, bytes, error)) return false;
    FILE* f = std::fopen((std::string(RV_TEST_OUT_DIR) + "/" + name).c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
  }

 private:
  int cell_w_, cell_h_;
  RgbaImage image_;
};

TEST_F(HeroDrawTest, StripsOfTheWalksAndTheTurns) {
  hero.scale = 0.5f;
  hero.side = 1;
  Strip walks(kHeroWalkFrames, kHeroClassCount);
  for (int c = 0; c < kHeroClassCount; ++c)
    for (int f = 0; f < kHeroWalkFrames; ++f) {
      hero.facing = static_cast<int16_t>(c);
      hero.frame = static_cast<int16_t>(f);
      DrawHeroFrame();
      walks.Put(f, c, HeroPicture());
    }
  EXPECT_TRUE(walks.Write("hero_walk_strip.png"));
  Strip turns(kMostRotationPictures, kRotationFrames);
  hero.turnPlaying = 1;
  for (int r = 0; r < kRotationFrames; ++r)
    for (int i = 0; i < heroOutfit.rotationFrames[r].count; ++i) {
      hero.currentTurn = {static_cast<int16_t>(r), static_cast<int16_t>(i), 1};
      DrawHeroFrame();
      turns.Put(i, r, HeroPicture());
    }
  EXPECT_TRUE(turns.Write("hero_turns_strip.png"));
}

}  // namespace
