// The hero drawn from the demo game's outfits: switching outfits, the standing scale and light,
// every frame on its anchor, his shadows, and walkers ordered in depth against the furniture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "anim/hero_walk.h"
#include "anim/stepping.h"
#include "draw/sprites.h"
#include "formats/game_files.h"
#include "formats/pak_format.h"
#include "formats/picture_format.h"
#include "hero_fixture.h"
#include "resources/pak_archive.h"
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
    ForgetDemoHero();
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

// A standing hero shown again the same way keeps his scaled picture; any change of light, side,
// frame or scale scales it anew, and the same pose shown again after a change comes back equal.
TEST_F(HeroDrawTest, AReShownHeroIsScaledAnewOnlyWhenSomethingChanged) {
  scene.view.lights[0] = {300, 260};
  scene.view.lightCount = 1;
  baseBrightness = 0.1f;
  hero.x = 320;
  hero.y = 300;
  hero.scaleFixed = 1;
  auto picture = [] {
    const Picture16& p = HeroPicture();
    return std::vector<uint16_t>(p.Pixels(), p.Pixels() + p.width * p.height);
  };
  ShowStandingHero(0, false);
  const std::vector<uint16_t> first = picture();
  struct Change {
    const char* what;
    std::function<void()> apply, undo;
  };
  const Change changes[] = {
      {"light", [] { hero.x = 420; }, [] { hero.x = 320; }},
      {"side", [] { hero.side = -hero.side; }, [] { hero.side = -hero.side; }},
  };
  for (const Change& c : changes) {
    c.apply();
    ShowStandingHero(0, false);
    EXPECT_NE(picture(), first) << c.what;
    c.undo();
    ShowStandingHero(0, false);
    EXPECT_EQ(picture(), first) << c.what;
  }
  ShowStandingHero(2, false);
  EXPECT_NE(picture(), first) << "another frame";
  ShowStandingHero(0, false);
  hero.scaleFixed = 0;
  ShowStandingHero(0, false);
  EXPECT_NE(picture(), first) << "another scale";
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
        // (x, y) moved by a walking turn's drift: (i + 1) / n of its displacement.
        auto check = [&](const std::string& what, float driftX = 0, float driftY = 0) {
          Feet f = FeetOf(SpriteOf(hero.sprite), HeroPicture());
          std::string where = what + (second ? " second" : " coat") + " scale " +
                              std::to_string(scale) + " side " + std::to_string(side);
          int x = static_cast<int>(std::lround(300 + driftX * scale * side));
          int y = static_cast<int>(std::lround(400 + driftY * scale));
          EXPECT_LE(std::abs(f.lowest - y), 2) << where;
          EXPECT_TRUE(f.left <= x && x <= f.right) << where << " " << f.left << ".." << f.right;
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
            float t = static_cast<float>(i + 1) / heroOutfit.rotationFrames[r].count;
            bool drifts = r < kWalkingTurnFrames;
            check("rotation " + std::to_string(r) + " picture " + std::to_string(i),
                  drifts ? kTurnDisplacement[r][0] * t : 0,
                  drifts ? kTurnDisplacement[r][1] * t : 0);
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

// The opaque runs of the lowest three rows of the hero's picture as shown: the feet on the
// floor (a swinging foot is lifted above them), in screen columns.
std::vector<std::pair<int, int>> GroundedFeet(const Sprite& s, const Picture16& p) {
  int bottom = -1;
  for (int y = p.height - 1; y >= 0 && bottom < 0; --y)
    for (int x = 0; x < p.width; ++x)
      if (p.Pixels()[y * p.width + x]) bottom = y;
  std::vector<bool> ground(p.width, false);
  for (int y = std::max(0, bottom - 2); y <= bottom && bottom >= 0; ++y)
    for (int x = 0; x < p.width; ++x) ground[x] = ground[x] || p.Pixels()[y * p.width + x] != 0;
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < p.width; ++x)
    if (ground[x] && (x == 0 || !ground[x - 1]))
      runs.push_back({s.x + x, s.x + x});
    else if (ground[x])
      runs.back().second = s.x + x;
  return runs;
}

// Walking at the default speed, 12 pixels a frame at scale 1 in the direction of his class, the
// foot he stands on stays where it is on the floor from one frame to the next (up and down the
// picture the walk reads as depth, so only the movement across it is followed).
TEST_F(HeroDrawTest, TheFeetDoNotSlideAtTheWalkingSpeed) {
  for (bool second : {false, true}) {
    LoadHeroOutfit(second);
    for (int ring = 0; ring < 8; ++ring) {
      HeroDirection d = DirectionOfRing(ring);
      int c = d.cls, side = d.side;
      hero.x = 300;
      hero.y = 300;
      hero.scale = 1.0f;
      hero.walkSpeed = 12.0f;
      hero.walking = 0;
      double a = (90 + 45 * ring) * std::numbers::pi / 180;  // the ring's own angle
      ASSERT_TRUE(StartHeroWalk(300 + 500 * static_cast<float>(std::cos(a)),
                                300 + 500 * static_cast<float>(std::sin(a))));
      ASSERT_EQ(hero.facing, c);
      ASSERT_EQ(hero.side, side);
      hero.turnPlaying = 0;
      float vx = hero.velocityX;
      std::vector<std::pair<int, int>> before;
      for (int step = 0; step <= kHeroWalkFrames; ++step) {
        hero.frame = static_cast<int16_t>(step % kHeroWalkFrames);
        hero.x = 300 + vx * step;
        DrawHeroFrame();
        std::vector<std::pair<int, int>> feet = GroundedFeet(SpriteOf(hero.sprite), HeroPicture());
        ASSERT_FALSE(feet.empty());
        if (step > 0) {
          bool stays = false;
          for (auto [l, r] : feet)
            for (auto [bl, br] : before)
              stays = stays || (std::abs(l - bl) <= 2 && std::abs(r - br) <= 2);
          EXPECT_TRUE(stays) << (second ? "second" : "coat") << " class " << c << " side " << side
                             << " frame " << step % kHeroWalkFrames;
        }
        before = feet;
      }
    }
  }
}

// The demo's global archive with one frame replaced by one too large for the work picture: the
// outfit's load stops the game with the frame's name.
using HeroDrawDeathTest = HeroDrawTest;
TEST_F(HeroDrawDeathTest, AFrameTooLargeForTheWorkPictureStopsTheStart) {
  std::vector<PakItem> items;
  for (const PakEntry& e : pakArchives[globalArchives.globalPak].directory) {
    PakItem item{e.name, {}};
    ASSERT_TRUE(LoadWholePakFile(globalArchives.globalPak, e.name, item.data));
    if (item.name == "FRON1.PBM") item.data = WritePackedPicture8(*NewPicture8(700, 500));
    items.push_back(std::move(item));
  }
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(WritePak(items, bytes, error)) << error;
  std::string path = std::string(RV_TEST_OUT_DIR) + "/bad_frame.pak";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  ASSERT_EQ(std::fclose(f), 0);
  EXPECT_EXIT(
      {
        b().onExit = [](int code) {
          std::fprintf(stderr, "%s", b().StdoutText().c_str());
          return code;
        };
        CloseAllPaks();
        globalArchives.resourcePak = -1;
        globalArchives.globalPak = OpenPak(path.c_str());
        LoadHeroOutfit(false);
      },
      ::testing::ExitedWithCode(1), "^Bad frame FRON1.PBM\n$");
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

// A person's shadow and the extra shadow: the general mask at (x - 60 s, y - 15 s); nothing for
// an unknown person, a scale of 0 or less, or a picture too small for the mask.
TEST_F(HeroDrawTest, PersonAndExtraShadows) {
  const Picture8& general = *shadowMasks.general;
  extraShadow.sprite = CreateSprite(nullptr, kShadowDepth, kKeepStep, 0, 0, 1016, 480, 0);
  DrawPersonShadow(kExtraShadow, 200, 300, 0.5f);
  const Sprite& extra = SpriteOf(extraShadow.sprite);
  EXPECT_EQ(extra.x, 170);
  EXPECT_EQ(extra.y, 292);  // 300 - 15 x 0.5, truncated
  EXPECT_EQ(extra.width, static_cast<int>(general.width * 0.5f));

  scene.personCount = 1;
  Person& p = scene.persons[0];
  PersonShadow& shadow = personShadows[0];
  shadow.sprite = CreateSprite(nullptr, kShadowDepth, kKeepStep, 0, 0, 1016, 480, 0);
  auto drawn = [&](float x, float y, float s) {
    uint32_t regions = compositor.regionsComposed;
    DrawPersonShadow(0, x, y, s);
    return compositor.regionsComposed != regions;
  };
  p.shadowPixels = 2 + static_cast<uint32_t>(general.width * general.height);
  p.shadowPicture = std::make_unique<uint16_t[]>(p.shadowPixels);
  EXPECT_TRUE(drawn(300, 400, 1.0f));
  EXPECT_EQ(SpriteOf(shadow.sprite).x, 240);
  EXPECT_EQ(SpriteOf(shadow.sprite).y, 385);
  EXPECT_FALSE(drawn(300, 410, 0.0f));
  EXPECT_FALSE(drawn(300, 410, -1.0f));
  EXPECT_FALSE(drawn(300, 410, 0.001f)) << "a size that truncates to nothing";
  EXPECT_FALSE(drawn(300, 410, 1.2f)) << "larger than the person's shadow picture";
  EXPECT_EQ(SpriteOf(shadow.sprite).y, 385);
  uint32_t regions = compositor.regionsComposed;
  for (int person : {-2, 1, 17}) DrawPersonShadow(person, 300, 400, 1.0f);
  EXPECT_EQ(compositor.regionsComposed, regions);
  scene.personCount = 0;
  p = Person{};
  shadow = PersonShadow{};
  extraShadow = ExtraShadow{};
}

// The shadow a person casts at its steps: F = s x lightRadiusFactor, the mask at
// (x - 55 F, y - 14 F); none while off, fading in or placed elsewhere; a fade-out shrinks it
// over its steps and turns it off.
TEST_F(HeroDrawTest, APersonCastsItsShadowAtItsSteps) {
  const Picture8& general = *shadowMasks.general;
  scene.personCount = 1;
  Person& p = scene.persons[0];
  p.shadowPixels = 6000;
  p.shadowPicture = std::make_unique<uint16_t[]>(p.shadowPixels);
  p.shadowOn = 1;
  p.lightRadiusFactor = 0.5f;
  CreateShadowSprites(0, 0, 1016, 480);
  PersonShadow& shadow = personShadows[0];
  ASSERT_GE(shadow.sprite, 0);
  EXPECT_EQ(shadow.level, 8);
  auto drawn = [&] {
    uint32_t regions = compositor.regionsComposed;
    StepPersonShadow(0, 300, 400, 1.0f);
    return compositor.regionsComposed != regions;
  };
  ASSERT_TRUE(drawn());
  const Sprite& sprite = SpriteOf(shadow.sprite);
  EXPECT_EQ(sprite.x, 272);  // 300 - 55 x 0.5, truncated
  EXPECT_EQ(sprite.y, 393);  // 400 - 14 x 0.5
  EXPECT_EQ(sprite.width, static_cast<int>(general.width * 0.5f));
  for (auto off : {&shadow.fadingIn, &shadow.placedElsewhere, &p.shadowOn}) {
    int16_t was = *off;
    *off = static_cast<int16_t>(!was);
    EXPECT_FALSE(drawn());
    *off = was;
  }
  shadow.fadingOut = 1;
  shadow.fadeCounter = shadow.fadeSteps = 2;
  ASSERT_TRUE(drawn());
  EXPECT_EQ(SpriteOf(shadow.sprite).width, static_cast<int>(general.width * 0.5f));
  StepPersonShadow(0, 300, 400, 1.0f);
  EXPECT_FALSE(SpriteOf(shadow.sprite).visible) << "the last step of the fade turns it off";
  EXPECT_FALSE(p.shadowOn);
  EXPECT_FALSE(shadow.fadingOut);
  scene.personCount = 0;
  p = Person{};
  CreateShadowSprites(0, 0, 1016, 480);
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
  // Behind the desk, with the flat rug listed after the desk: the rug brings him forward and
  // the desk sends him back each step; he ends where he stood and is not composed again.
  SortWalker(hero.sprite, 200, 280);
  ASSERT_LT(heroAt(), FindSprite(desk));
  uint32_t regions = compositor.regionsComposed;
  SortWalker(hero.sprite, 200, 280);
  EXPECT_LT(heroAt(), FindSprite(desk));
  EXPECT_EQ(compositor.regionsComposed, regions);
}

}  // namespace
