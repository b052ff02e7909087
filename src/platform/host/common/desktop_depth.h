// The colour depth the engine assumes for the desktop: one rule for the game and the launcher.
#pragma once

namespace host {

// The presenter converts to any real depth, so the desktop counts as 16 bits deep unless
// RV_DESKTOP_DEPTH names another depth, or "real" for the depth the display really has.
int EffectiveDesktopDepth(int realDepth);

}  // namespace host
