// rvtool flx: the main menu's animations made from PNG frames, described and taken apart again.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_quantiser.h"
#include "commands.h"
#include "formats/byte_order.h"
#include "formats/flx_format.h"
#include "formats/png_image.h"
#include "platform/host/common/host_file.h"

namespace {

namespace fs = std::filesystem;

const char kFlxHelp[] =
    "usage: rvtool flx create OUT.FLX FRAME.png...\n"
    "       rvtool flx info FILE\n"
    "       rvtool flx extract FILE DIR\n"
    "create   makes an animation of the frames (all of one size, at most 65535 x 65535):\n"
    "         one palette of 256 colours (5-6-5) for all of them, the first frame whole\n"
    "         after it, then each frame as the changes from the one before or whole,\n"
    "         whichever is smaller.\n"
    "info     prints the head and the chunks, and the first check that fails.\n"
    "extract  writes every frame as DIR/frame_NN.png.\n";

// 16 << 20 = 16,777,216 pixels, the most DecodePng is allowed to accept for one frame.
constexpr uint64_t kMostPixels = 16u << 20;  // a frame the tool will read

int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool flx: %s\n", message.c_str());
  return 1;
}

// args[0] is the output and the rest are frames. All frames are decoded and converted to 5-6-5
// first, then quantised together into one 256-colour palette, and only then written.
int Create(const std::vector<std::string>& args) {
  if (args.size() < 2) return Fail("create needs OUT.FLX and at least one FRAME.png");
  std::vector<std::vector<uint16_t>> pictures;
  uint32_t width = 0, height = 0;
  for (size_t f = 1; f < args.size(); ++f) {
    std::vector<uint8_t> bytes;
    RgbaImage image;
    std::string error;
    // Only DecodePng fills error, so an empty error means the file read failed.
    if (!host::ReadWholeFile(args[f], bytes) ||
        !DecodePng(bytes.data(), bytes.size(), kMostPixels, image, error))
      return Fail(args[f] + ": " + (error.empty() ? "cannot be read" : error));
    if (f == 1) {
      width = image.width, height = image.height;
      // The first frame sets the size. The 65535 limit matches the uint16_t casts passed to
      // WriteFlx.
      if (width == 0 || height == 0 || width > 65535 || height > 65535)
        return Fail(args[f] + ": a size the format cannot hold");
    } else if (image.width != width || image.height != height) {
      return Fail(args[f] + ": not the size of the first frame");
    }
    std::vector<uint16_t> picture(size_t(width) * height);
    // The alpha byte of each pixel is never read, so transparency is lost.
    for (size_t i = 0; i < picture.size(); ++i)
      picture[i] = To565(image.rgba[4 * i], image.rgba[4 * i + 1], image.rgba[4 * i + 2]);
    pictures.push_back(std::move(picture));
  }
  // Checked only after every frame has been decoded.
  if (pictures.size() > 65535) return Fail("more than 65535 frames");
  IndexedPictures indexed = QuantisePictures(pictures, 256);
  // Zero-filled, so a palette shorter than 256 leaves the rest of the array at 0.
  uint16_t palette[256] = {};
  std::copy(indexed.palette.begin(), indexed.palette.end(), palette);
  std::vector<FlxFrame> frames = std::move(indexed.pictures);
  std::vector<uint8_t> out = WriteFlx(uint16_t(width), uint16_t(height), palette, frames, true);
  if (!host::WriteWholeFile(args[0], out.data(), out.size()))
    return Fail(args[0] + ": cannot be written");
  return 0;
}

// Checks only that the file reads and starts with "FLX"; everything deeper is left to DecodeFlx.
bool ReadFlx(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  if (!host::ReadWholeFile(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  if (bytes.size() < 3 || bytes[0] != 'F' || bytes[1] != 'L' || bytes[2] != 'X') {
    error = path + ": not an FLX file";
    return false;
  }
  return true;
}

const char* ChunkName(uint8_t type) {
  switch (type) {
    case kFlxPalette:
      return "palette";
    case kFlxKey:
      return "key frame";
    case kFlxDelta:
      return "delta frame";
  }
  return "unknown";
}

int Info(const std::vector<std::string>& args) {
  if (args.size() != 1) return Fail("info needs FILE (see --help)");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFlx(args[0], bytes, error)) return Fail(error);
  // The frame count, width and height are read from offsets 4..9, so the head must be present
  // first.
  if (bytes.size() < kFlxHead) return Fail(args[0] + ": " + FlxCheckText(FlxCheck::ShortHead));
  std::printf("%s: %u frames, %u x %u, %zu bytes\n", args[0].c_str(), ReadLe16(&bytes[4]),
              ReadLe16(&bytes[6]), ReadLe16(&bytes[8]), bytes.size());
  // Lists chunks by their type byte and 32-bit size at offset 2. A chunk is printed before its
  // size is checked, so a broken size still shows before the walk ends.
  for (size_t at = kFlxHead, n = 0; at + kFlxChunkHead <= bytes.size(); ++n) {
    uint32_t size = ReadLe32(&bytes[at + 2]);
    std::printf("  chunk %zu at %zu: %s, %u bytes\n", n, at, ChunkName(bytes[at]), size);
    // A size below a chunk head would not move at forward, and one past the end would leave the
    // buffer, so both end the listing.
    if (size < kFlxChunkHead || size > bytes.size() - at) break;
    at += size;
  }
  std::vector<std::vector<uint16_t>> frames;
  // The full check runs separately from the listing, so a broken file still gets its chunks shown
  // and then the first failing check.
  FlxCheck check = DecodeFlx(bytes.data(), bytes.size(), frames);
  std::printf("check: %s\n", FlxCheckText(check));
  if (check != FlxCheck::Ok) return Fail(args[0] + ": " + FlxCheckText(check));
  return 0;
}

int Extract(const std::vector<std::string>& args) {
  if (args.size() != 2) return Fail("extract needs FILE and DIR (see --help)");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFlx(args[0], bytes, error)) return Fail(error);
  std::vector<std::vector<uint16_t>> frames;
  FlxCheck check = DecodeFlx(bytes.data(), bytes.size(), frames);
  if (check != FlxCheck::Ok) return Fail(args[0] + ": " + FlxCheckText(check));
  std::error_code ec;
  fs::create_directories(args[1], ec);
  // Read only after DecodeFlx has succeeded.
  uint32_t width = ReadLe16(&bytes[6]), height = ReadLe16(&bytes[8]);
  for (size_t f = 0; f < frames.size(); ++f) {
    RgbaImage image;
    image.width = width, image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < frames[f].size(); ++i) {
      uint16_t c = frames[f][i];
      // Splits 5-6-5 and widens each channel by repeating its top bits below it: r = 31 gives 248
      // | 7 = 255, and r = 16 gives 128 | 4 = 132.
      uint8_t r = uint8_t(c >> 11), g = uint8_t((c >> 5) & 63), b = uint8_t(c & 31);
      image.rgba[4 * i] = uint8_t(r << 3 | r >> 2);
      image.rgba[4 * i + 1] = uint8_t(g << 2 | g >> 4);
      image.rgba[4 * i + 2] = uint8_t(b << 3 | b >> 2);
      image.rgba[4 * i + 3] = 255;
    }
    char name[32];
    // At least two digits; past 99 the number just grows wider.
    std::snprintf(name, sizeof name, "frame_%02zu.png", f);
    std::vector<uint8_t> png;
    std::string path = (fs::path(args[1]) / name).string();
    if (!EncodePng(image, png, error)) return Fail(path + ": " + error);
    if (!host::WriteWholeFile(path, png.data(), png.size()))
      return Fail(path + ": cannot be written");
  }
  return 0;
}

}  // namespace

// --help is recognised only as the first argument. The rest, after the action, goes to the action.
int FlxCommand(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) return Fail("missing action: create, info or extract (see --help)");
  if (args[0] == "--help" || args[0] == "-h") {
    std::fputs(kFlxHelp, stdout);
    return 0;
  }
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "create") return Create(rest);
  if (args[0] == "info") return Info(rest);
  if (args[0] == "extract") return Extract(rest);
  return Fail("unknown subcommand '" + args[0] + "' (see --help)");
}
