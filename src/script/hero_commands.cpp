// The hero's halves of SETPOSITION and STAY.
#include "script/hero_commands.h"

#include <cstring>

#include "anim/hero.h"
#include "anim/hero_draw.h"
#include "anim/hero_walk.h"
#include "script/variables.h"
#include "world/scene.h"

namespace {

// A number-or-variable operand: the value at `slot`, or the variable it names when the next
// operand marks it as one.
int Value(const Command& c, int slot) {
  int16_t v = Operand(c, slot);
  return Operand(c, slot + 1) ? GetVariable(v) : v;
}

// While a savegame has placed the hero, the scene's INIT leaves him where he is.
bool KeepsSavedPlace(int m) {
  return hero.placedFromSave && m >= 0 && m < macroTables.macroCount &&
         std::strcmp(macroTables.macros[m].name, "INIT") == 0;
}

}  // namespace

void SetPositionCommand(int m, Command& c) {
  if (c.a != kHeroPerson || KeepsSavedPlace(m)) return;
  hero.x = static_cast<float>(Value(c, 1));
  hero.y = static_cast<float>(Value(c, 3));
  SetVariableByName("ROOKX", static_cast<int>(hero.x));
  SetVariableByName("ROOKY", static_cast<int>(hero.y));
  const SceneView& v = scene.view;
  if (!hero.scaleFixed) hero.scale = PerspectiveScale(hero.y, v.yTop, v.yBottom, v.scaleBottom);
  ShowStandingHero(hero.facing, true);
}

void StayCommand(int m, Command& c) {
  if (KeepsSavedPlace(m)) return;
  SetHeroDirectionWord(c.text1);
}

void ShadowOneCommand(int, Command& c) {
  hero.shadowCaster = c.a >= 0 && c.a < kMaxSceneEntries ? c.a : -1;
}
