// Writes 8-bit RGB pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace headless {

bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height);

}  // namespace headless
