// A test scene through the whole drawing path, captured for people to look at: a painted
// background, pictures of every sprite kind (plain, scaled and mirrored, a window with text in
// both fonts and the national letters), a drop-shadowed title and the cursor.
#include <cmath>
#include <string>

#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/text.h"
#include "headless_fixture.h"

namespace {

uint16_t Rgb(int r, int g, int b) {
  return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

// Night sky to wet street: a vertical gradient with a neon glow.
Picture16Ptr Background() {
  Picture16Ptr p = NewPicture16(1016, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 1016; ++x) {
      double glow = std::exp(-((x - 700.0) * (x - 700.0) + (y - 150.0) * (y - 150.0)) / 9000.0);
      int r = 20 + y / 12 + static_cast<int>(120 * glow);
      int g = 25 + y / 10 + static_cast<int>(30 * glow);
      int b = 60 + y / 6;
      p->Pixels()[y * 1016 + x] = Rgb(std::min(r, 255), std::min(g, 255), std::min(b, 255));
    }
  return p;
}

// A lamp: a brass post with a warm globe, on a transparent ground.
Picture16Ptr Lamp() {
  Picture16Ptr p = NewPicture16(40, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 40; ++x) {
      double dx = x - 19.5, dy = y - 18.0;
      uint16_t c = 0;
      if (dx * dx + dy * dy < 15 * 15)
        c = Rgb(255, 220 - static_cast<int>(dy * 2), 120);
      else if (y > 30 && std::abs(dx) < 3)
        c = Rgb(150, 120, 60);
      else if (y > 110 && std::abs(dx) < 12)
        c = Rgb(110, 90, 50);
      p->Pixels()[y * 40 + x] = c;
    }
  return p;
}

// A figure in a coat and hat, facing left, in a few palette colours.
Picture8Ptr Figure() {
  Picture8Ptr p = NewPicture8(60, 160);
  p->colours[1] = Rgb(90, 75, 55);     // coat
  p->colours[2] = Rgb(40, 35, 30);     // hat
  p->colours[3] = Rgb(230, 190, 160);  // face
  p->colours[4] = Rgb(30, 30, 40);     // legs
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 60; ++x) {
      int colour = 0;
      double cx = x - 30;
      if (y < 14 && std::abs(cx) < 16 && (y > 8 || std::abs(cx) < 10))
        colour = 2;
      else if (y >= 14 && y < 34 && std::abs(cx + 2) < 9)
        colour = x < 24 ? 3 : 3;
      else if (y >= 34 && y < 120 && std::abs(cx) < 14 + (y - 34) / 10)
        colour = 1;
      else if (y >= 120 && (std::abs(cx - 7) < 5 || std::abs(cx + 7) < 5))
        colour = 4;
      if (y >= 18 && y < 22 && x >= 22 && x < 25) colour = 2;  // the eye, on the left side
      p->Pixels()[y * 60 + x] = static_cast<uint8_t>(colour * 2);
    }
  return p;
}

class SceneCaptureTest : public HeadlessTest {};

TEST_F(SceneCaptureTest, SpritesOfEveryKindWithText) {
  ASSERT_TRUE(StartTestDisplay());
  Picture16Ptr background = Background(), lamp = Lamp();
  Picture8Ptr figure = Figure();
  compositor.background = compositor.captureBackground = background.get();
  RedrawAll(0);

  // A window: a dark leather panel with a brass rim and text in both fonts.
  constexpr int kW = 300, kH = 130;
  static uint16_t panel[kW * kH];
  PixelArea area{panel, kW, kH};
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      bool rim = x < 3 || y < 3 || x >= kW - 3 || y >= kH - 3;
      panel[y * kW + x] = rim ? Rgb(180, 140, 60) : Rgb(50 + y / 8, 32, 24);
    }
  ShadeString(11, 11, 10, 6, 0, "Rook Vantell", area);
  DrawString(10, 10, 1, Rgb(250, 230, 180), 0, "Rook Vantell", area);
  DrawString(10, 40, 1, Rgb(240, 240, 240), 1,
             "Gr\x81\xe1"
             "e: \x84\x94\x81 \x8e\x99\x9a",
             area);
  DrawString(10, 60, 1, Rgb(240, 240, 240), 1, "Za\xa7\xa2\x8d g\x91\x9el\x86 ja\xa6\xa4", area);
  DrawString(10, 84, 1, Rgb(255, 200, 90), 0, "The Lamp Goes Out", area);

  int16_t window = CreateWindowSprite(panel, 1000, kW, kH, kW);
  int16_t lampId = CreateSprite(lamp.get(), 3, 16.0f, 0, 0, 1016, 480, 0);
  int16_t near = CreateSprite(figure.get(), 40, 8.0f, 0, 0, 1016, 480, 0);
  int16_t far = CreateSprite(figure.get(), 20, 8.0f, 0, 0, 1016, 480, 0);
  Picture16Ptr arrow = NewPicture16(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x <= y && x < 12; ++x)
      arrow->Pixels()[y * 16 + x] = (x == 0 || x == y || y == 15) ? 1 : Rgb(250, 250, 250);
  int16_t cursor = CreateSprite(arrow.get(), kCursorDepth, 16.0f, 0, 0, 1016, 480, 0);

  ShowSprite(lampId, 480, 250, lamp.get(), 1.0f);
  ShowSprite(far, 420, 270, figure.get(), 0.55f);   // small, farther away
  ShowSprite(near, 520, 220, figure.get(), -1.0f);  // mirrored: faces right
  ShowSprite(window, 20, 20, panel, 1.0f);
  MoveCursorSprite(cursor, 530, 260, arrow.get(), 1.0f);
  ASSERT_EQ(Present(1), 0);
  std::string path = std::string(RV_TEST_OUT_DIR) + "/scene.png";
  ASSERT_TRUE(b().CapturePng(path)) << path;

  // Spot checks of what a person would look at.
  host::Rgb888 panelRim = b().ScreenPixel(21, 21);
  EXPECT_GT(panelRim.r, 150) << "the window's brass rim";
  ASSERT_GE(compositor.underCursorCount, 1);
  bool onFigure = false;
  for (int i = 0; i < compositor.underCursorCount; ++i)
    onFigure =
        onFigure || (compositor.underCursor[i].id == near && compositor.underCursor[i].coverage);
  EXPECT_TRUE(onFigure) << "the cursor rests on the near figure";
}

}  // namespace
