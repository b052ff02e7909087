// PNG through libpng's simplified interface, from and to memory.
#include "formats/png_image.h"

#include <png.h>

bool DecodePng(const uint8_t* data, size_t size, uint64_t maxPixels, RgbaImage& image,
               std::string& error) {
  // The simplified interface needs a zeroed png_image with its version set before any call.
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  // Reads only the PNG's header, so width and height are known before any pixel is decoded.
  if (!png_image_begin_read_from_memory(&png, data, size)) {
    error = std::string("not a PNG picture (") + png.message + ")";
    return false;
  }
  // The limit is checked in 64 bits before the pixel buffer exists. The state that begin_read set
  // up is released here.
  if (uint64_t{png.width} * png.height > maxPixels) {
    error = "more than " + std::to_string(maxPixels) + " pixels";
    png_image_free(&png);
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which then gives width x height x 4 bytes.
  png.format = PNG_FORMAT_RGBA;
  image.width = png.width;
  image.height = png.height;
  image.rgba.assign(PNG_IMAGE_SIZE(png), 0);
  // A row stride of 0 gives packed rows, top to bottom.
  if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    error = std::string("broken PNG data (") + png.message + ")";
    png_image_free(&png);
    return false;
  }
  return true;
}

bool EncodePng(const RgbaImage& image, std::vector<uint8_t>& out, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  if (image.rgba.size() != PNG_IMAGE_SIZE(png)) {
    error = "the RGBA pixels do not match the picture's size";
    return false;
  }
  png_alloc_size_t bytes = 0;
  // Called first with a null buffer, it only reports the size needed into `bytes`. The second call
  // writes into a buffer of that size, and resize keeps what was written.
  if (!png_image_write_to_memory(&png, nullptr, &bytes, 0, image.rgba.data(), 0, nullptr)) {
    error = std::string("cannot make the PNG (") + png.message + ")";
    return false;
  }
  out.assign(bytes, 0);
  if (!png_image_write_to_memory(&png, out.data(), &bytes, 0, image.rgba.data(), 0, nullptr)) {
    error = std::string("cannot make the PNG (") + png.message + ")";
    return false;
  }
  out.resize(bytes);
  return true;
}
