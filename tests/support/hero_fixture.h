// The demo game's hero for tests and benchmarks.
#pragma once

// In the demo game's directory (the working directory is changed to it): the global archives
// opened, the variables loaded, the hero reset, the coat, the general and walking shadow masks
// loaded, the shadow layers sized and reset. The working block must exist. False when the game
// cannot be had.
bool LoadDemoHero();

// LoadDemoHero, then the office scene loaded as its background, the rug as the shadows' caster,
// and the hero's and his shadows' sprites clipped to the screen. False when it cannot be had.
bool LoadDemoOffice();

// Forgets what LoadDemoHero and LoadDemoOffice left: the outfit, the hero, the scene's lights,
// walk area, entries, perspective and background, the compositor, the base brightness.
void ForgetDemoHero();
