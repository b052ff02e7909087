// The scene loop: session start, scene start, scene change, between-scene movies and the end of
// a session.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/music.h"  // SceneNumberOf and SceneGroupOf: the music keeps the scene's group

constexpr const char* kSpecialScenes[2] = {"SC000D.CCG", "SC008B.CCG"};

// The scene's archive names: its last three characters replaced by "PHK" and "PH2".
void ArchiveNamesOf(const char* sceneFile, char* action, char* data, size_t capacity);
// A scene name from a script or a savegame: a flat file name ending in ".CCG".
bool IsSceneFileName(const char* name);

// Opens the scene's action archive and, when it exists, its data archive.
void OpenSceneArchives(const char* sceneFile);
// Loads a scene from its opened archives and notes its number and group.
void LoadSceneFile(const char* sceneFile);

void StartSession();
void StartScene();
// Copies the scene's background into the second picture buffer, where it stays while the next
// scene loads.
void KeepSceneBackground();
// After the frame loop of a scene.
void LeaveScene();
void PlayBetweenSceneMovie();
void ChangeScene();
void EndSession(bool quitting);
// Brings the view to the left edge (the session's end, F10's way out): the limit and the
// switch a script may have set are undone, the callback scrolls, and when it cannot get there
// within kLeftEdgeWaits periods the view is put at 0 directly.
void BringViewToLeftEdge();
constexpr int kLeftEdgeWaits = 200;
