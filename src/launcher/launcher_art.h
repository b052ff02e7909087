// The launcher's picture and program icon, drawn by code: a rainy city night with a detective.
#pragma once

#include <cstdint>
#include <vector>

// Pixels as RGB bytes, row after row.
struct RgbPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

inline constexpr int kLauncherArtWidth = 209, kLauncherArtHeight = 185;
inline constexpr int kLauncherIconSize = 32;
// The sizes the build renders the icon at for the desktop's icon theme.
inline constexpr int kDesktopIconSizes[] = {16, 32, 48, 64, 128, 256};

RgbPicture DrawLauncherArt();
RgbPicture DrawLauncherIcon(int size = kLauncherIconSize);
