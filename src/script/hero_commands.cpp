// SHADOWONE.
#include "script/hero_commands.h"

#include "anim/hero.h"
#include "world/scene.h"

// An entry outside 0 to kMaxSceneEntries - 1 sets the caster to -1.
void ShadowOneCommand(int, Command& c) {
  hero.shadowCaster = c.a >= 0 && c.a < kMaxSceneEntries ? c.a : -1;
}
