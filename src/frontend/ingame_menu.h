// The in-game menu with its option pages, the About page and the quit question.
#pragma once

#include <cstdint>
#include <string>

#include "frontend/credits.h"

constexpr int kMenuTextSlots = 46;
constexpr int kCreditsTimerSlot = 3, kCreditsPeriodMs = 2, kCreditsDepth = 1950;

struct InGameMenuState {
  uint8_t menuOpen = 0;    // the menu's event loop runs (the cursor painter reads it)
  uint8_t newGame = 0;     // "NewGame" was chosen
  uint8_t gameLoaded = 0;  // the load menu loaded a game
  uint8_t quitAnswer = 0;  // the player answered "Yes" to the quit question
  // The menu texts of the current language, slots 0 to 45, installed by the session.
  const std::string* texts = nullptr;
};
extern InGameMenuState inGameMenu;
extern CreditsScroller credits;

void InGameMenu();
void GameControlsPage();
void AudioControlsPage();
void AboutPage();
void QuitPage();
// A menu text of the current language, "" for a slot out of range or before the session set them.
const char* InGameMenuText(int slot);
// The scroller's timer: on its own thread it only counts the steps that are due; the main
// thread's poll draws them (DrainCredits).
void CreditsTimer();
void DrainCredits();
