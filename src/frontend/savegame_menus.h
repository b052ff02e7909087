// The save and load menus: the system's file chooser over the savegame folder, and what a chosen
// file does.
#pragma once

#include <cstddef>
#include <string>

// How a load went. Skipped: the file does not open, or it belongs to the other version (both
// silent). Refused: it failed a check; nothing changed. Loaded: the state is the file's and the
// game-loaded flags are set; the caller changes the scene.
enum class LoadResult { Loaded, Skipped, Refused };

// What the menus need from the session, installed at its start. Each may be missing (tests of
// the chooser alone); a missing one does nothing and fails.
struct SavegameMenuHooks {
  // Writes the current state, or the scene's start snapshot when it may not be saved; false
  // when nothing was written (a file that was there stays as it was).
  bool (*save)(const std::string& path) = nullptr;
  LoadResult (*load)(const std::string& path) = nullptr;
};
extern SavegameMenuHooks savegameMenuHooks;

// The chooser's answer is a file-system path of at most this many characters; a longer one
// counts as cancelled.
constexpr size_t kChosenPathMost = 250;

// The choosers over the host's file dialog, in `folder` (a game path) with the game's filter and
// default extension, which is added to a name without one. The save chooser asks before it
// replaces an existing file; "No" opens the chooser again. Both set `appFrame.chooserOpen`; the
// caller clears it. True with the chosen path in `path`; false when the player cancelled.
bool ChooseSaveFile(const char* title, const char* folder, std::string& path);
bool ChooseLoadFile(const char* title, const char* folder, std::string& path);

// The chooser's title in the dialog code page for a language letter: the Polish ones of their own,
// else the menu's "Save" or "Load" text.
std::string SavegameMenuTitle(char letter, bool save);

// The in-game menu's "Save" and "Load", F2 and F3, and the load at a session's start. A failed
// save shows the write error, a refused file the read error; a cancel and a file of the other
// version stay silent. A load sets `inGameMenu.gameLoaded`; the caller changes the scene.
void SaveMenu();
void LoadMenu();
