// The sprite compositor. Until sprites exist, a full redraw clears the view to black.
#include "draw/sprites.h"

#include <cstring>

#include "platform/display.h"

void RedrawAll(int /*depthBase*/) { std::memset(backBuffer, 0, sizeof backBuffer); }
