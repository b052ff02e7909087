// The cursor painter (hover feedback arrives with the interaction layer).
#include "world/interaction.h"

void CursorPainter() {}
