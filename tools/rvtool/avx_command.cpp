// rvtool avx and rvtool dlg: movies made from PNG frames and a WAVE file, described, verified and
// taken apart again; subtitles rendered in the game's large font.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "colour_quantiser.h"
#include "commands.h"
#include "draw/font.h"
#include "formats/avx_format.h"
#include "formats/dlg_format.h"
#include "formats/png_image.h"
#include "formats/sound_format.h"
#include "formats/wav_format.h"
#include "platform/host/common/host_file.h"
#include "resources/sound_decode.h"
#include "subtitle_text.h"

namespace {

namespace fs = std::filesystem;

// Printed by AvxCommand: on --help it goes to stdout with exit 0, and with no arguments at all it
// goes to stderr with exit 1. The rate rule it states is the one ReadManifest checks against
// kAvxTicksPerSecond.
const char kAvxHelp[] =
    "usage: rvtool avx create [--mode 1] [--palette rgb] MANIFEST OUT.AVX\n"
    "       rvtool avx info FILE\n"
    "       rvtool avx verify [--mode 1] FILE\n"
    "       rvtool avx extract FILE DIR\n"
    "create   makes a movie from a manifest, a text file of lines (paths relative to it):\n"
    "           sound FILE.wav      the sound, converted to 44100 Hz stereo (optional)\n"
    "           segment RATE        a new segment of RATE frames a second (1..200; 200\n"
    "                               should be a multiple of it)\n"
    "           frame FILE.png      a 640 x 480 frame of the segment\n"
    "         '#' starts a comment. Each segment is reduced to 256 colours; its palette (5-6-5,\n"
    "         or triples with --palette rgb) comes with its first frame. --mode 1 writes\n"
    "         640-pixel rows.\n"
    "info     prints the segments, their frames and rates, the pages, the duration and the\n"
    "         sound bytes.\n"
    "verify   makes every check the player makes; one line per problem, exit 1 on any.\n"
    "extract  writes every frame as DIR/frame_SS_FFFF.png and the sound as DIR/sound.wav.\n";

// Printed by DlgCommand in the same two cases as kAvxHelp. DlgCreate enforces each limit listed
// here, and the 409600-byte cap is kAvxSubtitleBytes.
const char kDlgHelp[] =
    "usage: rvtool dlg create [--mode 1] MANIFEST OUT.DLG\n"
    "       rvtool dlg info [--mode 1] FILE\n"
    "create  renders one subtitle per manifest line: SEGMENT FIRST LAST X Y TEXT\n"
    "        (frames count from 0 within their segment; '#' starts a comment), in the\n"
    "        game's large font, yellow with a black outline. --mode 1 writes 8-bit records\n"
    "        with their segment and colour. Records are sorted; they may not overlap, must lie\n"
    "        inside 640 x 480, and the file must stay within 409600 bytes.\n"
    "info    lists the records.\n";

// Writes "rvtool COMMAND: message" to stderr and returns 1, so a caller can return it directly as
// its exit status.
int Fail(const char* command, const std::string& message) {
  std::fprintf(stderr, "rvtool %s: %s\n", command, message.c_str());
  return 1;
}

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
  return host::ReadWholeFile(path, out);
}

// Widens a 5-6-5 colour to 8 bits a channel by copying each field's top bits into the freed low
// bits, so full scale reaches 255. For example, 0xF800 gives r = 31, so (31 << 3) | (31 >> 2) =
// 248 | 7 = 255, and g and b both give 0.
std::array<uint8_t, 3> Rgb(uint16_t c) {
  uint8_t r = uint8_t(c >> 11), g = uint8_t((c >> 5) & 63), b = uint8_t(c & 31);
  return {uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2)};
}

// --- avx -------------------------------------------------------------------------------------

struct Manifest {
  // Full path, resolved against the manifest's folder. It stays empty when the manifest has no
  // sound line, and a later sound line replaces an earlier one.
  std::string sound;
  // One entry per segment line in manifest order: the rate, then the frame paths that followed it
  // up to the next segment line.
  std::vector<std::pair<int, std::vector<std::string>>> segments;  // rate, frames
};

// Reads the manifest one line at a time and stops at the first bad line. Only the first two words
// of a line are read, and anything after them is ignored. The two whole-file checks at the end can
// only set error, so the result is true exactly when error is still empty.
bool ReadManifest(const std::string& path, Manifest& m, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  fs::path base = fs::path(path).parent_path();
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // A line without '#' is kept whole, because find returns npos and substr(0, npos) copies
    // everything.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string key, value;
    // Blank lines and lines holding only a comment yield no key and are skipped.
    if (!(words >> key)) continue;
    auto where = [&] { return path + ":" + std::to_string(n) + ": "; };
    if (!(words >> value)) {
      error = where() + "'" + key + "' needs a value";
      return false;
    }
    if (key == "sound") {
      m.sound = (base / value).string();
    } else if (key == "segment") {
      char* end = nullptr;
      long rate = std::strtol(value.c_str(), &end, 10);
      // A non-zero *end means characters follow the number (for example "25fps"). value cannot be
      // empty here, because the extraction above succeeded.
      if (*end || rate <= 0 || rate > kAvxTicksPerSecond) {
        error = where() + "a frame rate of 1 to 200 is needed, not " + value;
        return false;
      }
      // Only a warning. The printed frame length is whole ticks times 5 ms: rate 30 gives 200 / 30
      // = 6 ticks, printed as 30 ms.
      if (kAvxTicksPerSecond % rate)
        std::fprintf(stderr,
                     "rvtool avx: warning: %s200 is no multiple of %ld; frames last %ld ms\n",
                     where().c_str(), rate, kAvxTicksPerSecond / rate * 5);
      // Frame lines that follow attach to this newest segment through back().
      m.segments.push_back({int(rate), {}});
    } else if (key == "frame") {
      if (m.segments.empty()) {
        error = where() + "a frame before the first segment";
        return false;
      }
      m.segments.back().second.push_back((base / value).string());
    } else {
      error = where() + "unknown key '" + key + "'";
      return false;
    }
  }
  // Both checks assign to error, so when several segments are empty the file reports a single
  // message.
  if (m.segments.empty()) error = path + ": no segment";
  for (auto& s : m.segments)
    if (s.second.empty()) error = path + ": a segment without frames";
  return error.empty();
}

// A segment's frames reduced to one palette of at most 256 colours.
bool QuantiseSegment(const std::vector<std::string>& files, AvxSegmentIn& seg, std::string& error) {
  // Every frame of the segment as 5-6-5 pixels, kept until the one quantising pass below can see
  // them all together.
  std::vector<std::vector<uint16_t>> frames;
  for (const std::string& file : files) {
    std::vector<uint8_t> bytes;
    RgbaImage image;
    if (!ReadBytes(file, bytes) ||
        !DecodePng(bytes.data(), bytes.size(), uint64_t(kAvxWidth) * kAvxHeight, image, error)) {
      // DecodePng's own message is kept if it set one; otherwise a plain "cannot be read" is used.
      error = file + ": " + (error.empty() ? "cannot be read" : error);
      return false;
    }
    if (image.width != uint32_t(kAvxWidth) || image.height != uint32_t(kAvxHeight)) {
      error = file + ": not 640 x 480";
      return false;
    }
    // Alpha is dropped here. Frames enter the quantiser at 5-6-5 precision, so even the triple
    // palette only holds expanded 5-6-5 values.
    std::vector<uint16_t> f(size_t(kAvxWidth) * kAvxHeight);
    for (size_t i = 0; i < f.size(); ++i)
      f[i] = To565(image.rgba[4 * i], image.rgba[4 * i + 1], image.rgba[4 * i + 2]);
    frames.push_back(std::move(f));
  }
  // One call over all frames gives the whole segment a single shared palette of at most 256
  // entries, plus an index picture for each frame.
  IndexedPictures indexed = QuantisePictures(frames, 256);
  for (size_t i = 0; i < indexed.palette.size(); ++i) {
    std::array<uint8_t, 3> rgb = Rgb(indexed.palette[i]);
    // Entry i fills bytes 3i to 3i+2 of the segment palette as red, green and blue.
    std::copy(rgb.begin(), rgb.end(), seg.palette.begin() + long(3 * i));
  }
  // The index pictures keep manifest frame order.
  for (auto& indices : indexed.pictures) seg.frames.push_back(std::move(indices));
  return true;
}

// Runs manifest, then optional sound, then per-segment quantising, then WriteAvx. The first
// failure returns 1, and nothing is written to OUT.AVX until the whole movie has been built in
// memory.
int AvxCreate(const std::vector<std::string>& args, bool mode1, bool rgb) {
  if (args.size() != 2) return Fail("avx", "create needs MANIFEST OUT.AVX (see --help)");
  Manifest m;
  std::string error;
  if (!ReadManifest(args[0], m, error)) return Fail("avx", error);
  AvxMovieIn movie;
  movie.mode1 = mode1;
  movie.rgbPalette = rgb;
  if (!m.sound.empty()) {
    WavData wav;
    if (!ReadWavInput(m.sound, wav, error)) return Fail("avx", error);
    // The sound is resampled to kAvxSampleRate and made two-channel, whatever the WAVE file holds.
    movie.pcm = ConvertPcm(wav, kAvxSampleRate, 2);
  }
  for (auto& [rate, files] : m.segments) {
    AvxSegmentIn seg;
    seg.rate = uint16_t(rate);
    if (!QuantiseSegment(files, seg, error)) return Fail("avx", error);
    movie.segments.push_back(std::move(seg));
  }
  // WriteAvx signals failure with an empty result and fills error.
  std::vector<uint8_t> out = WriteAvx(movie, &error);
  if (out.empty()) return Fail("avx", args[0] + ": " + error);
  if (!host::WriteWholeFile(args[1], out.data(), out.size()))
    return Fail("avx", args[1] + ": cannot be written");
  return 0;
}

// Loads file into bytes, which the caller keeps for a second pass, as AvxExtract does. It then
// runs ReadAvx with the given mode, calling frameFn once per frame when one is passed. On failure
// it reports where ReadAvx stopped and why.
int AvxRead(const std::string& file, int mode, AvxInfo& info, std::vector<uint8_t>& bytes,
            void (*frameFn)(const AvxFrameOut&, void*) = nullptr, void* user = nullptr) {
  if (!ReadBytes(file, bytes)) return Fail("avx", file + ": cannot be read");
  std::string where;
  AvxCheck c = ReadAvx(bytes.data(), bytes.size(), mode, info, frameFn, user, &where);
  if (c != AvxCheck::Ok) return Fail("avx", file + ": " + where + ": " + AvxCheckText(c));
  return 0;
}

int AvxInfoCommand(const std::string& file) {
  AvxInfo info;
  std::vector<uint8_t> bytes;
  // Mode 0's rows hold those of every mode.
  if (AvxRead(file, 0, info, bytes) != 0) return 1;
  std::printf("%s: %u segments, %u pages (largest %u bytes)\n", file.c_str(), info.segments,
              info.pages, info.largestPage);
  // A non-zero paletteFormat is reported as 5-6-5, zero as RGB triples.
  for (size_t s = 0; s < info.heads.size(); ++s)
    std::printf("  segment %zu: %u frames at %u a second, rows of %u, %s palette\n", s,
                info.framesSeen[s], info.heads[s].rate, info.heads[s].rowLength,
                info.heads[s].paletteFormat ? "5-6-5" : "triple");
  // The duration is ticks divided by 200.
  std::printf("duration %.2f s, sound %llu compressed bytes (%.2f s)\n", double(info.ticks) / 200,
              static_cast<unsigned long long>(info.soundBytes),
              double(info.soundBytes) / kAvxSampleRate);
  // Trailing bytes after the last frame are only reported here, not treated as an error.
  if (info.dataAfterEnd)
    std::printf("%llu bytes follow the last frame\n",
                static_cast<unsigned long long>(info.dataAfterEnd));
  return 0;
}

// State shared between AvxExtract and its frame callback through the user pointer. adpcm collects
// the sound slices in frame order, and error holds the most recent write failure.
struct Extract {
  std::string dir;
  std::vector<uint8_t> adpcm;
  std::string error;
};

int AvxExtract(const std::string& file, const std::string& dir) {
  std::error_code ec;
  // A failure here is ignored; it shows up later as a write error.
  fs::create_directories(dir, ec);
  Extract ex{dir, {}, {}};
  AvxInfo info;
  std::vector<uint8_t> bytes;
  // This first pass only validates the file; the second ReadAvx below runs over the same checked
  // bytes, so its result is not tested.
  if (AvxRead(file, 0, info, bytes) != 0) return 1;
  // The frames as pictures, and their sound slices.
  struct Writer {
    Extract* x;
    // Rows of each frame's index buffer lie kMovieRowStride apart, so this stride, not the
    // 640-pixel width, steps between rows.
    uint32_t stride;
  } writer{&ex, kMovieRowStride};
  ReadAvx(
      bytes.data(), bytes.size(), 0, info,
      [](const AvxFrameOut& f, void* user) {
        Writer& w = *static_cast<Writer*>(user);
        RgbaImage image{uint32_t(kAvxWidth), uint32_t(kAvxHeight), {}};
        image.rgba.resize(size_t(kAvxWidth) * kAvxHeight * 4);
        for (int y = 0; y < kAvxHeight; ++y)
          for (int x = 0; x < kAvxWidth; ++x) {
            // Each index is looked up in that frame's 5-6-5 palette and widened by Rgb; alpha is
            // always opaque.
            std::array<uint8_t, 3> c = Rgb(f.palette[(*f.indices)[size_t(y) * w.stride + x]]);
            uint8_t* p = &image.rgba[(size_t(y) * kAvxWidth + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
          }
        std::vector<uint8_t> png;
        std::string error;
        char name[40];
        // Segment 1, frame 7 becomes "/frame_01_0007.png".
        std::snprintf(name, sizeof name, "/frame_%02u_%04u.png", f.segment, f.frame);
        // A failed frame doesn't stop extraction; later frames are still written, and a later
        // failure overwrites the message.
        if (!EncodePng(image, png, error) ||
            !host::WriteWholeFile(w.x->dir + name, png.data(), png.size()))
          w.x->error = w.x->dir + name + ": cannot be written";
        w.x->adpcm.insert(w.x->adpcm.end(), f.sound, f.sound + f.soundBytes);
      },
      &writer);
  if (!ex.error.empty()) return Fail("avx", ex.error);
  // The sound as the player's ring gets it: the first block, the gap, then the slices.
  std::vector<uint8_t> stream(bytes.begin() + kAvxHeadBytes + kCodecHeaderSize,
                              bytes.begin() + kAvxHeadBytes + kAvxFirstBlockBytes);
  // The length of the first block after the codec header. It marks where the slices begin, so the
  // silent gap can be placed there.
  size_t firstBytes = stream.size();
  stream.insert(stream.end(), ex.adpcm.begin(), ex.adpcm.end());
  DecoderState d;
  // The codec header sits right after the movie head at kAvxHeadBytes, and the stream above starts
  // just past it.
  d.header = ReadCodecHeader(&bytes[kAvxHeadBytes]);
  // Sized at four output bytes per compressed byte.
  std::vector<uint8_t> pcm(stream.size() * 4);
  SetDecoderPiece(d, stream.data(), stream.size(), pcm.data(), pcm.size(), uint32_t(pcm.size()));
  DecodeAdpcmStereo(d, false);
  WavData wav{kAvxSampleRate, 2, {}};
  for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
    // At the pcm byte where the slices begin, four zero samples are inserted. For example,
    // firstBytes = 1000 puts them after the first 2000 samples.
    if (i == firstBytes * 4) wav.samples.insert(wav.samples.end(), 4, 0);
    // Samples are assembled little-endian from byte pairs.
    wav.samples.push_back(int16_t(pcm[i] | pcm[i + 1] << 8));
  }
  std::vector<uint8_t> out = WriteWav(wav);
  if (!host::WriteWholeFile(dir + "/sound.wav", out.data(), out.size()))
    return Fail("avx", dir + "/sound.wav: cannot be written");
  return 0;
}

// --- dlg -------------------------------------------------------------------------------------

int DlgCreate(const std::vector<std::string>& args, int mode) {
  if (args.size() != 2) return Fail("dlg", "create needs MANIFEST OUT.DLG (see --help)");
  std::ifstream in(args[0]);
  if (!in) return Fail("dlg", args[0] + ": cannot be read");
  std::vector<DlgRecordIn> records;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    // Subtitle text therefore cannot contain '#'.
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    long segment, first, last, x, y;
    // A line whose first word is not a number is skipped, the same as a blank line.
    if (!(words >> segment)) continue;
    std::string text;
    std::string where = args[0] + ":" + std::to_string(n) + ": ";
    // TEXT is the rest of the line after leading blanks; trailing blanks stay in it.
    if (!(words >> first >> last >> x >> y) || !std::getline(words >> std::ws, text) ||
        text.empty())
      return Fail("dlg", where + "SEGMENT FIRST LAST X Y TEXT expected");
    // Only the lower bounds of X and Y are checked here; their upper bounds depend on the rendered
    // size.
    if (segment < 0 || first < 0 || last < first || last > 65535 || segment > 65535 || x < 0 ||
        y < 0)
      return Fail("dlg", where + "a segment or frame outside 0..65535, or LAST before FIRST");
    // The subtitle is rendered here, and its size comes from that rendering.
    DlgRecordIn r = SubtitleRecord(text, int(segment), int(first), int(last), int(x), int(y));
    int w = r.place.width, h = r.place.height;
    // For example, X = 600 with a 50-pixel-wide subtitle reaches 650, past 640, and is rejected.
    if (x + w > kAvxWidth || y + h > kAvxHeight)
      return Fail("dlg", where + "the subtitle (" + std::to_string(w) + " x " + std::to_string(h) +
                             ") leaves the 640 x 480 frame");
    // In mode 1 each pixel takes two bytes, and the widening to uint64_t keeps w * h * 2 from
    // overflowing.
    if (mode == 1 && uint64_t(w) * h * 2 > kAvxSubtitlePictureBytes)
      return Fail("dlg", where + "the subtitle is larger than the subtitle picture buffer");
    records.push_back(std::move(r));
  }
  if (records.empty()) return Fail("dlg", args[0] + ": no subtitle");
  // One after another: each record is used after the one before it has ended.
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return a.place.segment != b.place.segment ? a.place.segment < b.place.segment
                                              : a.place.first < b.place.first;
  });
  // Within a segment the records are sorted by first frame, so checking neighbours is enough.
  // Records sharing a frame, such as 0..10 and 10..20, count as overlapping.
  for (size_t i = 1; i < records.size(); ++i) {
    const DlgRecord &a = records[i - 1].place, &b = records[i].place;
    if (a.segment == b.segment && b.first <= a.last)
      return Fail("dlg", args[0] + ": subtitles at frames " + std::to_string(a.first) + ".." +
                             std::to_string(a.last) + " and " + std::to_string(b.first) + ".." +
                             std::to_string(b.last) + " overlap");
  }
  std::vector<uint8_t> out = WriteDlg(records, mode);
  // The size is only known after encoding, and an oversized result is never written.
  if (out.size() > kAvxSubtitleBytes)
    return Fail("dlg", args[0] + ": the file would be larger than 409600 bytes");
  if (!host::WriteWholeFile(args[1], out.data(), out.size()))
    return Fail("dlg", args[1] + ": cannot be written");
  return 0;
}

// Walks the records with ReadDlgRecord, which advances at, until it reports End. The first bad
// record stops the listing with its index. Mode 1 also prints each record's segment and colour.
int DlgInfo(const std::string& file, int mode) {
  std::vector<uint8_t> bytes;
  if (!ReadBytes(file, bytes)) return Fail("dlg", file + ": cannot be read");
  if (bytes.size() > kAvxSubtitleBytes)
    return Fail("dlg", file + ": larger than the 409600-byte subtitle buffer");
  size_t at = 0;
  DlgRecord r;
  int n = 0;
  for (DlgCheck c; (c = ReadDlgRecord(bytes.data(), bytes.size(), mode, &at, r)) != DlgCheck::End;
       ++n) {
    if (c != DlgCheck::Ok)
      return Fail("dlg", file + ": record " + std::to_string(n) + ": " + DlgCheckText(c));
    if (mode == 1)
      std::printf("%d: segment %u frames %u..%u at %u,%u size %ux%u colour %u,%u,%u\n", n,
                  r.segment, r.first, r.last, r.x, r.y, r.width, r.height, r.red, r.green, r.blue);
    else
      std::printf("%d: frames %u..%u at %u,%u size %ux%u\n", n, r.first, r.last, r.x, r.y, r.width,
                  r.height);
  }
  std::printf("%s: %d subtitles\n", file.c_str(), n);
  return 0;
}

// Options before the positional arguments: --mode 1, --palette rgb.
bool Options(int argc, char** argv, const char* command, int& mode, bool& rgb,
             std::vector<std::string>& rest) {
  // Starts at 1 because argv[0] is the subcommand. Options may come before, between or after the
  // positional arguments.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--mode" && i + 1 < argc) {
      std::string v = argv[++i];
      if (v != "0" && v != "1" && v != "2") {
        Fail(command, "--mode takes 0, 1 or 2");
        return false;
      }
      mode = v[0] - '0';
    } else if (a == "--palette" && i + 1 < argc) {
      std::string v = argv[++i];
      if (v != "rgb" && v != "565") {
        Fail(command, "--palette takes rgb or 565");
        return false;
      }
      rgb = v == "rgb";
    } else if (a.size() > 1 && a[0] == '-') {
      Fail(command, "unknown option " + a + " (see --help)");
      return false;
    } else {
      rest.push_back(a);
    }
  }
  return true;
}

}  // namespace

int AvxCommand(int argc, char** argv) {
  if (argc < 1 || std::strcmp(argv[0], "--help") == 0) {
    std::fputs(kAvxHelp, argc < 1 ? stderr : stdout);
    return argc < 1 ? 1 : 0;
  }
  std::string sub = argv[0];
  int mode = 0;
  bool rgb = false;
  std::vector<std::string> rest;
  if (!Options(argc, argv, "avx", mode, rgb, rest)) return 1;
  // create checks its own argument count, so it gets a precise message.
  if (sub == "create") return AvxCreate(rest, mode == 1, rgb);
  if (sub == "info" && rest.size() == 1) return AvxInfoCommand(rest[0]);
  if (sub == "verify" && rest.size() == 1) {
    AvxInfo info;
    std::vector<uint8_t> bytes;
    // verify reads with mode 1 only when --mode 1 was given; every other mode is checked as mode
    // 0.
    if (AvxRead(rest[0], mode == 1 ? 1 : 0, info, bytes) != 0) return 1;
    std::printf("%s: no problem\n", rest[0].c_str());
    return 0;
  }
  if (sub == "extract" && rest.size() == 2) return AvxExtract(rest[0], rest[1]);
  return Fail("avx", "unknown subcommand or wrong arguments (see --help)");
}

// Has the same help and argument handling as AvxCommand; the rgb flag is parsed but not passed on.
int DlgCommand(int argc, char** argv) {
  if (argc < 1 || std::strcmp(argv[0], "--help") == 0) {
    std::fputs(kDlgHelp, argc < 1 ? stderr : stdout);
    return argc < 1 ? 1 : 0;
  }
  std::string sub = argv[0];
  int mode = 0;
  bool rgb = false;
  std::vector<std::string> rest;
  if (!Options(argc, argv, "dlg", mode, rgb, rest)) return 1;
  if (sub == "create") return DlgCreate(rest, mode);
  if (sub == "info" && rest.size() == 1) return DlgInfo(rest[0], mode);
  return Fail("dlg", "unknown subcommand or wrong arguments (see --help)");
}
