// The program icon of the game's window: the launcher's drawn icon, rendered by the build.
#pragma once

namespace sdlhost {

extern const int kAppIconSize;             // width and height
extern const unsigned char kAppIconRgb[];  // RGB bytes, row after row

}  // namespace sdlhost
