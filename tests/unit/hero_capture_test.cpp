// The hero in the demo's office, captured for a person to look at once: the eight directions
// near the back wall and near the front in both outfits with their shadows under both lights,
// every walking cycle, and every turn frame picture by picture in playing order. The test keeps
// the pictures' checksums, so that a change to any of them is seen and looked at again
// (RV_PRINT_GOLDEN=1 prints the new ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "platform/display.h"
#include "platform/host/common/process_lock.h"
#include "session_fixture.h"
#include "world/scene.h"

namespace {

// A sheet of cells, each a piece of the screen or a picture placed by the hero's feet point,
// which is marked with a short red line under it.
class Sheet {
 public:
  Sheet(int columns, int rows, int cellWidth, int cellHeight, int feetX, int feetY)
      : w_(cellWidth), h_(cellHeight), feetX_(feetX), feetY_(feetY) {
    image_.width = static_cast<uint32_t>(columns * w_);
    image_.height = static_cast<uint32_t>(rows * h_);
    image_.rgba.assign(size_t{image_.width} * image_.height * 4, 255);
  }
  void Set(int column, int row, int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    size_t at = (size_t{static_cast<uint32_t>(row * h_ + y)} * image_.width +
                 static_cast<uint32_t>(column * w_ + x)) *
                4;
    image_.rgba[at] = r;
    image_.rgba[at + 1] = g;
    image_.rgba[at + 2] = b;
  }
  // The screen round (feetX, feetY).
  void PutScreen(int column, int row, int feetX, int feetY) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        int sx = feetX - feetX_ + x, sy = feetY - feetY_ + y;
        if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
        host::Rgb888 c = headless::TheBackend().ScreenPixel(sx, sy);
        Set(column, row, x, y, c.r, c.g, c.b);
      }
    Mark(column, row);
  }
  // The hero's picture where his sprite shows it, relative to his feet at (feetX, feetY).
  void PutHero(int column, int row, float feetX, float feetY) {
    const Sprite& s = spriteList.sprites[FindSprite(hero.sprite)];
    const Picture16& p = *heroOutfit.picture;
    int left = s.x - static_cast<int>(feetX) + feetX_, top = s.y - static_cast<int>(feetY) + feetY_;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        uint16_t c = p.Pixels()[y * p.width + x];
        if (c)
          Set(column, row, left + x, top + y, static_cast<uint8_t>((c >> 11) << 3),
              static_cast<uint8_t>(((c >> 5) & 63) << 2), static_cast<uint8_t>((c & 31) << 3));
      }
    Mark(column, row);
  }
  // Writes the sheet into the test output folder and answers its pixels' checksum.
  uint32_t Write(const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(EncodePng(image_, bytes, error)) << error;
    FILE* f = std::fopen((std::string(RV_TEST_OUT_DIR) + "/" + name).c_str(), "wb");
    EXPECT_NE(f, nullptr) << name;
    if (f) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
      EXPECT_EQ(std::fclose(f), 0);
    }
    return host::Crc32(image_.rgba.data(), image_.rgba.size());
  }

 private:
  void Mark(int column, int row) {
    for (int x = -4; x <= 4; ++x) Set(column, row, feetX_ + x, feetY_ + 2, 220, 0, 0);
  }
  int w_, h_, feetX_, feetY_;
  RgbaImage image_;
};

void ExpectChecksum(const char* name, uint32_t crc, uint32_t kept) {
  if (std::getenv("RV_PRINT_GOLDEN"))
    std::printf("%s 0x%08x\n", name, crc);
  else
    EXPECT_EQ(crc, kept) << name << " changed: look at it, then keep its new checksum";
}

class HeroCaptureTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_TRUE(LoadDemoOffice());
    baseBrightness = kSceneBaseBrightness;
  }
  void TearDown() override {
    ForgetDemoHero();
    SessionTest::TearDown();
  }
};

TEST_F(HeroCaptureTest, EightDirectionsInTheOffice) {
  // Near the back wall under the window's light, and at the front in the lamp's.
  struct Place {
    float x, y;
  };
  const Place places[2] = {{200, 322}, {400, 440}};
  Sheet sheet(8, 4, 130, 300, 65, 280);
  for (int outfit = 0; outfit < 2; ++outfit) {
    LoadHeroOutfit(outfit == 1);
    hero.outfit = static_cast<uint8_t>(outfit);
    for (int p = 0; p < 2; ++p)
      for (int ring = 0; ring < 8; ++ring) {
        HeroDirection d = DirectionOfRing(ring);
        hero.x = places[p].x;
        hero.y = places[p].y;
        hero.facing = d.cls;
        hero.side = d.side;
        // The light is taken at the scale he had: the first showing settles the scale.
        ShowStandingHero(d.cls, true);
        hero.brightness = 1.0f;
        ShowStandingHero(d.cls, true);
        RedrawAll(0);
        ASSERT_EQ(Present(1), 0);
        sheet.PutScreen(ring, outfit * 2 + p, static_cast<int>(hero.x), static_cast<int>(hero.y));
      }
  }
  ExpectChecksum("hero_eight.png", sheet.Write("hero_eight.png"), 0x02e6363d);
}

TEST_F(HeroCaptureTest, StripsOfTheWalksAndTheTurns) {
  scene.view.lightCount = 0;  // the pictures as they are painted
  hero.brightness = 1.0f;
  hero.scale = 0.5f;
  hero.side = 1;
  hero.x = 300;
  hero.y = 300;
  // A row per class: the walking cycle, each frame on its feet point.
  Sheet walks(kHeroWalkFrames, kHeroClassCount, 70, 150, 35, 140);
  for (int c = 0; c < kHeroClassCount; ++c)
    for (int f = 0; f < kHeroWalkFrames; ++f) {
      hero.facing = static_cast<int16_t>(c);
      hero.frame = static_cast<int16_t>(f);
      DrawHeroFrame();
      walks.PutHero(f, c, hero.x, hero.y);
    }
  ExpectChecksum("hero_walk_strip.png", walks.Write("hero_walk_strip.png"), 0x910e6962);
  // A row per turn frame (walking 0 .. 10, standing 13 .. 20): its pictures in playing order
  // from the feet point where the turn starts; a walking turn ends with the walking picture of
  // the direction it leads to, where the stepping has moved him.
  Sheet turns(kMostRotationPictures + 1, kRotationFrames, 150, 160, 75, 145);
  for (int r = 0; r < kRotationFrames; ++r) {
    const RotationFrame& frame = heroOutfit.rotationFrames[r];
    for (int i = 0; i < frame.count; ++i) {
      hero.turnPlaying = 1;
      hero.currentTurn = {static_cast<int16_t>(r), static_cast<int16_t>(i), 1};
      DrawHeroFrame();
      turns.PutHero(i, r, hero.x, hero.y);
    }
    hero.turnPlaying = 0;
    RotationMeaning m = MeaningOfRotation(r, 1);
    if (r < kWalkingTurnFrames && m.to >= 0) {
      HeroDirection d = DirectionOfRing(m.to);
      float x = hero.x, y = hero.y;
      hero.x += kTurnDisplacement[r][0] * hero.scale;
      hero.y += kTurnDisplacement[r][1] * hero.scale;
      hero.facing = d.cls;
      hero.side = d.side;
      hero.frame = 0;
      DrawHeroFrame();
      turns.PutHero(frame.count, r, x, y);
      hero.x = x;
      hero.y = y;
      hero.side = 1;
    }
  }
  ExpectChecksum("hero_turns_strip.png", turns.Write("hero_turns_strip.png"), 0x3ca783cb);
}

}  // namespace
