// PNG output through libpng.
#include "platform/host/common/png_writer.h"

#include <png.h>

#include <cstddef>
#include <cstdio>

namespace host {

// Reads 480 rows of 640 pixels, starting each row at y * pitchPixels so any padding past column
// 640 is skipped. The output needs 640 * 480 * 3 = 921600 bytes, written as R, G, B per pixel.
void ViewToRgb(const uint16_t* pixels, int pitchPixels, bool is555, uint8_t* out) {
  for (int y = 0; y < 480; ++y) {
    const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitchPixels;
    for (int x = 0; x < 640; ++x) {
      Rgb888 p = is555 ? Rgb555(row[x]) : Rgb565(row[x]);
      *out++ = p.r;
      *out++ = p.g;
      *out++ = p.b;
    }
  }
}

// Writes height rows of width * 3 tightly packed bytes. Returns false when the file cannot be
// opened, libpng cannot be set up, a write fails, or fclose fails.
bool WritePngRgb(const std::string& path, const uint8_t* rgb, int width, int height) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // libpng reports errors by jumping back here with a nonzero result. The block is then skipped,
  // ok stays false, and the cleanup below still runs.
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(rgb + static_cast<size_t>(y) * width * 3));
    png_write_end(png, nullptr);
    ok = true;
  }
  // Runs on every path, including when only one of the two structs was created.
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0 && ok;
}

}  // namespace host
