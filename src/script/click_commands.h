// The commands of clicks and exits: taking a scene entry onto the cursor, dropping it, the
// shooting cursor, the click areas' switches, hiding and showing entries, the scene change, the
// scroll trigger points and the test whether someone stands in an area.
#pragma once

#include <array>

#include "script/interpreter.h"

void GotoSceneCommand(int m, Command& c);
void TakeCommand(int m, Command& c);
void NoHaveCommand(int m, Command& c);
void HideECommand(int m, Command& c);
void ShowECommand(int m, Command& c);
void CursorAsCommand(int m, Command& c);
void SetAreaCommand(int m, Command& c);
void SetSpecAreaCommand(int m, Command& c);
void PinAreaCommand(int m, Command& c);
void SetPosScrollCommand(int m, Command& c);
void IgnoreAreaCommand(int m, Command& c);

// A scene name as GOTOSCENE gives it, made a scene file name: from the first dot after the first
// character on replaced by ".CCG" (appended when there is no dot).
// Leaves the scene for that scene file, as GOTOSCENE does: the hero is placed by the new scene,
// the cursor hides, the frame ends.
void RequestSceneChange(const char* sceneFile);
void SceneFileFromName(const char* name, char* out, size_t capacity);

constexpr void AddClickCommands(std::array<CommandHandler, code::kCodes>& t) {
  t[20] = GotoSceneCommand;
  t[34] = TakeCommand;
  t[40] = NoHaveCommand;
  t[41] = HideECommand;
  t[42] = ShowECommand;
  t[83] = CursorAsCommand;
  t[85] = SetAreaCommand;
  t[118] = SetSpecAreaCommand;
  t[123] = PinAreaCommand;
  t[150] = SetPosScrollCommand;
  t[160] = IgnoreAreaCommand;
}
