// The shadow commands: a person's shadow switched and faded frame by frame, the factors and
// sizes that draw nothing, the shadows placed by hand and darkened into the background.
#include "script/shadow_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "anim/hero.h"
#include "anim/hero_shadow.h"
#include "draw/sprites.h"
#include "hero_fixture.h"
#include "session_fixture.h"
#include "world/scene.h"

namespace {

class ShadowCommandTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    ASSERT_TRUE(LoadDemoHero());
    hero.sprite = CreateSprite(nullptr, 900, kKeepStep, 0, 0, 1016, 480, 0);
    scene.personCount = 1;
    Person& p = scene.persons[0];
    p.shadowPixels = 6000;
    p.shadowPicture = std::make_unique<uint16_t[]>(p.shadowPixels);
    p.shadowOn = 1;
    p.lightRadiusFactor = 0.5f;
    CreateShadowSprites(0, 0, 1016, 480);
  }
  void TearDown() override {
    scene.personCount = 0;
    scene.persons[0] = Person{};
    personShadows[0] = PersonShadow{};
    ForgetDemoHero();
    SessionTest::TearDown();
  }
  static Command Who(int who, int b = 0, int c = 0, float number = 0) {
    Command command;
    command.a = static_cast<int16_t>(who);
    command.b = static_cast<int16_t>(b);
    command.c = static_cast<int16_t>(c);
    command.number = number;
    return command;
  }
  // One step of person 0 at (300, 400), scale 1: the shadow's width, or -1 when nothing was
  // composed.
  static int Step() {
    uint32_t regions = compositor.regionsComposed;
    StepPersonShadow(0, 300, 400, 1.0f);
    if (compositor.regionsComposed == regions) return -1;
    return spriteList.sprites[FindSprite(personShadows[0].sprite)].width;
  }
  static int Width(float f) { return static_cast<int>(shadowMasks.general->width * f); }
  static bool On() { return scene.persons[0].shadowOn != 0; }
};

TEST_F(ShadowCommandTest, AFadeOutAndAFadeInFrameByFrame) {
  Command c = Who(0, 4);
  MinShadowCommand(0, c);
  // n/n down to 1/n of F = 0.5, then off.
  std::vector<int> widths;
  for (int i = 0; i < 4; ++i) widths.push_back(Step());
  EXPECT_EQ(widths, (std::vector<int>{Width(0.5f), Width(0.375f), Width(0.25f), Width(0.125f)}));
  EXPECT_FALSE(On());
  EXPECT_FALSE(spriteList.sprites[FindSprite(personShadows[0].sprite)].visible);
  EXPECT_EQ(Step(), -1);

  MaxShadowCommand(0, c);
  // k = 0 has no size and draws nothing; then 1/4 and 2/4; on once k reaches n - 1.
  widths.clear();
  for (int i = 0; i < 3; ++i) widths.push_back(Step());
  EXPECT_EQ(widths, (std::vector<int>{-1, Width(0.125f), Width(0.25f)}));
  EXPECT_TRUE(On());
  EXPECT_EQ(Step(), Width(0.5f));
}

TEST_F(ShadowCommandTest, FadesOverNoStepsAndFactorsOfNothing) {
  struct Case {
    const char* what;
    void (*command)(int, Command&);
    int n;
    bool onBefore;
    bool onAfterOneStep;
    bool drawn;
  } cases[] = {
      {"MINSHADOW 0", MinShadowCommand, 0, true, false, false},
      {"MINSHADOW -1", MinShadowCommand, -1, true, false, false},
      {"MAXSHADOW 0", MaxShadowCommand, 0, false, true, true},
      {"MAXSHADOW -1", MaxShadowCommand, -1, false, true, true},
      {"MAXSHADOW 1", MaxShadowCommand, 1, false, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    personShadows[0].fadingIn = personShadows[0].fadingOut = 0;
    scene.persons[0].shadowOn = k.onBefore;
    Command c = Who(0, k.n);
    k.command(0, c);
    EXPECT_EQ(Step() != -1, k.drawn);
    EXPECT_EQ(On(), k.onAfterOneStep);
    EXPECT_FALSE(personShadows[0].fadingIn);
    EXPECT_FALSE(personShadows[0].fadingOut);
  }
  // RELATIVEMULP 0 (or less) gives F = 0: nothing is drawn, nothing divides by it.
  for (float f : {0.0f, -1.0f, NAN}) {
    scene.persons[0].shadowOn = 1;
    Command c = Who(0, 0, 0, f);
    RelativeMulPCommand(0, c);
    EXPECT_EQ(Step(), -1) << f;
  }
  // SHOWSHADOW with a factor of nothing, or one far beyond any shadow's picture, marks the
  // shadow and draws nothing.
  uint32_t regions = compositor.regionsComposed;
  for (float f : {0.0f, -0.5f, 1e9f, -1e9f}) {
    Command c = Who(0, 300, 400, f);
    ShowShadowCommand(0, c);
  }
  EXPECT_EQ(compositor.regionsComposed, regions);
  EXPECT_TRUE(personShadows[0].placedElsewhere);
}

TEST_F(ShadowCommandTest, PlacedByHandAndHiddenBelowTheScreen) {
  Command show = Who(0, 300, 400, 1.0f);
  ShowShadowCommand(0, show);
  EXPECT_TRUE(personShadows[0].placedElsewhere);
  EXPECT_EQ(Step(), -1) << "the steps leave a shadow placed elsewhere alone";
  const Sprite* s = &spriteList.sprites[FindSprite(personShadows[0].sprite)];
  EXPECT_EQ(s->x, 240);  // 300 - 60
  Command hide = Who(0);
  HideShadowCommand(0, hide);
  s = &spriteList.sprites[FindSprite(personShadows[0].sprite)];
  EXPECT_EQ(s->y, 485) << "(0, 500) with factor 1.0";
  EXPECT_FALSE(personShadows[0].placedElsewhere);
  // SHADOWSTATUS sets and clears the mark; SETSHADOW switches and limits the level.
  Command status = Who(0, 1);
  ShadowStatusCommand(0, status);
  EXPECT_TRUE(personShadows[0].placedElsewhere);
  status.b = 0;
  ShadowStatusCommand(0, status);
  Command set = Who(0, 40);
  SetShadowCommand(0, set);
  EXPECT_EQ(personShadows[0].level, kMaxShadowLevel);
  EXPECT_TRUE(On());
  set.b = 0;
  SetShadowCommand(0, set);
  EXPECT_FALSE(On());
  // The hero's two layers switch together.
  Command heroSet = Who(kHeroPerson, 12);
  SetShadowCommand(0, heroSet);
  EXPECT_EQ(hero.shadowLevel, 12);
  EXPECT_TRUE(hero.shadows[0].on && hero.shadows[1].on);
}

TEST_F(ShadowCommandTest, PutShadowAndShadowByDarkenOnlyTheBackground) {
  scene.view.background = NewPicture16(200, 100);
  Picture16& b = *scene.view.background;
  auto reset = [&] { std::fill(b.Pixels(), b.Pixels() + 200 * 100, uint16_t{0xFFFF}); };
  auto darkened = [&] {
    int n = 0;
    for (int i = 0; i < 200 * 100; ++i) n += b.Pixels()[i] != 0xFFFF;
    return n;
  };
  hero.shadowLevel = 16;
  reset();
  Command put = Who(0, 0, 0, 1.0f);  // at the background's corner: mostly outside it
  PutShadowCommand(0, put);
  EXPECT_GT(darkened(), 0);
  EXPECT_EQ(b.Pixels()[99 * 200 + 199], 0xFFFF);
  for (float f : {0.0f, -1.0f}) {
    reset();
    put.number = f;
    PutShadowCommand(0, put);
    EXPECT_EQ(darkened(), 0) << f;
  }
  // SHADOWBY: the entry's picture as the mask, at its place plus the offset.
  scene.view.entryCount = 1;
  SceneEntry& desk = scene.entries[0];
  std::strcpy(desk.name, "DESK");
  desk.x = 190;
  desk.y = 90;
  desk.picture16 = NewPicture16(20, 20);
  std::fill(desk.picture16->Pixels(), desk.picture16->Pixels() + 400, uint16_t{0x1234});
  reset();
  Command by;
  std::strcpy(by.text1, "DESK");
  by.a = -10;
  by.b = -10;
  by.c = 16;
  ShadowByCommand(0, by);
  EXPECT_EQ(darkened(), 20 * 20 - 0) << "the mask lies at (180, 80), wholly inside";
  reset();
  by.a = by.b = 0;  // at (190, 90): cut to the background's 10 x 10 corner
  ShadowByCommand(0, by);
  EXPECT_EQ(darkened(), 100);
  scene.view.entryCount = 0;
  desk = SceneEntry{};
  scene.view.background.reset();
}

}  // namespace
