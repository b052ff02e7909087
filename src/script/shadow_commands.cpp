// The shadow commands.
#include "script/shadow_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "anim/animas.h"
#include "anim/hero.h"
#include "anim/hero_shadow.h"
#include "draw/sprites.h"
#include "world/scene.h"
#include "world/walkers.h"

namespace {

constexpr float kHiddenShadowY = 500.0f;  // below the visible screen

// A person with a shadow of its own; the hero is not one.
bool Shadowed(int who) {
  // Each command that indexes personShadows checks this first, so the index stays below
  // kMaxShadowedPersons.
  return IsPerson(who) && who < kMaxShadowedPersons;
}

bool Hero(int who) {
  return who == kHeroPerson;
}

// A fraction operand that is a number; anything else counts as 0.
float Fraction(const Command& c) {
  return std::isfinite(c.number) ? c.number : 0.0f;
}

void HideShadowSprite(int16_t sprite) {
  if (sprite >= 0) HideSprite(sprite);
}

// A person's shadow on or off at once, with no fade.
void SwitchPersonShadow(int who, bool on) {
  PersonShadow& s = personShadows[who];
  // Both fade flags are cleared so that no fade already under way goes on from the switched state.
  s.fadingIn = s.fadingOut = 0;
  scene.persons[who].shadowOn = on ? 1 : 0;
  if (!on) HideShadowSprite(s.sprite);
}

// An entry's picture as a shadow mask: an 8-bit picture's own pixels, a 16-bit picture's
// nonzero pixels.
Picture8Ptr EntryMask(const SceneEntry& e) {
  if (e.picture8) {
    const Picture8& p = *e.picture8;
    Picture8Ptr mask = NewPicture8(p.width, p.height);
    // One byte per pixel, so the copy is width × height bytes and the mask is the entry's own
    // picture duplicated.
    std::memcpy(mask->Pixels(), p.Pixels(), size_t{p.width} * p.height);
    return mask;
  }
  return MaskFromPicture16(e.picture16.get());
}

const SceneEntry* Entry(int e) {
  if (e < 0 || e >= std::min<int>(scene.view.entryCount, kMaxSceneEntries)) return nullptr;
  return &scene.entries[e];
}

}  // namespace

void SetShadowCommand(int, Command& c) {
  // The level is kept within 0 .. kMaxShadowLevel, and 0 means off: a level of -5 becomes 0 and
  // switches the shadow off.
  int level = std::clamp<int>(c.b, 0, kMaxShadowLevel);
  if (Hero(c.a)) {
    hero.shadowLevel = static_cast<int16_t>(level);
    for (ShadowLayer& l : hero.shadows) {
      l.fadingIn = l.fadingOut = 0;
      l.on = level != 0;
      if (!l.on) HideShadowSprite(l.sprite);
    }
    return;
  }
  if (!Shadowed(c.a)) return;
  // A level of 0 leaves the stored level as it was, so the person keeps its last level while the
  // shadow is off.
  if (level != 0) personShadows[c.a].level = static_cast<int16_t>(level);
  SwitchPersonShadow(c.a, level != 0);
}

void MinShadowCommand(int, Command& c) {
  if (Hero(c.a)) {
    StartShadowFadeOut(c.c, c.b);
    return;
  }
  if (!Shadowed(c.a)) return;
  // A fade over no steps is over: the shadow is off at once (no division by n).
  if (c.b <= 0) {
    SwitchPersonShadow(c.a, false);
    return;
  }
  PersonShadow& s = personShadows[c.a];
  s.fadingIn = 0;
  s.fadingOut = 1;
  s.fadeCounter = s.fadeSteps = c.b;
}

void MaxShadowCommand(int, Command& c) {
  if (Hero(c.a)) {
    StartShadowFadeIn(c.c, c.b);
    return;
  }
  if (!Shadowed(c.a)) return;
  if (c.b <= 0) {  // over no steps: on at once
    SwitchPersonShadow(c.a, true);
    return;
  }
  // A fade-in's counter starts at 0, with the same fadeSteps n as a fade-out.
  PersonShadow& s = personShadows[c.a];
  s.fadingOut = 0;
  s.fadingIn = 1;
  s.fadeCounter = 0;
  s.fadeSteps = c.b;
}

void ShiftShadowPCommand(int, Command& c) {
  if (!IsPerson(c.a)) return;
  walkers.persons[c.a].shadowDx = c.b;
  walkers.persons[c.a].shadowDy = c.c;
}

void SetSpecShadowCommand(int, Command& c) {
  const SceneEntry* e = Entry(c.b);
  if (!Shadowed(c.a) || !e) return;
  personShadows[c.a].mask = EntryMask(*e);
}

void AnimaShadowCommand(int, Command& c) {
  if (c.a < 0 || c.a >= std::min(scene.animaCount, kMaxAnimas)) return;
  if (!Shadowed(c.b) && !Hero(c.b)) return;
  BindAnimaShadow(c.a, c.b, c.c, c.d);
  // A person's shadow counts as placed elsewhere only when the third operand is 0 or more.
  if (Shadowed(c.b)) personShadows[c.b].placedElsewhere = c.c >= 0 ? 1 : 0;
}

void ShowShadowCommand(int, Command& c) {
  if (c.a != kExtraShadow && !Shadowed(c.a)) return;
  if (c.a != kExtraShadow) personShadows[c.a].placedElsewhere = 1;
  DrawPersonShadow(c.a, c.b, c.c, Fraction(c));
}

void ShadowStatusCommand(int, Command& c) {
  if (Shadowed(c.a)) personShadows[c.a].placedElsewhere = c.b != 0 ? 1 : 0;
}

void HideShadowCommand(int, Command& c) {
  if (c.a != kExtraShadow && !Shadowed(c.a)) return;
  if (c.a != kExtraShadow) personShadows[c.a].placedElsewhere = 0;
  // The shadow is drawn below the visible screen at full size, not hidden as a sprite; a person's
  // shadow also stops counting as placed by hand.
  DrawPersonShadow(c.a, 0.0f, kHiddenShadowY, 1.0f);
}

void ShadowByCommand(int, Command& c) {
  const SceneEntry* e = Entry(FindEntryByName(c.text1));
  if (!e) return;
  Picture8Ptr mask = EntryMask(*e);
  // The entry's place plus the two offsets: an entry at (100, 50) with offsets 10 and -5 gives
  // (110, 45).
  int x = e->x + c.a, y = e->y + c.b;
  ShadeBackground(mask.get(), x, y, 1.0f, c.c);
  // Only the rectangle the mask covers is composed again, and only when the entry gave a mask.
  if (mask) ComposeRegion(x, y, x + mask->width, y + mask->height, false);
}

void PutShadowCommand(int, Command& c) {
  float f = Fraction(c);
  PutBakedShadow(c.a, c.b, f);
  const Picture8* mask = shadowMasks.general.get();
  // A fraction of 0 or less draws nothing to compose; Fraction has already turned a non-number
  // into 0.
  if (!mask || !(f > 0.0f)) return;
  // The scaled mask's corner: f = 0.5 at (200, 100) gives x = 172 and y = 93. The +1 covers what
  // the truncation of width × f and height × f drops.
  int x = static_cast<int>(c.a - 55 * f), y = static_cast<int>(c.b - 14 * f);
  ComposeRegion(x, y, x + static_cast<int>(mask->width * f) + 1,
                y + static_cast<int>(mask->height * f) + 1, false);
}

void RelativeMulPCommand(int, Command& c) {
  float f = Fraction(c);
  // The same fraction is the hero's shadow scale but a person's light radius factor.
  if (Hero(c.a))
    hero.shadowScaleFactor = f;
  else if (IsPerson(c.a))
    scene.persons[c.a].lightRadiusFactor = f;
}
