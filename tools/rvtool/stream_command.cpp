// rvtool stream: PNG frames into a delta-frame stream, a stream back into PNG frames through the
// engine's decoders, and what a stream holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_quantiser.h"
#include "commands.h"
#include "formats/delta_stream.h"
#include "formats/png_image.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/png_writer.h"
#include "stream_frames.h"

namespace {

// Help text handed to RunAction; keep it in step with Encode's option parsing and Decode's
// placement rules.
const char kHelp[] =
    "usage: rvtool stream encode [--mode N] FRAME.png... OUT\n"
    "       rvtool stream decode IN DIR\n"
    "       rvtool stream info IN\n"
    "encode  writes the frames (all of one size) as a stream with mode byte N (default 0; 2\n"
    "        stores each frame's visible rectangle at the picture's corner, 3 shows it at the\n"
    "        anima's own place). Colours become 5-6-5 in one table of at most 255 colours;\n"
    "        fully transparent pixels become index 0, colour 0. The first frame is complete;\n"
    "        each further one holds the pixels changed since the one before, packed when that\n"
    "        is smaller.\n"
    "decode  plays the stream and writes frame 1 to n as DIR/frameNNN.png, each the size of the\n"
    "        stream with its rectangle where the player shows it (for mode byte 3: at 0, 0).\n"
    "info    prints the frame count, the size, the mode byte and each frame's chunks.\n";

// The same limit goes to DecodePng in Encode and to DecodeDeltaStream in ReadStream, so a frame
// accepted by encode also passes when its stream is decoded.
constexpr uint64_t kMostPixels = 1114999;  // what the engine's film buffer holds

// Prints the message under the command's prefix and gives exit status 1, so every action can end
// with return Fail(...).
int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool stream: %s\n", message.c_str());
  return 1;
}

// Reads and decodes a whole stream file. On failure the error names the path, the check's text and
// how many frames decoded before it stopped, which places a broken chunk.
bool ReadStream(const std::string& path, DecodedStream& stream, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!host::ReadWholeFile(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  StreamCheck check = DecodeDeltaStream(bytes.data(), bytes.size(), kMostPixels, stream);
  if (check != StreamCheck::Ok) {
    error = path + ": " + StreamCheckText(check) + " (after " +
            std::to_string(stream.pictures.size()) + " frames)";
    return false;
  }
  return true;
}

// The option and the positionals may come in any order; the last positional is the output path and
// the rest are frames, stored in the order given.
int Encode(int argc, char** argv) {
  int mode = 0;
  std::vector<std::string> files;
  for (int i = 0; i < argc; ++i) {
    // A --mode that is the very last argument has no value, falls to the else branch and is taken
    // as a file name.
    if (std::strcmp(argv[i], "--mode") == 0 && i + 1 < argc) {
      char* end = nullptr;
      long value = std::strtol(argv[++i], &end, 10);
      // strtol must consume the whole text: "3x" leaves end at 'x' and is refused, and "300" is
      // outside the byte range.
      if (*end || value < 0 || value > 255) return Fail("--mode takes a number from 0 to 255");
      mode = int(value);
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.size() < 2) return Fail("encode needs at least one FRAME.png and OUT");
  std::string out = files.back();
  files.pop_back();
  // Checked before any PNG is read, so a too-long list fails at once.
  if (files.size() > 65535) return Fail("more than 65535 frames");
  std::vector<std::vector<uint16_t>> pictures;
  uint32_t width = 0, height = 0;
  for (const std::string& path : files) {
    std::vector<uint8_t> bytes;
    std::string error;
    RgbaImage image;
    if (!host::ReadWholeFile(path, bytes)) return Fail(path + ": cannot be read");
    if (!DecodePng(bytes.data(), bytes.size(), kMostPixels, image, error))
      return Fail(path + ": " + error);
    // The first decoded frame sets the size that every later frame must match.
    if (pictures.empty()) width = image.width, height = image.height;
    if (image.width != width || image.height != height)
      return Fail(path + ": not the size of the first frame");
    std::vector<uint16_t> colours(size_t{width} * height);
    for (size_t i = 0; i < colours.size(); ++i) {
      const uint8_t* p = &image.rgba[i * 4];
      // Any alpha above 0 keeps the pixel's colour; only alpha 0 becomes 0, the value
      // QuantiseStreamFrames gives index 0.
      colours[i] = p[3] ? OpaqueColour(To565(p[0], p[1], p[2])) : 0;
    }
    pictures.push_back(std::move(colours));
  }
  // Checked after decoding because only the PNG gives the size; a picture within kMostPixels can
  // still be 70000 x 1, which would not survive the uint16_t casts below.
  if (width > 65535 || height > 65535) return Fail("frames larger than 65535 pixels");
  std::vector<uint8_t> stream = WriteDeltaStream(uint16_t(width), uint16_t(height), uint8_t(mode),
                                                 QuantiseStreamFrames(pictures));
  if (!host::WriteWholeFile(out, stream.data(), stream.size()))
    return Fail(out + ": cannot be written");
  return 0;
}

// Replays the decoded pictures into full-size RGBA frames, copying only each frame's rectangle and
// leaving the rest transparent black.
int Decode(int argc, char** argv) {
  if (argc != 2) return Fail("decode needs IN and DIR");
  DecodedStream stream;
  std::string error;
  if (!ReadStream(argv[0], stream, error)) return Fail(error);
  std::error_code ec;
  // Errors are kept in ec and not reported; a directory that cannot be made shows up as the first
  // frame failing to be written.
  std::filesystem::create_directories(argv[1], ec);
  const StreamHead& head = stream.head;
  for (size_t f = 0; f < stream.pictures.size(); ++f) {
    const StreamRect& r = stream.rects[f];
    // The mode picks where the rectangle is read and where it is drawn. With rect 10, 20, 5 x 5:
    // the from-corner mode reads pixels 0..4, 0..4 and draws them at 10..14, 20..24; the at-anima
    // mode reads 10..14, 20..24 and draws at 0..4, 0..4; any other mode reads and draws at 10, 20.
    bool corner = head.mode == kStreamFromCorner, atAnima = head.mode == kStreamAtAnima;
    int fromX = corner ? 0 : r.x, fromY = corner ? 0 : r.y;
    int toX = atAnima ? 0 : r.x, toY = atAnima ? 0 : r.y;
    RgbaImage image;
    image.width = head.width;
    image.height = head.height;
    image.rgba.assign(head.Pixels() * 4, 0);
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        uint16_t colour = stream.pictures[f][size_t(fromY + y) * head.width + size_t(fromX + x)];
        // Colour 0 is transparent, so the pixel keeps the alpha 0 set by the assign above.
        if (!colour) continue;
        host::Rgb888 c = host::Rgb565(colour);
        uint8_t* p = &image.rgba[(size_t(toY + y) * head.width + size_t(toX + x)) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
      }
    std::vector<uint8_t> png;
    if (!EncodePng(image, png, error)) return Fail(error);
    char name[32];
    // Frames are numbered from 1 with at least three digits: index 0 becomes frame001.png, and
    // index 1000 would be frame1001.png.
    std::snprintf(name, sizeof name, "/frame%03zu.png", f + 1);
    std::string path = std::string(argv[1]) + name;
    if (!host::WriteWholeFile(path, png.data(), png.size()))
      return Fail(path + ": cannot be written");
  }
  return 0;
}

// Prints the head, then for each decoded frame its rectangle and the type byte of every chunk in
// stored order.
int Info(int argc, char** argv) {
  if (argc != 1) return Fail("info needs exactly one IN");
  DecodedStream stream;
  std::string error;
  if (!ReadStream(argv[0], stream, error)) return Fail(error);
  std::printf("frames %u size %u x %u mode %u\n", stream.head.frameCount, stream.head.width,
              stream.head.height, stream.head.mode);
  for (size_t f = 0; f < stream.pictures.size(); ++f) {
    const StreamRect& r = stream.rects[f];
    std::printf("frame %zu: rect %d %d %d %d chunks", f + 1, r.x, r.y, r.width, r.height);
    for (uint8_t type : stream.chunkTypes[f]) std::printf(" %u", type);
    std::printf("\n");
  }
  return 0;
}

}  // namespace

// Hands the help text and the three named actions to RunAction.
int StreamCommand(int argc, char** argv) {
  return RunAction("stream", kHelp, argc, argv,
                   {{"encode", Encode}, {"decode", Decode}, {"info", Info}});
}
