// The session's single records.
#include "session/session_state.h"

SceneLoopState sceneLoop;
SelectorState selector;
