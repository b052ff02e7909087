// The sprite compositor: incremental composition against a full redraw, the documented cases of
// showing, moving, clipping, ordering and probing, and composing below a depth.
#include "draw/sprites.h"

#include <gtest/gtest.h>

#include <vector>

#include "draw/blitters.h"
#include "platform/display.h"

namespace {

// A linear congruential generator. Next drops the low 8 bits, whose period is short. Range is
// inclusive at both ends.
struct Seeded {
  uint32_t s;
  uint32_t Next() {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % uint32_t(hi - lo + 1)); }
};

Picture16Ptr Solid16(int w, int h, uint16_t colour) {
  Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  std::fill(p->Pixels(), p->Pixels() + w * h, colour);
  return p;
}

// About one pixel in five is 0, which the compositor leaves transparent. The OR keeps every other
// pixel non-zero.
Picture16Ptr Random16(int w, int h, Seeded& r) {
  Picture16Ptr p = NewPicture16(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  for (int i = 0; i < w * h; ++i)
    p->Pixels()[i] = (r.Next() % 5) == 0 ? 0 : static_cast<uint16_t>(r.Next() | 0x0821);
  return p;
}

// Palette entries 1..127 are random and odd, so never 0, and entry 0 is untouched. Pixel bytes are
// even, 0..254. As ScaledAndMirrored shows, byte 2n selects colours[n].
Picture8Ptr Random8(int w, int h, Seeded& r) {
  Picture8Ptr p = NewPicture8(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
  for (int i = 1; i < 128; ++i) p->colours[i] = static_cast<uint16_t>(r.Next() | 1);
  for (int i = 0; i < w * h; ++i) p->Pixels()[i] = static_cast<uint8_t>((r.Next() % 128) * 2);
  return p;
}

// Reads the back buffer, whose rows are kBufferWidth pixels apart.
uint16_t At(int x, int y) {
  return backBuffer[y * kBufferWidth + x];
}

class SpritesTest : public ::testing::Test {
 protected:
  // Each test starts from a created 565 display, a locked draw target, no sprites and smoothing
  // off. Background and capture both point at one uniform picture, and a full redraw puts it on
  // screen.
  void SetUp() override {
    display.use555 = 0;
    display.created = 1;
    LockDrawTarget();
    ClearSprites();
    compositor = Compositor{};
    compositor.smoothEdges = 0;
    background = Solid16(1024, 480, kBackground);
    compositor.background = compositor.captureBackground = background.get();
    RedrawAll(0);
  }
  static constexpr uint16_t kBackground = 0x1234;
  Picture16Ptr background;
};

// Whatever sequence of changes happens, the screen equals the scene drawn from scratch.
TEST_F(SpritesTest, IncrementalCompositionEqualsAFullRedraw) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    Seeded r{seed};
    background = Random16(1024, 480, r);
    compositor.background = compositor.captureBackground = background.get();
    ClearSprites();
    std::vector<Picture16Ptr> pics16;
    std::vector<Picture8Ptr> pics8;
    std::vector<int16_t> ids;
    // Sprites alternate between 8-bit and 16-bit pictures at random depths 0..99. The float
    // argument matches the picture kind.
    for (int i = 0; i < 14; ++i) {
      if (i % 2) {
        pics8.push_back(Random8(r.Range(8, 90), r.Range(8, 120), r));
        ids.push_back(CreateSprite(pics8.back().get(), r.Range(0, 99), 8.0f, 0, 0, 1016, 480, 0));
      } else {
        pics16.push_back(Random16(r.Range(4, 80), r.Range(4, 80), r));
        ids.push_back(CreateSprite(pics16.back().get(), r.Range(0, 99), 16.0f, 0, 0, 1016, 480, 0));
      }
    }
    Picture16Ptr cursorPic = Random16(24, 24, r);
    int16_t cursor = CreateSprite(cursorPic.get(), kCursorDepth, 16.0f, 0, 0, 1016, 480, 0);
    RedrawAll(0);
    // Negative scales mirror. Only 8-bit sprites get a scale other than 1.
    const float scales[] = {1.0f, 0.5f, -0.5f, 0.75f, -1.0f, 0.3f, kKeepStep};
    for (int step = 0; step < 600; ++step) {
      int16_t id = ids[r.Next() % ids.size()];
      int index = FindSprite(id);
      ASSERT_GE(index, 0);
      // s is read before the operation changes it. Case 6 saves visible first because HideSprite
      // clears it.
      const Sprite& s = spriteList.sprites[index];
      int x = r.Range(-60, 1000), y = r.Range(-60, 470);
      switch (r.Next() % 9) {
        case 0:
        case 1:
          ShowSprite(id, x, y, s.picture, s.kind == kKindPicture8 ? scales[r.Next() % 7] : 1.0f);
          break;
        case 2:
          MoveSprite(id, s.x + r.Range(-6, 6), s.y + r.Range(-6, 6));
          break;
        case 3:
          MoveSprite(id, x, y);
          break;
        case 4:
          HideSprite(id);
          break;
        case 5: {  // reordering changes what overlaps: both are drawn again
          // The neighbour is the next entry, or the sprite itself near the end of the list. Both
          // ids are looked up again after BringSpriteForward because indices move.
          int other = index + 1 < spriteList.count - 1 ? index + 1 : index;
          int16_t otherId = spriteList.sprites[other].id;
          BringSpriteForward(id);
          if (spriteList.sprites[FindSprite(id)].visible) RedrawSprite(id);
          if (spriteList.sprites[FindSprite(otherId)].visible) RedrawSprite(otherId);
          break;
        }
        case 6: {
          bool visible = s.visible;
          HideSprite(id);
          SetSpriteClip(id, r.Range(-10, 500), r.Range(-10, 200), r.Range(300, 1100),
                        r.Range(200, 600));
          if (visible) RedrawSprite(id);
          break;
        }
        case 7:
          MoveCursorSprite(cursor, r.Range(-10, 1010), r.Range(-10, 470), cursorPic.get(), 1.0f);
          break;
        case 8:
          RedrawSprite(id);
          break;
      }
      if (step % 100 != 99) continue;
      // The incremental screen is saved and the buffer zeroed, so any pixel the full redraw skips
      // would differ. The first differing index is then split into x and y.
      std::vector<uint16_t> screen(backBuffer, backBuffer + kBufferWidth * kBufferHeight);
      std::fill(std::begin(backBuffer), std::end(backBuffer), 0);
      RedrawAll(10000);
      int differing = 0, first = -1;
      for (size_t i = 0; i < screen.size(); ++i)
        if (screen[i] != backBuffer[i] && differing++ == 0) first = static_cast<int>(i);
      ASSERT_EQ(differing, 0) << "after step " << step << ", first at x " << first % kBufferWidth
                              << " y " << first / kBufferWidth;
    }
  }
}

TEST_F(SpritesTest, ShowMoveAndJumpComposeWhatChanged) {
  Picture16Ptr pic = Solid16(20, 10, 0xF800);
  int16_t id = CreateSprite(pic.get(), 5, 16.0f, 0, 0, 1016, 480, 0);
  // regionsComposed counts compositions. lastRegionLeft and lastRegionRight bound the latest one.
  uint32_t before = compositor.regionsComposed;
  ShowSprite(id, 100, 50, pic.get(), 1.0f);
  EXPECT_EQ(compositor.regionsComposed, before + 1) << "the first show: only the new place";
  EXPECT_EQ(compositor.lastRegionLeft, 100);
  EXPECT_EQ(compositor.lastRegionRight, 120);
  EXPECT_EQ(At(100, 50), 0xF800);
  MoveSprite(id, 101, 50);
  EXPECT_EQ(compositor.regionsComposed, before + 2) << "a one-pixel move: once";
  EXPECT_EQ(compositor.lastRegionLeft, 100);
  // The old place at 100 and the new one at 101 merge into one region covering 100..120, 21 wide.
  EXPECT_EQ(compositor.lastRegionRight, 122) << "21 wide, rounded up to even";
  EXPECT_EQ(At(100, 50), kBackground);
  MoveSprite(id, 400, 300);
  // The old and new places do not overlap, so two more regions are composed.
  EXPECT_EQ(compositor.regionsComposed, before + 4) << "a jump: the new place, then the old";
  EXPECT_EQ(At(110, 55), kBackground);
  EXPECT_EQ(At(400, 300), 0xF800);
}

TEST_F(SpritesTest, ScaledAndMirrored) {
  Picture8Ptr pic = NewPicture8(8, 4);
  pic->colours[1] = 0x0001;
  pic->colours[2] = 0x0002;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) pic->Pixels()[y * 8 + x] = x < 4 ? 2 : 4;
  int16_t id = CreateSprite(pic.get(), 10, 8.0f, 0, 0, 1016, 480, 0);
  ShowSprite(id, 200, 100, pic.get(), -0.5f);
  const Sprite& s = spriteList.sprites[FindSprite(id)];
  EXPECT_EQ(s.width, 4);
  EXPECT_EQ(s.height, 2);
  // Half scale steps two source pixels per screen pixel, negative when mirrored. The 8×4 picture
  // becomes 4×2.
  EXPECT_EQ(s.stepInteger, -2);
  EXPECT_EQ(At(200, 100), 0x0002) << "mirrored: the right half comes first";
  EXPECT_EQ(At(203, 100), 0x0001);
  EXPECT_EQ(At(204, 100), kBackground);
  ShowSprite(id, 200, 100, pic.get(), 0.5f);
  EXPECT_EQ(At(200, 100), 0x0001);
  EXPECT_EQ(At(203, 100), 0x0002);
  ShowSprite(id, 200, 100, pic.get(), 0.75f);
  EXPECT_EQ(s.stepInteger, 1);
  // 1 / 0.75 = 1.333 is step 1 plus 0.333 × 65536 ≈ 21845.
  EXPECT_EQ(s.stepFraction, 21845);
}

TEST_F(SpritesTest, OrderClipAndRedrawSwitch) {
  Picture16Ptr red = Solid16(40, 40, 0xF800), green = Solid16(40, 40, 0x07E0);
  int16_t first = CreateSprite(red.get(), 7, 16.0f, 0, 0, 1016, 480, 0);
  int16_t second = CreateSprite(green.get(), 7, 16.0f, 0, 0, 1016, 480, 0);
  ShowSprite(first, 10, 10, red.get(), 1.0f);
  ShowSprite(second, 10, 10, green.get(), 1.0f);
  // The first sprite created is still on top.
  EXPECT_EQ(At(20, 20), 0xF800) << "the later of equal depths lies below";
  SetSpriteClip(first, 0, 0, 100, 480);
  ShowSprite(first, 90, 200, red.get(), 1.0f);
  EXPECT_EQ(At(99, 210), 0xF800);
  // The sprite at x 90 is 40 wide, but the clip ends at 100.
  EXPECT_EQ(At(100, 210), kBackground) << "only the left 10 columns show";
  compositor.redrawEnabled = 0;
  ShowSprite(second, 300, 300, green.get(), 1.0f);
  EXPECT_EQ(At(310, 310), kBackground) << "the record changes, the screen not";
  EXPECT_EQ(spriteList.sprites[FindSprite(second)].x, 300);
  compositor.redrawEnabled = 1;
  RedrawSprite(second);
  EXPECT_EQ(At(310, 310), 0x07E0);
  EXPECT_EQ(FindSprite(12345), -1);
  // FindSprite returns -1 for the unknown id, and ShowSprite must leave the screen as it was.
  ShowSprite(12345, 0, 0, red.get(), 1.0f);  // unknown ids change nothing
}

TEST_F(SpritesTest, CursorRecordsWhatLiesUnderIt) {
  Picture16Ptr element = NewPicture16(40, 40);  // opaque only in its left half
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 20; ++x) element->Pixels()[y * 40 + x] = 0x07E0;
  Picture16Ptr arrow = Solid16(4, 4, 0xFFFF);
  int16_t id = CreateSprite(element.get(), 3, 16.0f, 0, 0, 1016, 480, 0);
  int16_t cursor = CreateSprite(arrow.get(), kCursorDepth, 16.0f, 0, 0, 1016, 480, 0);
  ShowSprite(id, 100, 100, element.get(), 1.0f);
  // The pointer at 130 sits 30 pixels into the element, where its pixels are 0. Back at 105 it
  // sits over the opaque half.
  MoveCursorSprite(cursor, 130, 120, arrow.get(), 1.0f);
  ASSERT_EQ(compositor.underCursorCount, 1);
  EXPECT_EQ(compositor.underCursor[0].id, id);
  EXPECT_EQ(compositor.underCursor[0].coverage, 0) << "transparent where the pointer is";
  MoveCursorSprite(cursor, 105, 120, arrow.get(), 1.0f);
  EXPECT_EQ(compositor.underCursor[0].coverage, kBackground);
  EXPECT_EQ(At(105, 120), 0xFFFF);
  EXPECT_EQ(At(130, 120), kBackground) << "the old place is clean again";
  MoveCursorSprite(cursor, 500, 400, arrow.get(), 1.0f);
  // Far from the element, nothing is recorded under the cursor.
  EXPECT_EQ(compositor.underCursorCount, 0);
}

TEST_F(SpritesTest, ComposeBelowAndParking) {
  Picture16Ptr low = Solid16(10, 10, 0x0001), high = Solid16(10, 10, 0x0002);
  Picture16Ptr hidden = Solid16(10, 10, 0x0003);
  int16_t a = CreateSprite(low.get(), 10, 16.0f, 0, 0, 1016, 480, 0);
  int16_t b = CreateSprite(high.get(), 50, 16.0f, 0, 0, 1016, 480, 0);
  // c passes 1 as the last argument, which the test messages call being excluded from capture.
  int16_t c = CreateSprite(hidden.get(), 20, 16.0f, 0, 0, 1016, 480, 1);
  ShowSprite(a, 0, 0, low.get(), 1.0f);
  ShowSprite(b, 5, 0, high.get(), 1.0f);
  ShowSprite(c, 0, 5, hidden.get(), 1.0f);
  std::vector<uint16_t> out(20 * 20, 0xAAAA);
  PixelArea target{out.data(), 20, 20};
  // The 16×16 scene area at the origin lands at (2,2) in the 20×20 target. out[2*20+8] is scene
  // (6,0), where b (depth 50, above 30) overlaps a. out[8*20+2] is scene (0,6), where c overlaps
  // a.
  ComposeBelow(0, 0, 16, 16, 30, 2, 2, target, -1);
  EXPECT_EQ(out[2 * 20 + 2], 0x0001);
  EXPECT_EQ(out[2 * 20 + 8], 0x0001) << "the sprite above the limit is left out";
  EXPECT_EQ(out[8 * 20 + 2], 0x0001) << "so is the one excluded from capture";
  EXPECT_EQ(out[0], 0xAAAA) << "nothing outside the target rectangle";
  // This call includes c even though it is excluded from capture, and leaves out a by id. Scene
  // (0,0) then shows only the background.
  ComposeBelowAll(0, 0, 16, 16, 30, 2, 2, target, a);
  EXPECT_EQ(out[2 * 20 + 2], kBackground) << "the excluded id";
  EXPECT_EQ(out[8 * 20 + 2], 0x0003);
  ParkLowSprites();
  // Parking moves a to x 700, and unparking restores its saved x.
  EXPECT_EQ(spriteList.sprites[FindSprite(a)].x, 700);
  UnparkLowSprites();
  EXPECT_EQ(spriteList.sprites[FindSprite(a)].x, 0);
  DeleteSprite(b);
  EXPECT_EQ(FindSprite(b), -1);
  // Deleting b repaints its area. a ends at x 9, so (12,2) is background.
  EXPECT_EQ(At(12, 2), kBackground);
}

}  // namespace

namespace {

// The screen a smoothed moving sprite should leave over the plain background: its frame drawn
// at the sprite's scale, copied keyed, its outline softened.
std::vector<uint16_t> SmoothedReference(const Sprite& s, uint16_t background) {
  // The reference screen is rebuilt from scratch with the background and this single sprite. It
  // only holds while that sprite is the one visible over the uniform background.
  std::vector<uint16_t> screen(kBufferWidth * kBufferHeight, background);
  PixelArea area{screen.data(), kBufferWidth, kBufferHeight};
  std::vector<uint16_t> frame(size_t(s.width) * s.height, 0);
  const uint16_t* pixels = frame.data();
  // 8-bit sprites are drawn at the sprite's own step values into a zeroed frame. 16-bit pictures
  // are used directly, so their size must equal the sprite's.
  if (s.kind == kKindPicture8)
    DrawScaled8Keyed(s.width, s.height, s.stepFraction, s.stepInteger, 0, 0,
                     static_cast<const Picture8*>(s.picture), {frame.data(), s.width, s.height}, 0,
                     0);
  else
    pixels = static_cast<const Picture16*>(s.picture)->Pixels();
  CopyRectKeyed(0, 0, s.width, s.height, {const_cast<uint16_t*>(pixels), s.width, s.height}, s.x,
                s.y, area);
  // Smoothing works from the same frame, at the sprite's screen position.
  SmoothEdges(s.width, s.height, pixels, s.x, s.y, area);
  return screen;
}

}  // namespace

// Smoothed frames are kept while a sprite shows them, yet a picture changed in place, another
// scale or another picture is drawn anew: every step equals the frame smoothed from scratch.
TEST_F(SpritesTest, SmoothedMovingSpritesFollowTheirPictures) {
  // Smoothing is turned on only here, since SetUp turns it off.
  compositor.smoothEdges = 1;
  Seeded r{11};
  Picture8Ptr person = Random8(40, 60, r), other = Random8(40, 60, r);
  Picture16Ptr element = Random16(50, 30, r);
  int16_t walker = CreateSprite(person.get(), 10, 8.0f, 0, 0, 1016, 480, 0);
  int16_t shown = CreateSprite(element.get(), 11, 16.0f, 0, 0, 1016, 480, 0);
  auto check = [&](int16_t id, const char* step) {
    const Sprite& s = spriteList.sprites[FindSprite(id)];
    std::vector<uint16_t> want = SmoothedReference(s, kBackground);
    int wrong = 0;
    for (int y = 0; y < kBufferHeight; ++y)
      for (int x = 0; x < kBufferWidth; ++x) wrong += At(x, y) != want[y * kBufferWidth + x];
    EXPECT_EQ(wrong, 0) << step;
  };
  ShowSprite(walker, 100, 100, person.get(), 0.75f);
  check(walker, "first show");
  MoveSprite(walker, 102, 101);
  check(walker, "moved: the kept frame");
  // The picture pointer and scale stay the same, so only a content change can tell the kept frame
  // is stale.
  person->Pixels()[30 * 40 + 20] = 0;  // a hole in the middle: new edges
  person->colours[5] = 0xFFFF;
  MoveSprite(walker, 104, 101);
  check(walker, "the picture changed in place");
  ShowSprite(walker, 104, 101, person.get(), 1.0f);
  check(walker, "another scale");
  ShowSprite(walker, 104, 101, other.get(), 1.0f);
  check(walker, "another picture");
  // The walker is hidden so that check sees a single sprite, as SmoothedReference assumes.
  HideSprite(walker);
  ShowSprite(shown, 300, 200, element.get(), 1.0f);
  RedrawSprite(shown);
  check(shown, "an element");
  element->Pixels()[15 * 50 + 25] = 0;
  RedrawSprite(shown);
  check(shown, "the element changed in place");
}

namespace {

// Ids never turn negative (every caller reads a negative id as "no sprite"): after 32767 they
// start again from 0, passing over ids still in use.
TEST(SpriteIdsTest, IdsWrapWithinThePositiveRangeAndSkipThoseInUse) {
  ClearSprites();
  // With null pictures the sprites are never shown. Id zero stays in use so the wrap must skip it.
  int16_t zero = CreateSprite(nullptr, 1, 1.0f, 0, 0, 640, 480, 0);
  // Forcing the counter makes the next id INT16_MAX, and the one after must wrap.
  spriteList.nextId = INT16_MAX;
  int16_t last = CreateSprite(nullptr, 1, 1.0f, 0, 0, 640, 480, 0);
  int16_t next = CreateSprite(nullptr, 1, 1.0f, 0, 0, 640, 480, 0);
  EXPECT_EQ(last, INT16_MAX);
  EXPECT_GE(next, 0);
  EXPECT_NE(next, zero);
  EXPECT_NE(next, last);
  // Sprites are global state, so they are cleared for the tests that follow.
  ClearSprites();
}

}  // namespace
