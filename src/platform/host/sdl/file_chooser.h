// The savegame chooser of the real backend: FLTK's file chooser, in the game's process and on its
// main thread, as a dialog of the game window. Only this file's code brings FLTK into the game.
#pragma once

#include <SDL.h>

#include <string>

namespace sdlhost {

struct ChooserRequest {
  bool save = false;
  std::string title;      // UTF-8
  std::string folder;     // the file-system folder it opens in
  std::string extension;  // "SAV": the filter "(*.SAV)", matching any case
};

enum class ChooserOutcome { Chosen, Cancelled, NoDisplay };

// The game window's side while the chooser is open: called between two waits of FLTK's loop to
// drain the window's events; answers true when the game must end (the chooser then closes as
// cancelled).
using DrainGameEvents = bool (*)(void* user);

// Shows the chooser modally over `game`, centred on it, until the player chooses or cancels.
// The open chooser takes only an existing file, the save chooser a name in a folder that exists.
// NoDisplay: FLTK found no X display to open the chooser on.
ChooserOutcome RunFileChooser(SDL_Window* game, const ChooserRequest& request,
                              DrainGameEvents drain, void* user, std::string& out);

// The pattern that matches a file of `extension` in any case: "*.[Ss][Aa][Vv]" for "SAV".
std::string AnyCasePattern(const std::string& extension);

}  // namespace sdlhost
