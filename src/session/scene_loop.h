// The scene loop: session start, scene start, scene change, between-scene movies and the end of
// a session.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* kSpecialScenes[2] = {"SC000D.CCG", "SC008B.CCG"};

// The number in a scene file name: the characters from the third one up to the "." (a last
// character that is not a digit dropped): "SC034.CCG" gives 34, "SC005B.CCG" gives 5.
int16_t SceneNumberOf(const char* sceneFile);
// 1 for scenes 0 to 30, 3 for 75 to 99, 4 for 100 to 199, 2 for the others.
int16_t SceneGroupOf(int16_t sceneNumber);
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
