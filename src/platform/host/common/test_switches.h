// Switches that test runs set for the whole process: the headless runner from its script, the
// real backend from its environment.
#pragma once

namespace host {

// The main menu answers "New game" at once, without the logos: runs that play from the start.
extern bool mainMenuStart;

}  // namespace host
