// The hero's single records.
#include "anim/hero.h"

HeroState hero;
SafePosition lastSafePosition;
