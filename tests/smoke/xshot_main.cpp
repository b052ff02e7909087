// rv_xshot: a screenshot of the X display (or of one window) as a PNG, and where on it the
// picture lies: "box X Y W H in W H", the bounding box of the pixels that are not black.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/common/png_writer.h"

namespace {

int Channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & 1)) mask >>= 1, ++shift;
  return static_cast<int>(((pixel >> shift) & mask) * 255 / mask);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: rv_xshot OUT.png [WINDOW_ID]\n");
    return 1;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "rv_xshot: no X display\n");
    return 1;
  }
  Window window = argc == 3 ? std::strtoul(argv[2], nullptr, 0) : DefaultRootWindow(display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return 1;
  int w = attributes.width, h = attributes.height;
  XImage* image = XGetImage(display, window, 0, 0, w, h, AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "rv_xshot: the window's pixels cannot be read\n");
    return 1;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned long p = XGetPixel(image, x, y);
      uint8_t* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      o[0] = static_cast<uint8_t>(Channel(p, image->red_mask));
      o[1] = static_cast<uint8_t>(Channel(p, image->green_mask));
      o[2] = static_cast<uint8_t>(Channel(p, image->blue_mask));
      if (o[0] > 8 || o[1] > 8 || o[2] > 8) {
        if (x < left) left = x;
        if (x > right) right = x;
        if (y < top) top = y;
        if (y > bottom) bottom = y;
      }
    }
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  if (!host::WritePngRgb(argv[1], rgb.data(), w, h)) return 1;
  if (right < 0)
    std::printf("box 0 0 0 0 in %d %d\n", w, h);
  else
    std::printf("box %d %d %d %d in %d %d\n", left, top, right - left + 1, bottom - top + 1, w, h);
  return 0;
}
