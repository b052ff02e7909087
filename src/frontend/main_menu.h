// The front end: the wipe, the logos, and the main menu with its music, animated sign and
// tilting pointer. MainMenu answers 1 quit, 2 new game, 3 load a game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/picture.h"
#include "world/interaction.h"  // the pointer's tilt

constexpr int kMainMenuQuit = 1, kMainMenuNewGame = 2, kMainMenuLoad = 3;

int MainMenu(uint16_t soundAvailable, int (*quitTest)());

// Blackens the screen from the top and the bottom towards the middle, two rows a step.
void WipeToBlack();

// The front end's texts in the menu font's code, for a language letter ('D', 'P', else English).
struct FrontTexts {
  std::string title, intro, load, start, quit, ok, noIntro;
};
FrontTexts MakeFrontTexts(char letter);

// The logos in the order they show; the Polish build leaves out the middle one.
std::vector<const char*> MenuLogos(char letter);

// One fade of the screen picture towards `goal` in `steps` steps of FadeStep, `show` after each
// and a wait of waitMs; a step after which the quit test answers nonzero ends the fade. Answers
// the steps made.
int FadeScreen(const Picture16* goal, Picture16* screen, int steps, uint32_t waitMs,
               int (*quitTest)(), void (*show)());

// The reveal of the menu picture: pixel (i * 49) mod 307200 for i from first to first + count - 1,
// copied from `from` into `screen` and into the target rows (of `pitch` pixels).
void DissolvePixels(const Picture16* from, Picture16* screen, uint16_t* target, int pitch,
                    int first, int count);
