// Mouse positions as the game sees them: inside the 640x480 client picture.
#pragma once

namespace host {

// Windowed: a move outside the picture is not reported (false). Full screen: the position is
// held at the picture's edge, as on a real 640x480 screen.
inline bool ClientMouse(bool windowed, int& x, int& y) {
  bool inside = x >= 0 && x < 640 && y >= 0 && y < 480;
  if (windowed) return inside;
  x = x < 0 ? 0 : (x > 639 ? 639 : x);
  y = y < 0 ? 0 : (y > 479 ? 479 : y);
  return true;
}

}  // namespace host
