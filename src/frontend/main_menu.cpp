// The main menu. Until the front end exists it starts a new game once, then answers quit.
#include "frontend/main_menu.h"

int MainMenu(uint16_t /*soundAvailable*/, int (*quitTest)()) {
  static bool gamePlayed = false;
  if (gamePlayed || (quitTest && quitTest())) return 1;
  gamePlayed = true;
  return 2;
}
