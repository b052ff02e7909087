// Interaction with the cursor: what lies under it, and the cursor painter run after each present.
#pragma once

void CursorPainter();
