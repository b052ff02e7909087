// The texts the game shows in the language chosen at build time, in the fonts' code page.
#pragma once

#include <string>

#include "frame/configuration.h"  // languageLetter, the build's language

// The menu texts; the numbers are the slots of the table.
enum MenuText {
  kMenuTitle = 0,
  kMenuLoad = 1,
  kMenuSave = 2,
  kMenuGameControls = 3,
  kMenuAudioControls = 4,
  kMenuQuit = 5,
  kMenuResume = 6,
  kMenuWhichGame = 7,
  kMenuSelectPosition = 8,
  kMenuEmptySlot0 = 9,
  kMenuCancel = 19,
  kMenuControlsTitle = 20,
  kMenuWalkSpeed = 21,
  kMenuTalkInterruption = 22,
  kMenuSubtitles = 23,
  kMenuOn = 24,
  kMenuOff = 25,
  kMenuMainMenu = 26,
  kMenuAudioTitle = 27,
  kMenuMusicVolume = 28,
  kMenuEffectsVolume = 29,
  kMenuTalkVolume = 30,
  kMenuQuitQuestion = 31,
  kMenuYes = 32,
  kMenuNo = 33,
  kMenuAbout = 34,
  kMenuOk = 35,
  kMenuNewGame = 36,
  kMenuShowBullet = 37,
  kMenuReverseStereo = 38,
  kMenuOpenError = 39,
  kMenuWriteError = 40,
  kMenuReadError = 41,
  kMenuRepeat = 42,
  kMenuQuitButton = 43,
  kMenuMusicDown = 44,
  kMenuSurround = 45,
  kMenuTextCount = 46
};

struct LanguageTexts {
  std::string modeNames[5];  // pointer, take, hit, examine, gun
  std::string selectorTitle;
  std::string autosaveName;
  std::string quickSaveName;
  std::string refusals[3];
  int refusalWidths[3] = {};
  std::string menu[kMenuTextCount];
};
extern LanguageTexts texts;

// Fills the texts for a language letter ('D', 'P', anything else English).
void SetLanguageTexts(char letter);
