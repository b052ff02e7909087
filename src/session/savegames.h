// Savegames in the game: the scene snapshot, the automatic save, the quick save and quick load,
// and the three operations the save and load menus share (WriteSavegame, CopySnapshot,
// LoadSavegame). The files go through the host's whole-file operations: a savegame is read whole
// and checked before anything changes, and written to a temporary file renamed over the target,
// so no failed write damages a file that was there.
#pragma once

#include <string>
#include <vector>

#include "formats/savegame_format.h"
#include "frontend/savegame_menus.h"

// The file-system folder of the savegames (the host's for this run, else the data root's
// "SAVEGAME"), created when it is missing; the path of a file in it.
std::string SavegameFolder();
std::string SavegamePath(const std::string& name);

// The state as a savegame record; a snapshot stores the hero-placed byte 0.
Savegame CaptureSavegame(bool snapshot);
// Writes the current state; false when nothing was written (the target stays as it was).
bool WriteSavegame(const std::string& path, bool snapshot);
// Copies the scene's snapshot "temprs" under the copy header. The snapshot is read whole and
// checked first; when it is missing or invalid nothing is written.
bool CopySnapshot(const std::string& path);

// Skipped: the file does not open, or it belongs to the other version. Refused: it failed a
// check (logged); nothing changed. Loaded: the state is the file's and the game-loaded flags are
// set; the caller changes the scene.
LoadResult LoadSavegame(const std::string& path);
// A save the player asked for (F5, the save menu): the current state when the scene allows
// saving and the player has acted in it, else a copy of the scene's start snapshot.
bool SaveCurrentGame(const std::string& path);
// The save and load menus' calls into the savegames (the session's start installs them).
void InstallSavegameMenuHooks();
// Applies a checked record to the session state.
void ApplySavegame(const Savegame& game);

// "Quick Save 2001-05-17 10-05.sav" from the local time (".svl" in the light version).
std::string QuickSaveName();
// The newest of a listing's quick saves: only names QuickSaveName could have made in the running
// version count; on equal dates the first in the listing's order wins. -1 when none counts.
int NewestQuickSave(const std::vector<std::string>& names, const std::string& quickSaveText,
                    bool light);

// Scene start: the snapshot "temprs"; when it cannot be written the old one is removed.
void WriteSceneSnapshot();
// Step 30: the automatic save, once a scene.
void StepAutosave();
// F5: the quick save and its notice in the tooltip panel (the quick-save text after a save
// that succeeded, the write error after one that failed).
void QuickSave();
// The notice fades in and, once fully shown, out again (step 6, between F5 and F6).
void StepQuickSaveNotice();
// F6: loads the newest quick save; true when it was loaded (the caller changes the scene). A
// refused file shows the read error in the tooltip panel.
bool QuickLoad();
