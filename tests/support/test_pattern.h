// A test pattern drawn through the blitters into the back buffer: colour bars, a shading ramp,
// scaled and mirrored checkers, and a debug line.
#pragma once

void DrawTestPattern();
