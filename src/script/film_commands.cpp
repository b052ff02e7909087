// The film commands: each plays its film to the end, and the macro goes on after it.
#include "script/film_commands.h"

#include "anim/films.h"
#include "anim/hero.h"

void (*closeSelectorHook)() = nullptr;

namespace {

constexpr int kAtTheHero = -100;

void CloseSelector() {
  if (closeSelectorHook) closeSelectorHook();
}

}  // namespace

// text1 the film, a and b the box's centre, c the mirror flag or the style.
void RunFilmCommand(int, Command& c) {
  CloseSelector();
  PlayFramedFilm(c.text1, c.a, c.b, c.c != 0);
}

void RunFilmPCommand(int, Command& c) {
  CloseSelector();
  PlayComposedFilm(c.text1, c.a, c.b, c.c, false);
}

// A global film that cannot be loaded is not played: the slot would still hold the film played
// before it.
void RunGlobalFilmPCommand(int, Command& c) {
  CloseSelector();
  if (!LoadGlobalFilm(c.text1)) return;
  int x = c.a, y = c.b;
  if (x == kAtTheHero && y == kAtTheHero) {
    x = static_cast<int>(hero.x);
    y = static_cast<int>(hero.y);
  }
  PlayComposedFilm(c.text1, x, y, c.c, true);
}
