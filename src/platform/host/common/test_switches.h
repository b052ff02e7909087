// Switches that test runs set for the whole process: the headless runner from its script, the
// real backend from its environment.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

// The main menu answers "New game" at once, without the logos: runs that play from the start.
extern bool mainMenuStart;

// Script variables given other values than the game's list gives them, whenever a game starts:
// scenarios that begin at a later point of the story.
extern std::vector<std::pair<std::string, int>> startVariables;

}  // namespace host
