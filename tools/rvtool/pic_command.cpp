// rvtool pic: converts pictures between PNG and the game's .BM and .PBM, and tells what they are.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "colour_quantiser.h"
#include "commands.h"
#include "formats/picture.h"
#include "formats/picture_format.h"
#include "formats/png_image.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/png_writer.h"

namespace {

const char kHelp[] =
    "usage: rvtool pic convert [--key RRGGBB] [--packed] IN OUT\n"
    "       rvtool pic info [--packed] FILE\n"
    "convert  by the files' extensions: PNG to .BM or .PBM, or .BM or .PBM to PNG.\n"
    "         Colours become 5-6-5; colour 0 is transparent. Fully transparent PNG pixels, and\n"
    "         with --key the pixels of that colour (hex RRGGBB), become colour 0; an opaque\n"
    "         pixel that would be 0 (black) becomes blue 1. A .PBM holds at most 127 colours\n"
    "         besides it; a picture with more is reduced by a quantiser. --packed writes a\n"
    "         packed .PBM. Colour 0 becomes a transparent PNG pixel.\n"
    "info     prints 'BM WIDTH HEIGHT' or 'PBM WIDTH HEIGHT COLOURS packed|plain', where\n"
    "         COLOURS counts the table entries the pixels use (the transparent 0 too).\n"
    "A .PBM read is packed when --packed says so or when it is shorter than a plain picture of\n"
    "its size; otherwise it is plain.\n";

// This is the pixel limit handed to DecodePng: 2^26 pixels, about 67 million.
constexpr uint64_t kMostPixels = uint64_t{1} << 26;  // far beyond any game picture
// With colour 0 reserved for transparency, the 8-bit picture uses 128 table entries; Info's
// used[128] counts the same range.
constexpr size_t kPbmColours = 127;                  // besides the transparent colour 0

int Fail(const std::string& message) {
  std::fprintf(stderr, "rvtool pic: %s\n", message.c_str());
  return 1;
}

enum class Kind { Png, Bm, Pbm, Unknown };

Kind KindOf(const std::string& path) {
  // An extension counts only when the last dot comes after the last slash, so "dir.v/file" is
  // Unknown. The comparison ignores case, so "A.PNG" is Png.
  size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return Kind::Unknown;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  if (ext == "png") return Kind::Png;
  if (ext == "bm") return Kind::Bm;
  if (ext == "pbm") return Kind::Pbm;
  return Kind::Unknown;
}

// keyed says whether key holds a colour; files collects the non-option arguments in the order they
// appear.
struct Options {
  bool packed = false;
  bool keyed = false;
  uint8_t key[3] = {};
  std::vector<std::string> files;
};

bool ParseKey(const std::string& text, uint8_t key[3]) {
  // Exactly six hex digits are required; "FF8000" gives {255, 128, 0}.
  if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    return false;
  for (int i = 0; i < 3; ++i)
    key[i] = static_cast<uint8_t>(std::stoi(text.substr(2 * i, 2), nullptr, 16));
  return true;
}

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  // Options and file names may be mixed in any order. "--key" consumes the next argument, and any
  // other word starting with "--" is an error.
  for (int i = 0; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--packed") {
      o.packed = true;
    } else if (a == "--key") {
      if (i + 1 >= argc || !ParseKey(argv[i + 1], o.key)) {
        error = "--key needs a colour as six hex digits, RRGGBB";
        return false;
      }
      o.keyed = true;
      ++i;
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option '" + a + "' (see rvtool pic --help)";
      return false;
    } else {
      o.files.push_back(a);
    }
  }
  return true;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  // A folder is refused up front and reported the same way as an unreadable file.
  if (host::IsFolder(path) || !host::ReadWholeFile(path, bytes)) {
    error = path + ": cannot be read";
    return false;
  }
  return true;
}

// --- Game pictures to RGBA ----------------------------------------------------------------

void PutColour(RgbaImage& image, size_t i, uint16_t colour) {
  // The 5-6-5 colour is widened to 8 bits per channel. Alpha is 0 only for colour value 0, so pure
  // black in a .BM comes out transparent.
  host::Rgb888 c = host::Rgb565(colour);
  uint8_t* p = &image.rgba[i * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = colour ? 255 : 0;
}

RgbaImage SizedImage(uint16_t width, uint16_t height) {
  RgbaImage image;
  image.width = width;
  image.height = height;
  // The pixels start as all zero, which is transparent black.
  image.rgba.assign(size_t{width} * height * 4, 0);
  return image;
}

// The picture of a .PBM file, unpacked when it is packed: when `packed` says so, or when the
// file is too short to be plain.
Picture8Ptr ReadPbm(const std::vector<uint8_t>& bytes, bool& packed, std::string& error) {
  PictureCheck check = CheckPicture8(bytes.data(), bytes.size());
  // ShortPixels is tolerated here because a file too short to be plain may still be a valid packed
  // picture.
  if (check != PictureCheck::Ok && check != PictureCheck::ShortPixels) {
    error = PictureCheckText(check);
    return nullptr;
  }
  uint16_t width = PictureWidth(bytes.data()), height = PictureHeight(bytes.data());
  size_t plainBytes = static_cast<size_t>(Picture8Bytes(width, height));
  // This auto-detects packed files: one shorter than a plain picture of its size is read as packed
  // even without --packed, and the caller sees the flag set.
  if (!packed && check == PictureCheck::ShortPixels) packed = true;
  // Checked before anything is allocated: the head alone may claim 4 GiB of pixels.
  check = packed ? CheckPackedPicture8(bytes.data(), bytes.size()) : PictureCheck::Ok;
  if (check != PictureCheck::Ok) {
    error = PictureCheckText(check);
    // When the file could not be plain either, the message explains both readings.
    if (bytes.size() < plainBytes)
      error = "too short for a plain picture of " + std::to_string(width) + " x " +
              std::to_string(height) + ", and as a packed one: " + error;
    return nullptr;
  }
  Picture8Ptr picture = NewPicture8(width, height);
  // A packed file is unpacked into a buffer of the plain size; a plain one has its first
  // plainBytes bytes copied as they stand.
  if (packed)
    UnpackPicture8(bytes.data(), bytes.size(), picture.get(), plainBytes);
  else
    std::memcpy(picture.get(), bytes.data(), plainBytes);
  return picture;
}

bool ReadGamePicture(const std::string& path, Kind kind, bool packed, RgbaImage& image,
                     std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes, error)) return false;
  if (kind == Kind::Bm) {
    PictureCheck check = CheckPicture16(bytes.data(), bytes.size());
    if (check != PictureCheck::Ok) {
      error = path + ": " + PictureCheckText(check);
      return false;
    }
    image = SizedImage(PictureWidth(bytes.data()), PictureHeight(bytes.data()));
    for (size_t i = 0; i < image.rgba.size() / 4; ++i)
      PutColour(image, i, static_cast<uint16_t>(bytes[4 + 2 * i] | bytes[5 + 2 * i] << 8));
    return true;
  }
  Picture8Ptr picture = ReadPbm(bytes, packed, error);
  if (!picture) {
    error = path + ": " + error;
    return false;
  }
  image = SizedImage(picture->width, picture->height);
  for (size_t i = 0; i < image.rgba.size() / 4; ++i)
    PutColour(image, i, picture->Colour(picture->Pixels()[i]));
  return true;
}

// --- RGBA to game pictures ----------------------------------------------------------------

struct Pixels565 {
  std::vector<uint16_t> colour;  // per pixel, 5-6-5, never 0 where opaque
  // 1 for a pixel that keeps a colour, 0 for one that becomes the transparent colour 0.
  std::vector<uint8_t> opaque;   // per pixel
};

Pixels565 To565Pixels(const RgbaImage& image, const Options& o) {
  Pixels565 out;
  size_t count = image.rgba.size() / 4;
  out.colour.resize(count);
  out.opaque.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &image.rgba[i * 4];
    // The key matches on RGB alone, so a pixel of the key colour turns transparent whatever its
    // alpha.
    bool keyed = o.keyed && p[0] == o.key[0] && p[1] == o.key[1] && p[2] == o.key[2];
    // Any nonzero alpha counts as opaque, so half-transparent PNG pixels become fully opaque.
    out.opaque[i] = p[3] != 0 && !keyed;
    out.colour[i] = out.opaque[i] ? OpaqueColour(To565(p[0], p[1], p[2])) : 0;
  }
  return out;
}

std::vector<uint8_t> MakeBm(const RgbaImage& image, const Options& o) {
  Pixels565 pixels = To565Pixels(image, o);
  Picture16Ptr picture =
      NewPicture16(static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height));
  // The per-pixel words are copied straight in as the pixels, two bytes each in row order.
  std::memcpy(picture->Pixels(), pixels.colour.data(), pixels.colour.size() * 2);
  return WritePicture16(*picture);
}

std::vector<uint8_t> MakePbm(const RgbaImage& image, const Options& o) {
  Pixels565 pixels = To565Pixels(image, o);
  // The distinct opaque colours in the order they first appear.
  std::vector<int32_t> slot(65536, -1);
  std::vector<ColourCount> colours;
  for (size_t i = 0; i < pixels.colour.size(); ++i) {
    if (!pixels.opaque[i]) continue;
    int32_t& s = slot[pixels.colour[i]];
    if (s < 0) {
      s = static_cast<int32_t>(colours.size());
      colours.push_back({pixels.colour[i], 0});
    }
    ++colours[static_cast<size_t>(s)].count;
  }
  // ChoosePalette gets the distinct colours with their counts and kPbmColours as its limit; entry
  // maps each distinct colour to a palette index.
  std::vector<uint16_t> palette = ChoosePalette(colours, kPbmColours);
  std::vector<size_t> entry = MapToPalette(palette, colours);
  Picture8Ptr picture =
      NewPicture8(static_cast<uint16_t>(image.width), static_cast<uint16_t>(image.height));
  // Palette colours fill table entries from 1 upward, leaving entry 0 for transparency.
  for (size_t i = 0; i < palette.size(); ++i) picture->colours[i + 1] = palette[i];
  uint8_t* out = picture->Pixels();
  for (size_t i = 0; i < pixels.colour.size(); ++i) {
    size_t table = pixels.opaque[i] ? entry[static_cast<size_t>(slot[pixels.colour[i]])] + 1 : 0;
    // The stored byte is the table index doubled: table entry 3 is written as 6, and transparent
    // as 0. Info halves it back with >> 1.
    out[i] = static_cast<uint8_t>(table * 2);
  }
  return o.packed ? WritePackedPicture8(*picture) : WritePicture8(*picture);
}

// --- Actions ------------------------------------------------------------------------------

int Convert(const Options& o) {
  if (o.files.size() != 2) return Fail("convert needs IN and OUT (see rvtool pic --help)");
  const std::string &in = o.files[0], &out = o.files[1];
  Kind from = KindOf(in), to = KindOf(out);
  for (const std::string* path : {&in, &out})
    if (KindOf(*path) == Kind::Unknown) return Fail(*path + ": not a .png, .bm or .pbm file name");
  // Exactly one side must be PNG; PNG to PNG and .BM to .PBM are both refused.
  if ((from == Kind::Png) == (to == Kind::Png))
    return Fail("convert turns a PNG into a .BM or .PBM, or a .BM or .PBM into a PNG");
  RgbaImage image;
  std::string error;
  std::vector<uint8_t> bytes;
  if (from == Kind::Png) {
    if (!ReadBytes(in, bytes, error)) return Fail(error);
    if (!DecodePng(bytes.data(), bytes.size(), kMostPixels, image, error))
      return Fail(in + ": " + error);
    // Game pictures hold 16-bit sizes, and the uint16_t casts in MakeBm and MakePbm depend on this
    // check.
    if (image.width > 65535 || image.height > 65535)
      return Fail(in + ": larger than 65535 pixels across or down");
    // For PNG input --key and --packed shape the output; for game input --packed only hints how to
    // read the .PBM.
    bytes = to == Kind::Bm ? MakeBm(image, o) : MakePbm(image, o);
  } else {
    if (!ReadGamePicture(in, from, o.packed, image, error)) return Fail(error);
    if (!EncodePng(image, bytes, error)) return Fail(out + ": " + error);
  }
  if (!host::WriteWholeFile(out, bytes.data(), bytes.size()))
    return Fail(out + ": cannot be written");
  return 0;
}

int Info(const Options& o) {
  if (o.files.size() != 1) return Fail("info needs exactly one FILE");
  const std::string& path = o.files[0];
  Kind kind = KindOf(path);
  if (kind != Kind::Bm && kind != Kind::Pbm) return Fail(path + ": not a .bm or .pbm file name");
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadBytes(path, bytes, error)) return Fail(error);
  if (kind == Kind::Bm) {
    PictureCheck check = CheckPicture16(bytes.data(), bytes.size());
    if (check != PictureCheck::Ok) return Fail(path + ": " + PictureCheckText(check));
    std::printf("BM %u %u\n", PictureWidth(bytes.data()), PictureHeight(bytes.data()));
    return 0;
  }
  bool packed = o.packed;
  Picture8Ptr picture = ReadPbm(bytes, packed, error);
  if (!picture) return Fail(path + ": " + error);
  // The table is indexed by pixel byte >> 1, in the range 0..127, and 0 counts when any pixel is
  // transparent. Pixel bytes 0, 6, 6, 8 mark entries 0, 3 and 4, so the count is 3.
  bool used[128] = {};
  size_t count = size_t{picture->width} * picture->height;
  for (size_t i = 0; i < count; ++i) used[picture->Pixels()[i] >> 1] = true;
  int colours = 0;
  for (bool u : used) colours += u ? 1 : 0;
  std::printf("PBM %u %u %d %s\n", picture->width, picture->height, colours,
              packed ? "packed" : "plain");
  return 0;
}

}  // namespace

int PicCommand(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    // --help or -h anywhere in the arguments wins, before the action is even checked.
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return 0;
    }
  }
  if (argc < 1) return Fail("missing action: convert or info (see --help)");
  std::string action = argv[0];
  Options o;
  std::string error;
  if (action != "convert" && action != "info")
    return Fail("unknown action '" + action + "' (see rvtool pic --help)");
  // Options are parsed only after the action word, so they apply the same way to both actions.
  if (!ParseOptions(argc - 1, argv + 1, o, error)) return Fail(error);
  return action == "convert" ? Convert(o) : Info(o);
}
