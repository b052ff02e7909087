// The texts the game shows in the language chosen at build time, in the fonts' code page.
#pragma once

#include <string>

// The build setting: 'D' German, 'P' Polish, any other letter English.
#ifndef RV_LANGUAGE_LETTER
#define RV_LANGUAGE_LETTER 'E'
#endif
constexpr char languageLetter = RV_LANGUAGE_LETTER;

enum MenuText {
  kMenuTitle,
  kMenuLoad,
  kMenuSave,
  kMenuGameControls,
  kMenuAudioControls,
  kMenuQuit,
  kMenuResume,
  kMenuWhichGame,
  kMenuSelectPosition,
  kMenuEmptySlot0,
  kMenuCancel = kMenuEmptySlot0 + 10,
  kMenuControlsTitle,
  kMenuWalkSpeed,
  kMenuTalkInterruption,
  kMenuSubtitles,
  kMenuMainMenu,
  kMenuAudioTitle,
  kMenuMusicVolume,
  kMenuEffectsVolume,
  kMenuTalkVolume,
  kMenuQuitQuestion,
  kMenuYes,
  kMenuNo,
  kMenuAbout,
  kMenuNewGame,
  kMenuShowBullet,
  kMenuReverseStereo,
  kMenuOpenError,
  kMenuWriteError,
  kMenuReadError,
  kMenuRepeat,
  kMenuQuitButton,
  kMenuMusicDown,
  kMenuSurround,
  kMenuTextCount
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
