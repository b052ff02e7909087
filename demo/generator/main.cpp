// rvdemogen: writes the demo's game directory from the text sources in demo/text and pictures
// and sounds made here. The same sources always give the same bytes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "art.h"
#include "colour_quantiser.h"
#include "draw/text.h"
#include "formats/delta_stream.h"
#include "formats/dlg_format.h"
#include "formats/flx_format.h"
#include "formats/game_files.h"
#include "formats/packed_sound_writer.h"
#include "formats/pak_format.h"
#include "formats/picture_format.h"
#include "formats/text_scramble.h"
#include "frontend/talk_text.h"
#include "platform/host/common/codepage.h"
#include "script/action_commands.h"
#include "session/language.h"
#include "stream_frames.h"
#include "subtitle_text.h"
#include "synth.h"
#include "voice.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "rvdemogen: %s\n", message.c_str());
  std::exit(1);
}

Bytes ReadSource(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("cannot read " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) Fail("cannot write " + path.string());
}

// A text source without its comments ('#' to the end of the line) and blank lines.
Bytes StripComments(const Bytes& source) {
  std::string text(source.begin(), source.end()), out, line;
  std::istringstream lines(text);
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) out += line + "\r\n";
  }
  return Bytes(out.begin(), out.end());
}

Bytes Scrambled(Bytes text) {
  ScrambleBytes(text.data(), text.size());
  return text;
}

Bytes Packed(const Canvas& c) {
  return WritePackedPicture8(*c.ToPicture8());
}
Bytes Plain16(const Canvas& c) {
  return WritePicture16(*c.ToPicture16());
}

// The eight directions the hero faces, clockwise from the viewer: front, front-left, left,
// back-left, back, back-right, right, front-right; as a direction class and a mirror flag.
struct Direction {
  int cls;
  bool mirrored;
};
constexpr Direction kRing[8] = {{0, false}, {3, false}, {1, false}, {4, true},
                                {2, false}, {4, false}, {1, true},  {3, true}};

// The rotation pictures 01 .. 16 are one turn from the back over the left to the front, four
// pictures per 45 degrees (each direction shown twice, the later half the next direction);
// picture 17 is the front.
Direction RotationDirection(int number) {
  if (number < 1 || number > 16) return kRing[0];
  int g = (number - 1) / 4, k = (number - 1) % 4;
  return kRing[4 - g - k / 2];
}

Canvas HeroFacing(Direction d, float phase = -1) {
  Canvas c = PaintHero(d.cls, phase);
  return d.mirrored ? c.Mirrored() : c;
}
Canvas ShadowFacing(Direction d, float phase = -1) {
  Canvas c = PaintHeroShadow(d.cls, phase);
  return d.mirrored ? c.Mirrored() : c;
}

// A walking turn's picture is wider (and taller) than the hero by its displacement: the point
// where his feet stand when the turn starts is its anchor, and picture i of n shows him moved
// (i + 1) / n of the way from there, so the last one stands where the stepping puts him.
struct DriftBox {
  int width, height, footX, footY;
};
DriftBox DriftBoxOf(int frame) {
  int dx = kTurnDisplacement[frame][0], dy = kTurnDisplacement[frame][1];
  return {kHeroWidth + std::abs(dx), kHeroHeight + std::abs(dy), kHeroFootX + std::max(0, -dx),
          kHeroFootY + std::max(0, -dy)};
}
Canvas DriftingFacing(Direction d, int frame, int index, int count) {
  DriftBox b = DriftBoxOf(frame);
  Canvas out(b.width, b.height);
  float t = float(index + 1) / float(count);
  int feetX = int(std::lround(b.footX + kTurnDisplacement[frame][0] * t));
  int feetY = int(std::lround(b.footY + kTurnDisplacement[frame][1] * t));
  int ownFeetX = d.mirrored ? kHeroWidth - kHeroFootX : kHeroFootX;
  out.Draw(HeroFacing(d), feetX - ownFeetX, feetY - kHeroFootY);
  return out;
}

// The walking turn frame a set of turn pictures serves, or -1 (see docs/data.md).
int WalkingTurnFrame(const std::string& stem) {
  if (stem == "PROPRO") return 8;
  if (stem == "OBPLFB") return 9;
  if (stem == "OBPLBF") return 10;
  if (stem.rfind("OBPL_", 0) == 0) return (9 - std::stoi(stem.substr(5))) % 8;
  return -1;
}

// An anchor file: per frame the feet point, its mirrored x and its y.
Bytes Anchors(const std::string& stem, int count) {
  Bytes out;
  auto put = [&](int v) {
    out.push_back(uint8_t(v & 255));
    out.push_back(uint8_t((v >> 8) & 255));
  };
  int frame = WalkingTurnFrame(stem);
  DriftBox b =
      frame >= 0 ? DriftBoxOf(frame) : DriftBox{kHeroWidth, kHeroHeight, kHeroFootX, kHeroFootY};
  for (int i = 0; i < count; ++i) {
    put(b.footX);
    put(b.width - b.footX);
    put(b.footY);
  }
  return out;
}

// The oval window's clearing counts: 80 little-endian 16-bit numbers.
Bytes OvalTable(int width) {
  Bytes out;
  for (uint16_t n : OvalClearCounts(width)) {
    out.push_back(uint8_t(n & 255));
    out.push_back(uint8_t(n >> 8));
  }
  return out;
}

// The oval window's border: a packed 8-bit ring whose colour k is blue k, the blend level.
Bytes OvalBorder(int width) {
  int w = 0, h = 0;
  std::vector<uint8_t> levels = OvalRingLevels(width, w, h);
  Picture8Ptr p = NewPicture8(uint16_t(w), uint16_t(h));
  for (int k = 0; k < 32; ++k) p->colours[k] = uint16_t(k);
  for (size_t i = 0; i < levels.size(); ++i) p->Pixels()[i] = uint8_t(levels[i] * 2);
  return WritePackedPicture8(*p);
}

// A standing picture, placed so that the engine's fixed anchor falls on the feet.
Canvas StandingPicture(int cls, bool coat) {
  const int(&anchors)[5][2] = coat ? kHeroStandingAnchors : kHeroStandingAnchorsW;
  int x = anchors[cls][0], y = anchors[cls][1];
  Canvas out(x + kHeroWidth - kHeroFootX, y + kHeroHeight - kHeroFootY);
  out.Draw(PaintHero(cls, -1, coat), x - kHeroFootX, y - kHeroFootY);
  return out;
}

// The second outfit: the same walks and turns without the coat.
Bytes SecondOutfitFile(const std::string& stem) {
  for (int cls = 0; cls < 5; ++cls) {
    std::string name = kHeroClassesW[cls];
    if (stem.rfind(name, 0) == 0 && std::isdigit(static_cast<unsigned char>(stem[name.size()]))) {
      float phase = (std::stoi(stem.substr(name.size())) - 1) / float(kHeroFrames);
      return Packed(PaintHero(cls, phase, false));
    }
    if (stem == kHeroStandingW[cls]) return Packed(StandingPicture(cls, false));
  }
  Direction d = RotationDirection(std::stoi(stem.substr(4)));  // ROTWnn
  Canvas c = PaintHero(d.cls, -1, false);
  return Packed(d.mirrored ? c.Mirrored() : c);
}

// The pictures of the hero's files by their names (see docs/data.md for the mapping).
Bytes HeroFile(const std::string& stem) {
  auto number = [&](size_t from) { return std::stoi(stem.substr(from)); };
  for (int cls = 0; cls < 5; ++cls) {
    std::string name = kHeroClasses[cls];
    if (stem.rfind(name, 0) == 0 && std::isdigit(static_cast<unsigned char>(stem[name.size()])))
      return Packed(PaintHero(cls, (number(name.size()) - 1) / float(kHeroFrames)));
    if (stem == kHeroStanding[cls]) return Packed(StandingPicture(cls, true));
    std::string shadow = kHeroShadowSets[cls];
    if (stem.rfind(shadow, 0) == 0)
      return Packed(PaintHeroShadow(cls, (number(shadow.size()) - 1) / float(kHeroFrames)));
  }
  // Turns: a profile turn goes left, through the front, to right; back-front and front-back go
  // round through the left side.
  static const std::map<std::string, std::vector<int>> kTurns = {
      {"PROPRO", {2, 1, 1, 0, 0, 7, 7, 6}},
      {"OBPLBF", {4, 3, 3, 2, 2, 1, 1, 0}},
      {"OBPLFB", {0, 1, 1, 2, 2, 3, 3, 4}}};
  for (const auto& [turn, ring] : kTurns)
    if (stem.rfind(turn, 0) == 0) {
      int i = number(turn.size()) - 1;
      return Packed(DriftingFacing(kRing[ring[i]], WalkingTurnFrame(turn), i, kHeroTurnFrames));
    }
  if (stem.rfind("OBPL", 0) == 0) {  // group g turns from ring direction g to g + 1
    int n = number(4) - 1, g = n / kHeroSwingFrames, k = n % kHeroSwingFrames;
    return Packed(DriftingFacing(kRing[(g + k / 2) % 8], (9 - g) % 8, k, kHeroSwingFrames));
  }
  if (stem.rfind("ROTP", 0) == 0) return Packed(HeroFacing(RotationDirection(number(4))));
  if (stem.rfind("SHROT", 0) == 0) return Packed(ShadowFacing(RotationDirection(number(5))));
  Fail("no picture for " + stem);
}

// Face pictures: prefix + "F", "E1".."E3", "M1".."M5".
Bytes FaceFile(const GlobalFaceSet& face, const std::string& stem) {
  bool coat = &face == &kGlobalFaces[0];
  std::string part = stem.substr(std::string(face.prefix).size());
  Pt eyes{float(face.eyesX), float(face.eyesY)}, mouth{float(face.mouthX), float(face.mouthY)};
  if (part == "F") return Packed(PaintFace(coat, eyes, mouth));
  if (part[0] == 'E') return Packed(PaintEyes(face.eyesX, face.eyesY, part[1] - '1'));
  return Packed(PaintMouth(face.mouthX, face.mouthY, part[1] - '1'));
}

// An icon's family and number: "CD06" is CD 6, "STRZA_1" is STRZA 1, "WSK_PLUS" has no number.
void SplitName(const std::string& stem, std::string& family, int& number) {
  size_t end = stem.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(stem[end - 1]))) --end;
  number = end < stem.size() ? std::stoi(stem.substr(end)) : 0;
  family = stem.substr(0, end);
  if (family.size() > 1 && family.back() == '_') family.pop_back();
}

Canvas Logo(int variant) {
  Canvas c(640, 480);
  c.FillRect(0, 0, 640, 480,
             [](float, float y) { return Mix(Hex(0x101820), Hex(0x050608), y / 480); });
  float r = 90 + variant * 10;
  c.FillEllipse(320, 220, r + 6, r + 6, Flat(Hex(0x6a5020)));
  c.FillEllipse(320, 220, r, r,
                [](float, float y) { return Mix(Hex(0x3a2418), Hex(0x1a100a), y / 480); });
  for (int k = 0; k < 3; ++k)
    c.FillRect(250, 320 + k * 30 + 60, 390, 332 + k * 30 + 60, Flat(Hex(0xc8a050)));
  c.Glow(320, 220, r * 1.6f, Hex(0xffc060), 0.25f);
  return c;
}

// A lettered picture: the canvas with a text of the game's large font drawn over it.
Bytes Lettered(const Canvas& c, int x, int y, uint16_t fill, const char* text, int font) {
  Picture16Ptr p = c.ToPicture16();
  DrawString(x, y, 0x0841, fill, font, text, AreaOf(p.get()));
  return WritePicture16(*p);
}

// The About page's title: a brass plate with the game's name.
Bytes AboutTitle() {
  Canvas c(300, 64);
  c.FillRect(0, 0, 300, 64,
             [](float, float y) { return Mix(Hex(0x8a6a30), Hex(0x3a2810), y / 64); });
  c.FillRect(4, 4, 296, 60,
             [](float, float y) { return Mix(Hex(0x2a1c10), Hex(0x120c08), y / 64); });
  c.Glow(150, 32, 140, Hex(0xffc060), 0.2f);
  const char* name = "ROOK VANTELL";
  return Lettered(c, (300 - StringWidth(kLargeFont, name)) / 2, 20, 0xFE60, name, kLargeFont);
}

// The copyright line under it.
Bytes AboutCopyright() {
  const char* line = "COPYRIGHT 2026 VELMORA DEMO";
  Picture16Ptr p = NewPicture16(340, 22);
  DrawString((340 - StringWidth(kSmallFont, line)) / 2, 4, 0x0841, 0xC618, kSmallFont, line,
             AreaOf(p.get()));
  return WritePicture16(*p);
}

Canvas Car() {
  Canvas c(200, 64);
  c.FillPolygon({{10, 40}, {40, 34}, {64, 10}, {130, 10}, {158, 34}, {196, 40}, {196, 54}, {4, 54}},
                [](float, float y) { return Mix(Hex(0x3a4a5a), Hex(0x101418), y / 64); });
  c.FillPolygon({{70, 14}, {126, 14}, {146, 32}, {52, 32}}, Flat(Hex(0x8a9ab0)), 0.8f);
  for (float x : {46.0f, 154.0f}) c.FillEllipse(x, 54, 12, 10, Flat(Hex(0x0a0a0a)));
  c.FillEllipse(192, 44, 4, 3, Flat(Hex(0xffe8a0)));
  return c;
}

// The menu's animation: a neon sign across the street that flickers and comes back.
Bytes MenuAnimation() {
  const int width = 160, height = 60, frames = 12;
  std::vector<std::vector<uint16_t>> pictures;
  for (int f = 0; f < frames; ++f) {
    float level = (f == 3 || f == 5) ? 0.15f : (f == 4 ? 0.5f : 1.0f);
    Canvas c(width, height);
    c.FillRect(0, 0, width, height, Flat(Hex(0x0a0e18)));
    Rgb neon = Scale(Hex(0xff4050), level), tube = Mix(Hex(0x401018), Hex(0xffd0d0), level);
    c.FillRect(20, 20, 140, 40, Flat(Scale(neon, 0.25f)));
    c.Glow(80, 30, 70, neon, 0.6f);
    for (int k = 0; k < 5; ++k) c.FillRect(28 + k * 22, 24, 44 + k * 22, 36, Flat(tube));
    pictures.push_back(c.Colours565());
  }
  IndexedPictures indexed = QuantisePictures(pictures, 256);
  uint16_t palette[256] = {};
  std::copy(indexed.palette.begin(), indexed.palette.end(), palette);
  return WriteFlx(width, height, palette, indexed.pictures, true);
}

// The street's neon sign as a stream of mode byte 0: its frames quantised to one table.
Bytes NeonStream() {
  std::vector<std::vector<uint16_t>> pictures;
  for (int f = 0; f < kNeonFrames; ++f) pictures.push_back(PaintNeon(f).Colours565());
  return WriteDeltaStream(kNeonWidth, kNeonHeight, 0, QuantiseStreamFrames(pictures));
}

// The neon's work buffer in units of 200 bytes: its largest frame, the whole board.
int NeonWorkUnits() {
  return int((sizeof(Picture16) + size_t{kNeonWidth} * kNeonHeight * 2 + 199) / 200);
}

Bytes IconFile(const std::string& stem) {
  static const std::map<std::string, std::pair<int, int>> kSizes = {
      {"BELKA", {792, 48}},   {"RAMKA", {48, 40}}, {"RAMA", {216, 12}}, {"SUWAK", {14, 29}},
      {"POCISK", {140, 140}}, {"STRZA", {36, 23}}, {"REKA", {36, 23}},  {"PIESC", {36, 23}},
      {"SPLUWA", {36, 23}},   {"KOLT", {48, 32}},  {"CIEN", {60, 16}},  {"LADEN", {210, 60}}};
  if (stem == "ROOK2") return Plain16(PaintMenuBackground());
  if (stem == "ROKBM") return AboutTitle();
  if (stem == "COPBM") return AboutCopyright();
  if (stem == "CIEN1") return Plain16(PaintGeneralShadow());
  if (stem == "_SAMOCH1") return Plain16(Car());
  if (stem == "INV_C" || stem == "INV_M") return Plain16(PaintToolScreen(stem == "INV_C"));
  for (const char* kind : {"A_UP", "A_DN", "OPT"})
    if (stem.rfind(kind, 0) == 0 && stem.size() == std::strlen(kind) + 3)
      return Plain16(PaintToolButton(kind, stem[std::strlen(kind)] == '2'));
  if (stem.rfind("LOGO", 0) == 0) {
    // The publisher first, then its demo studio, then the game.
    const char* name = stem == "LOGOP1" ? "VELMORA"
                       : stem == "LOGO" ? "VELMORA DEMO STUDIO"
                                        : "ROOK VANTELL";
    return Lettered(Logo(int(stem.size())), (640 - StringWidth(kLargeFont, name)) / 2, 200, 0xFE60,
                    name, kLargeFont);
  }
  std::string family;
  int number;
  SplitName(stem, family, number);
  auto size = kSizes.find(family);
  int w = size == kSizes.end() ? 32 : size->second.first;
  int h = size == kSizes.end() ? 32 : size->second.second;
  if (family == "LUPA" && stem.find('_') != std::string::npos) w = 36, h = 23;
  // The look cursor's frames are a lens with an empty glass; "MASKA" is that glass.
  if (stem.rfind("LUPA0", 0) == 0) family = "LENS";
  if (family == "MASKA") family = "GLASS";
  if (stem == "WSK" || stem == "WSK_PLUS" || stem == "WSK_MIN") number = 4;  // upright
  return Plain16(PaintIcon(family, number, w, h));
}

Bytes SessionFile(const fs::path& text, const GameFile& f) {
  std::string stem = f.name.substr(0, f.name.find('.'));
  switch (f.form) {
    case FileForm::PlainText:
      return StripComments(ReadSource(text / f.name));
    case FileForm::ScrambledText:
      return Scrambled(ReadSource(text / f.name));
    case FileForm::Samples:
      return EncodePlainSample(f.name == "SFX.S16" ? ClockTick() : Murmur(), kNoLoop);
    case FileForm::OvalTable:
      return OvalTable(std::stoi(stem.substr(2)));
    case FileForm::OvalBorder:
      return OvalBorder(std::stoi(stem.substr(2)));
    case FileForm::Anchors:
      return Anchors(stem, f.count);
    case FileForm::Picture16:
      return IconFile(stem);
    case FileForm::Picture8:
    case FileForm::Packed8:
      for (const GlobalFaceSet& face : kGlobalFaces)
        if (stem.rfind(face.prefix, 0) == 0) return FaceFile(face, stem);
      return HeroFile(stem);
    case FileForm::Music:
    case FileForm::Animation:
      break;
  }
  Fail("no maker for " + f.name);
}

void WritePakFile(const fs::path& path, const std::vector<PakItem>& items) {
  Bytes bytes;
  std::string error;
  if (!WritePak(items, bytes, error)) Fail(path.string() + ": " + error);
  WriteFile(path, bytes);
}

fs::path GamePath(const fs::path& game, const std::string& gamePath) {
  std::string p = gamePath;
  for (char& ch : p)
    if (ch == '\\') ch = '/';
  return game / p;
}

// The persons' face sets: their places in the face, as the hero's sets have theirs; a set's
// pictures are its prefix and "F", "E1".."E3", "M1".."M5".
constexpr int kPersonEyesX = 38, kPersonEyesY = 52, kPersonMouthX = 40, kPersonMouthY = 82;

std::vector<PakItem> PersonFaceFiles(const std::string& prefix, const FaceLook& look) {
  Pt eyes{kPersonEyesX, kPersonEyesY}, mouth{kPersonMouthX, kPersonMouthY};
  std::vector<PakItem> items = {{prefix + "F.PBM", Packed(PaintPersonFace(look, eyes, mouth))}};
  for (int n = 1; n <= 3; ++n)
    items.push_back({prefix + "E" + std::to_string(n) + ".PBM",
                     Packed(PaintPersonEyes(look, kPersonEyesX, kPersonEyesY, n - 1))});
  for (int n = 1; n <= 5; ++n)
    items.push_back({prefix + "M" + std::to_string(n) + ".PBM",
                     Packed(PaintPersonMouth(look, kPersonMouthX, kPersonMouthY, n - 1))});
  return items;
}

// A person's walking frames: the five painted directions, twelve frames a stride each, named
// prefix, the direction, "_" and the frame ("KLI0_01.PBM"), as the scene's .PCS lists them.
void AddPersonWalks(std::vector<PakItem>& items, const std::string& prefix,
                    const PersonLook& look) {
  const std::pair<int, int> sequences[] = {{0, 0}, {1, 3}, {2, 1}, {4, 2}, {5, 4}};
  for (const auto& [ring, cls] : sequences)
    for (int f = 0; f < 12; ++f) {
      char name[24];
      std::snprintf(name, sizeof name, "%s%d_%02d.PBM", prefix.c_str(), ring, f + 1);
      items.push_back({name, Packed(PaintPerson(look, cls, f / 12.0f))});
    }
}

std::string Trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The narrowest of the widths in which the whole line fits within five talk lines.
int TalkWidth(const std::string& text) {
  for (int width : {300, 360, 420, 480, 600}) {
    if (FitsTalkLines(text.c_str(), width)) return width;
  }
  Fail("the line does not fit five talk lines: " + text);
}

// The scene's dialogue file in the language (E, D or P) from the three-language source: each
// text in the fonts' code page, its blanks as underscores, its width measured.
// The demo's own voice for a line by its speech member's speaker: the client (KL), the hero
// (RV), the radio's announcer (RD) or the passer-by in the street (MN).
float VoicePitch(const std::string& speech) {
  if (speech.rfind("KL", 0) == 0) return 150;
  if (speech.rfind("MN", 0) == 0) return 90;
  if (speech.rfind("RD", 0) == 0) return 125;
  return 105;
}

Bytes DialogueFile(const fs::path& source, char language, std::vector<PakItem>& speech) {
  Bytes bytes = ReadSource(source);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  int column = language == 'D' ? 1 : language == 'P' ? 2 : 0;
  std::string out, groupLines, line;
  std::string groupId;
  int groupCount = 0;
  bool inGroup = false;
  while (std::getline(in, line)) {
    std::string head = Trimmed(line.substr(0, line.find(" / ")));
    if (head.empty() || head[0] == '/') continue;
    if (head.rfind("GROUP ", 0) == 0) {
      inGroup = true;
      groupId = Trimmed(head.substr(6));
      groupLines.clear();
      groupCount = 0;
      continue;
    }
    if (head == "END") {
      out += "Q " + groupId + " " + std::to_string(groupCount) + "\n" + groupLines;
      inGroup = false;
      continue;
    }
    std::vector<std::string> fields;
    std::istringstream parts(head);
    for (std::string field; std::getline(parts, field, '|');) fields.push_back(Trimmed(field));
    if (fields.size() != 4) Fail(source.string() + ": a line needs an id, a speech and 3 texts");
    std::istringstream idAndSpeech(fields[0]);
    std::string id, member;
    idAndSpeech >> id >> member;
    host::CodePage page = language == 'P' ? host::CodePage::Mazovia : host::CodePage::Cp437;
    std::string text = host::FromUtf8(page, fields[1 + column]);
    speech.push_back(
        {member, EncodeGsm16(SpeakLine(text, fields[1 + column], language, VoicePitch(member),
                                       uint32_t(std::stoi(id) * 7 + 1)),
                             kNoLoop)});
    if (text.find('_') != std::string::npos) Fail("an underscore in " + text);
    std::string word = text;
    for (char& ch : word)
      if (ch == ' ') ch = '_';
    std::string record = word + " " + std::to_string(TalkWidth(text)) + " " + member + "\n";
    if (inGroup) {
      groupLines += "  " + record;
      ++groupCount;
    } else {
      out += id + " " + record;
    }
  }
  return Bytes(out.begin(), out.end());
}

// A source of an episode's scene: its own file when the text folder has one, else the shared
// one with the scene's number put in.
Bytes EpisodeSource(const fs::path& text, const std::string& base, const std::string& ext) {
  if (fs::exists(text / (base + ext))) return ReadSource(text / (base + ext));
  Bytes shared = ReadSource(text / ("EPISODE" + ext));
  std::string source(shared.begin(), shared.end()), number = base.substr(2);
  for (size_t at = source.find("@N@"); at != std::string::npos; at = source.find("@N@", at))
    source.replace(at, 3, number);
  return Bytes(source.begin(), source.end());
}

// A painted picture with centred lines of the game's own fonts on it, in the build's language
// (given in UTF-8): a large line at largeY (none when empty) and a small one at smallY.
Bytes PictureWithNotice(const Canvas& canvas, char language, std::string large, int largeY,
                        std::string small, int smallY) {
  host::CodePage page = language == 'P' ? host::CodePage::Mazovia : host::CodePage::Cp437;
  Picture16Ptr p = canvas.ToPicture16();
  if (!large.empty()) {
    large = host::FromUtf8(page, large);
    DrawString((640 - StringWidth(kLargeFont, large.c_str())) / 2, largeY, 0x0841, 0xFE60,
               kLargeFont, large.c_str(), AreaOf(p.get()));
  }
  small = host::FromUtf8(page, small);
  DrawString((640 - StringWidth(kSmallFont, small.c_str())) / 2, smallY, 0x0841, 0xE71C, kSmallFont,
             small.c_str(), AreaOf(p.get()));
  return WritePicture16(*p);
}

// An episode's picture with its notice: the episode is not part of the demo, and any key leads
// back.
Bytes EpisodePicture(int episode, char language) {
  std::string n = std::to_string(episode);
  std::string notice = language == 'D'   ? "Episode " + n + " ist nicht Teil der Demo"
                       : language == 'P' ? "Odcinek " + n + " nie jest częścią dema"
                                         : "Episode " + n + " is not part of the demo";
  std::string key = language == 'D'   ? "Eine beliebige Taste drücken"
                    : language == 'P' ? "Naciśnij dowolny klawisz"
                                      : "Press any key";
  return PictureWithNotice(PaintEpisodeScene(episode), language, notice, 200, key, 236);
}

// The farewell: the city at dawn, and the line that tells how to leave at once (its script
// pauses for Enter).
Bytes FarewellPicture(char language) {
  std::string enter = language == 'D'   ? "Eingabetaste drücken"
                      : language == 'P' ? "Naciśnij Enter"
                                        : "Press Enter";
  return PictureWithNotice(PaintFarewell(), language, "", 0, enter, 448);
}

// The four episodes' opening scenes the game-over menu leads to.
void WriteEpisodeScenes(const fs::path& text, const fs::path& game, char language) {
  const int numbers[] = {1, 32, 75, 100};
  for (int episode = 1; episode <= 4; ++episode) {
    std::string base = Numbered("SC", numbers[episode - 1], 3, "");
    std::vector<PakItem> items = {
        {base + ".CCG", Scrambled(StripComments(EpisodeSource(text, base, ".CCG")))},
        {base + ".ACE", Scrambled(StripComments(EpisodeSource(text, base, ".ACE")))},
        {base + ".MCC", Scrambled(EpisodeSource(text, base, ".MCC"))},
        {"TLO" + base.substr(2) + ".BM", EpisodePicture(episode, language)}};
    if (episode == 3) items.push_back({"LATARKA.BM", Plain16(PaintLantern())});
    WritePakFile(GamePath(game, ActionArchiveOf(base + ".CCG")), items);
  }
}

// The variant of the start scene whose INIT asks for the end of the game at once.
Bytes EndingAtOnce(Bytes macros) {
  std::string source(macros.begin(), macros.end());
  size_t init = source.find("[INIT]\n");
  if (init == std::string::npos) Fail("SC034.MCC has no INIT");
  source.insert(init + 7, std::string("  RUNAVX ") + kOutroMovie + " OUTRO.DLG\n");
  return Bytes(source.begin(), source.end());
}

void WriteScenes(const fs::path& text, const fs::path& game, char language, bool endAtOnce) {
  Office office = PaintOffice();
  std::vector<PakItem> speech;
  Bytes dialogue = DialogueFile(text / "SC034.DCN", language, speech);
  auto scene = [&](const std::string& base) {
    return Scrambled(StripComments(ReadSource(text / base)));
  };
  std::vector<PakItem> officeItems = {
      {"SC034.CCG", scene("SC034.CCG")},
      {"SC034.ACE", scene("SC034.ACE")},
      {"SC034.SSD", scene("SC034.SSD")},
      {"SC034.ACI", scene("SC034.ACI")},
      {"SC034.FCC", scene("SC034.FCC")},
      {"SC034.DCN", Scrambled(dialogue)},
      // Macro sources carry the language's own comments and are stored as written.
      {"SC034.MCC", Scrambled(endAtOnce ? EndingAtOnce(ReadSource(text / "SC034.MCC"))
                                        : ReadSource(text / "SC034.MCC"))},
      {"TLO034.BM", Plain16(office.background)},
      {"BIURKO.BM", Plain16(office.desk.picture)},
      {"LAMPA.BM", Plain16(office.lamp.picture)},
      {"SZAFKA.BM", Plain16(office.cabinet.picture)},
      {"ZEGAR.BM", Plain16(PaintClock(0))},
      {"ODLAMPA.BM", Plain16(PaintLampReflection())},
      {"SZYBA.BM", Plain16(PaintGlass())},
      {"ZAPALKI.BM", Plain16(office.matches.picture)},
      {"SZUFLADA.BM", Plain16(office.drawer.picture)},
      {"KRZESLO.BM", Plain16(office.chair.picture)},
      {"DYWAN.BM", Plain16(office.rug.picture)},
      {"SC034.ICS", scene("SC034.ICS")},
      {"PAPIER.BM", Plain16(office.paper.picture)},
      {"BIBULA.BM", Plain16(office.blotter.picture)},
      {"WENT.BM", Plain16(PaintFan(0))},
      {"SPINKA.BM", Plain16(PaintTool("SPINKA"))},
      {"WIZYTOWKA.BM", Plain16(PaintTool("WIZYTOWKA"))},
      {"WYTRYCH.BM", Plain16(PaintTool("WYTRYCH"))},
      {"ZDJECIE.BM", Plain16(PaintTool("ZDJECIE"))},
      {"KOSZ.BM", Plain16(office.basket.picture)},
      {"KAPELUSZ.PBM", Packed(office.hat.picture)},  // 8-bit: the lamp brightens its palette
      {"KROK1.PSD", EncodeAdpcmMono(Footstep(0), kNoLoop)},
      {"KROK2.PSD", EncodeAdpcmMono(Footstep(1), kNoLoop)},
      {"ZEGAR.PSD", EncodeAdpcmMono(ClockTick(), kNoLoop)},
      {"DRZWI.PSD", EncodeAdpcmMono(DoorCreak(), kNoLoop)},
      {"TELEFON.PSD", EncodeAdpcmMono(TelephoneRing(), kNoLoop)},
      {"DESZCZ.PSD", EncodeAdpcmMono(Rain(), 0)},
      {"RADIO.PSD", EncodeAdpcmMono(RadioClick(), kNoLoop)},
      {"KARTKA.PSD", EncodeAdpcmMono(PaperRustle(), kNoLoop)}};
  std::vector<PakItem> faces = PersonFaceFiles("KLIENT", kClientFace);
  officeItems.insert(officeItems.end(), faces.begin(), faces.end());
  officeItems.insert(officeItems.end(), speech.begin(), speech.end());
  for (int quarter = 1; quarter < kClockFrames; ++quarter)
    officeItems.push_back({Numbered("ZEGAR", quarter, 1, ".BM"), Plain16(PaintClock(quarter))});
  for (int frame = 1; frame < kFanFrames; ++frame)
    officeItems.push_back({Numbered("WENT", frame, 1, ".BM"), Plain16(PaintFan(frame))});
  officeItems.push_back({"SC034.PCS", scene("SC034.PCS")});
  AddPersonWalks(officeItems, "KLI", kClientLook);
  // The office's films: the photograph, and the client's cigarette on its base.
  officeItems.push_back({"SC034.FCM", scene("SC034.FCM")});
  std::vector<Canvas> photo = PaintPhotoFilm();
  for (size_t k = 0; k < photo.size(); ++k)
    officeItems.push_back({Numbered("PHOTO", int(k + 1), 2, ".PBM"), Packed(photo[k])});
  officeItems.push_back({"SMOKE.PBM", Packed(PaintSmokeBase())});
  std::vector<PlacedFrame> smoke = PaintSmokeFrames();
  for (size_t k = 0; k < smoke.size(); ++k)
    officeItems.push_back({Numbered("SMOKE", int(k + 1), 1, ".PBM"), Packed(smoke[k].picture)});
  WritePakFile(GamePath(game, ActionArchiveOf(kFirstScene)), officeItems);
  // The office's data archive: the pictures of its insertions (SC034.ICS), the client waving
  // (the hand up, out, in) and sitting down (lowered by 0 to 60 pixels in six steps).
  std::vector<PakItem> officeData;
  for (int stage = 0; stage < 3; ++stage)
    officeData.push_back({Numbered("KLMACHA", stage, 1, ".PBM"), Packed(PaintClientWaving(stage))});
  for (int step = 0; step <= 6; ++step)
    officeData.push_back(
        {Numbered("KLSIAD", step, 1, ".PBM"), Packed(PaintClientSitting(step * 10))});
  WritePakFile(GamePath(game, std::string(kDataFolder) + "SC034.PH2"), officeData);
  // The street: its scene files, its painted background and its sounds.
  // The neon sign's stream, and its anima with the work buffer its frames need.
  Bytes neon = NeonStream();
  Bytes aci = ReadSource(text / "SC035.ACI");
  std::string animas(aci.begin(), aci.end());
  size_t units = animas.find("NEON_UNITS");
  if (units == std::string::npos) Fail("SC035.ACI has no NEON_UNITS");
  animas.replace(units, 10, std::to_string(NeonWorkUnits()));
  std::vector<PakItem> streetSpeech;
  Bytes streetDialogue = DialogueFile(text / "SC035.DCN", language, streetSpeech);
  std::vector<PakItem> streetItems = {
      {"SC035.CCG", scene("SC035.CCG")},
      {"SC035.DCN", Scrambled(streetDialogue)},
      {"SC035.ACI", Scrambled(StripComments(Bytes(animas.begin(), animas.end())))},
      {"NEON.FLX", neon},
      {"SC035.ACE", scene("SC035.ACE")},
      {"SC035.SSD", scene("SC035.SSD")},
      {"SC035.MCC", Scrambled(ReadSource(text / "SC035.MCC"))},
      {"TLO035.BM", Plain16(PaintStreet())},
      {"AUTO.BM", Plain16(PaintPassingCar())},
      {"OTWARTE.BM", Plain16(PaintOpenShopDoor())},
      {"KOLT.BM", Plain16(PaintTool("KOLT"))},
      {"PUSZKA.BM", Plain16(PaintTinCan())},
      {"STRZAL.PSD", EncodeAdpcmMono(Gunshot(), kNoLoop)},
      {"MAPA.BM", Plain16(PaintTool("MAPA"))},
      {"ROZKLAD.BM", Plain16(PaintTool("ROZKLAD"))},
      {"KLUCZYK.BM", Plain16(PaintTool("KLUCZYK"))},
      {"DRZWI.PSD", EncodeAdpcmMono(DoorCreak(), kNoLoop)},
      {"KROK1.PSD", EncodeAdpcmMono(Footstep(0), kNoLoop)},
      {"KROK2.PSD", EncodeAdpcmMono(Footstep(1), kNoLoop)},
      {"DESZCZ.PSD", EncodeAdpcmMono(Rain(), 0)},
      {"ISKRY.PSD", EncodeAdpcmMono(SparkCrackle(), kNoLoop)},
      {"SC035.FCM", scene("SC035.FCM")},
      {"ALARM.BM", Plain16(PaintAlarmLight(true))},
      {"ALARM1.BM", Plain16(PaintAlarmLight(false))},
      {"KLUCZ.BM", Plain16(PaintTool("KLUCZ"))},
      {"BZYK.PSD", EncodeAdpcmMono(NeonBuzz(), kNoLoop)},
      {"SC035.PCS", scene("SC035.PCS")},
      {"SC035.FCC", scene("SC035.FCC")}};
  streetItems.insert(streetItems.end(), streetSpeech.begin(), streetSpeech.end());
  // The passer-by in the checked cap: his walks and his face.
  AddPersonWalks(streetItems, "MON", kPasserbyLook);
  std::vector<PakItem> passerbyFace = PersonFaceFiles("MONTER", kPasserbyFace);
  streetItems.insert(streetItems.end(), passerbyFace.begin(), passerbyFace.end());
  // The fuse box by a match's light: its two labels, the lower one the neon's and the alarm's.
  std::vector<Canvas> labels = PaintFuseLabelsFilm({language == 'D'   ? "TREPPE"
                                                    : language == 'P' ? "KLATKA"
                                                                      : "STAIRS",
                                                    "NEON + ALARM"});
  for (size_t k = 0; k < labels.size(); ++k)
    streetItems.push_back({Numbered("LABEL", int(k + 1), 1, ".PBM"), Packed(labels[k])});
  std::vector<Canvas> sparks = PaintSparksFilm();
  for (size_t k = 0; k < sparks.size(); ++k)
    streetItems.push_back({Numbered("SPARK", int(k + 1), 1, ".PBM"), Packed(sparks[k])});
  WritePakFile(GamePath(game, ActionArchiveOf("SC035.CCG")), streetItems);
  WritePakFile(GamePath(game, ActionArchiveOf(kFarewellScene)),
               {{"SC008B.CCG", scene("SC008B.CCG")},
                {"SC008B.MCC", Scrambled(ReadSource(text / "SC008B.MCC"))},
                {"DAWN.BM", FarewellPicture(language)}});
  WriteEpisodeScenes(text, game, language);
}

// --- Movies ------------------------------------------------------------------------------------

// A movie's subtitles from their source: per line LANGUAGE SEGMENT FIRST LAST Y TEXT, the
// lines of the build's language, each centred across the frame.
Bytes SubtitleFile(const fs::path& source, char language, int mode) {
  Bytes bytes = ReadSource(source);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<DlgRecordIn> records;
  host::CodePage page = language == 'P' ? host::CodePage::Mazovia : host::CodePage::Cp437;
  for (std::string line; std::getline(in, line);) {
    line = Trimmed(line.substr(0, line.find('#')));
    std::istringstream words(line);
    std::string lang, text;
    int segment = 0, first = 0, last = 0, y = 0;
    if (!(words >> lang) || lang[0] != language) continue;
    if (!(words >> segment >> first >> last >> y) || !std::getline(words >> std::ws, text))
      Fail(source.string() + ": LANGUAGE SEGMENT FIRST LAST Y TEXT expected");
    DlgRecordIn r = SubtitleRecord(host::FromUtf8(page, text), segment, first, last, 0, y);
    r.place.x = uint16_t((kAvxWidth - r.place.width) / 2);
    if (r.place.width > kAvxWidth || y + r.place.height > kAvxHeight)
      Fail(source.string() + ": a subtitle outside the frame: " + text);
    records.push_back(std::move(r));
  }
  if (records.empty()) Fail(source.string() + ": no subtitle in this language");
  return WriteDlg(records, mode);
}

Bytes MovieFile(const AvxMovieIn& movie) {
  std::string error;
  Bytes bytes = WriteAvx(movie, &error);
  if (bytes.empty()) Fail("a movie: " + error);
  return bytes;
}

// The first frame through its palette: the credits' background before the movie draws into it.
Bytes FirstFrame(const AvxMovieIn& movie) {
  const AvxSegmentIn& s = movie.segments[0];
  Picture16Ptr p = NewPicture16(uint16_t(kAvxWidth), uint16_t(kAvxHeight));
  for (size_t i = 0; i < s.frames[0].size(); ++i) {
    const uint8_t* rgb = &s.palette[size_t(s.frames[0][i]) * 3];
    p->Pixels()[i] = AvxTripleTo565(rgb[0], rgb[1], rgb[2]);
  }
  return WritePicture16(*p);
}

// The credits that come in over the city: a column of lines under the turning reel, in the
// game's fonts with their outlines, 0 around them. An 8-bit picture of the colours it uses.
Bytes CreditsPicture() {
  const std::pair<int, const char*> lines[] = {{kLargeFont, "THE LAMP GOES OUT"},
                                               {kSmallFont, "A ROOK VANTELL CASE"},
                                               {kSmallFont, ""},
                                               {kSmallFont, "PICTURES, MUSIC AND VOICES"},
                                               {kSmallFont, "MADE BY THE GAME'S OWN"},
                                               {kSmallFont, "GENERATOR, FROM ITS SOURCES"},
                                               {kSmallFont, ""},
                                               {kLargeFont, "VELMORA DEMO"},
                                               {kSmallFont, ""},
                                               {kSmallFont, "THANK YOU FOR PLAYING"}};
  Picture16Ptr text = NewPicture16(300, 330);
  int y = 124;
  for (const auto& [font, line] : lines) {
    DrawString(24, y, 0x0841, font == kLargeFont ? 0xFE60 : 0xE71C, font, line, AreaOf(text.get()));
    y += font == kLargeFont ? 26 : 18;
  }
  Picture8Ptr p = NewPicture8(text->width, text->height);
  std::map<uint16_t, uint8_t> byteOf;
  for (size_t i = 0; i < size_t(text->width) * text->height; ++i) {
    uint16_t c = text->Pixels()[i];
    if (c && !byteOf.count(c)) {
      if (byteOf.size() == 127) Fail("the credits have more than 127 colours");
      byteOf[c] = uint8_t((byteOf.size() + 1) * 2);
      p->colours[byteOf[c] / 2] = c;
    }
    p->Pixels()[i] = c ? byteOf[c] : 0;
  }
  return WritePicture8(*p);
}

void WriteMovies(const fs::path& text, const fs::path& game, char language) {
  auto movie = [&](const std::string& name) { return GamePath(game, kMoviesFolder + name); };
  AvxMovieIn chase = PaintChaseMovie();
  WriteFile(movie(MovieFileOf("CUT1.AVX")), MovieFile(chase));
  WriteFile(movie("CUT116.DLG"), SubtitleFile(text / "CUT116.SUB", language, 0));
  AvxMovieIn outro = PaintOutroMovie();
  std::string outroFile = MovieFileOf(kOutroMovie);
  WriteFile(movie(outroFile), MovieFile(outro));
  WriteFile(movie("OUTRO16.DLG"), SubtitleFile(text / "OUTRO16.SUB", language, 2));
  WriteFile(movie(outroFile.substr(0, outroFile.size() - 3) + "BM"), FirstFrame(outro));
  WriteFile(movie(kCreditsPicture), CreditsPicture());
  std::vector<Canvas> reel = PaintFilmReel();
  for (int i = 0; i < 3; ++i) WriteFile(movie(kCreditsCycle[i]), Plain16(reel[size_t(i)]));
}

// The hero's moves: three pictures per pose and outfit, shared by every move of that pose:
// standing (A), bending a little (B) and bending down (C), his upper body lowered over his legs.
// Every move GLOBAL.ICS can be asked for plays some of them; GIVE's moves rustle a card.
std::string MovePicture(int outfit, int pose, char stage) {
  return "MV" + std::to_string(outfit) + std::to_string(pose) + stage + ".PBM";
}

Canvas Bending(int pose, bool coat, int depth) {
  return Lowered(PaintHero(pose, -1, coat), depth);
}

void AddHeroMoves(std::vector<PakItem>& global) {
  for (int outfit = 0; outfit < 2; ++outfit)
    for (int pose = 0; pose < 5; ++pose) {
      global.push_back({MovePicture(outfit, pose, 'A'), Packed(Bending(pose, outfit == 0, 0))});
      global.push_back({MovePicture(outfit, pose, 'B'), Packed(Bending(pose, outfit == 0, 20))});
      global.push_back({MovePicture(outfit, pose, 'C'), Packed(Bending(pose, outfit == 0, 44))});
    }
  global.push_back({"KARTKA.S16", EncodePlainSample(PaperRustle(), kNoLoop)});
  std::string text;
  for (const NamedMove& move : AllHeroMoves()) {
    const std::string& name = move.name;
    int pose = move.pose, outfit = move.armed ? 1 : 0;
    bool low = name.find("PP_") == 0 || name.find("PM_") == 0 || name.find("SC34P") == 0;
    bool give = name.find("_WYC_") != std::string::npos;
    // Each step shows for the hero's step delay; the pictures repeat so a move lasts a moment.
    std::string stages = low    ? "AABBBBCCCCCCCCCCCCBBBBAA"
                         : give ? "AABBBBBBBBBBBBBBBBBBBBAA"
                                : "AABBBBBBBBBBBBAA";
    text += "[" + name + "]\n";
    for (size_t i = 0; i < stages.size(); ++i) {
      if (give && i == 4) text += "EFFECT KARTKA.S16 0 0 40\n";
      // Placed by his feet: 48 from the left as stored, 52 mirrored, 266 from the top.
      text += MovePicture(outfit, pose, stages[i]) + " " + std::to_string(kHeroFootX) + " " +
              std::to_string(kHeroWidth - kHeroFootX) + " " + std::to_string(kHeroFootY) +
              " 0 0 1000 0\n";
    }
  }
  global.push_back({kGlobalMoves, Scrambled(Bytes(text.begin(), text.end()))});
}

// The installer's registry key for the game directory; an existing file keeps the player's
// settings.
void WriteRegistry(const fs::path& file, const fs::path& game) {
  if (fs::exists(file)) return;
  std::string dir = fs::absolute(game).lexically_normal().string();
  if (!dir.empty() && dir.back() == '/') dir.pop_back();
  std::string escaped;
  for (char ch : dir)
    escaped += (ch == '\\' || ch == '"') ? std::string("\\") + ch : std::string(1, ch);
  std::string text =
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Rook Vantell Demo]\n"
      "\"Directory\"=\"" +
      escaped +
      "\"\n\"InWindow\"=dword:00000001\n"
      "\"EasyVer\"=dword:00000000\n";
  WriteFile(file, Bytes(text.begin(), text.end()));
}

}  // namespace

int main(int argc, char** argv) {
  // --language E, D or P: the language of the scene's lines (English without it).
  // --voice auto or synthetic: espeak-ng speaks the lines when it is installed, or never.
  // --variant rounds: the start scene asks for the end of the game at once, and there are no
  // movies (the end is skipped): a game directory for playing many games in one run.
  char language = 'E';
  VoiceChoice voice = VoiceChoice::Automatic;
  bool usage = false, rounds = false;
  while (argc >= 3 && argv[1][0] == '-') {
    std::string option = argv[1], value = argv[2];
    if (option == "--language")
      language = value[0];
    else if (option == "--variant" && value == "rounds")
      rounds = true;
    else if (option == "--voice" && (value == "auto" || value == "synthetic"))
      voice = value == "auto" ? VoiceChoice::Automatic : VoiceChoice::Synthetic;
    else
      usage = true;
    argv += 2;
    argc -= 2;
  }
  if (usage || (argc != 3 && argc != 4)) {
    std::fputs(
        "usage: rvdemogen [--language E|D|P] [--voice auto|synthetic] [--variant rounds] TEXTDIR "
        "GAMEDIR "
        "[REGISTRYFILE]\n"
        "Writes the demo game into GAMEDIR from the text sources in TEXTDIR, and the\n"
        "registry key of an installation into REGISTRYFILE unless that file exists.\n",
        stderr);
    return 1;
  }
  if (ChooseVoice(voice)) std::puts("rvdemogen: the lines are spoken by espeak-ng");
  fs::path text = argv[1], game = argv[2];
  std::map<std::string, std::vector<PakItem>> archives;
  for (const GameFile& f : SessionFiles())
    archives[f.archive].push_back({f.name, SessionFile(text, f)});
  for (const GameFile& f : SecondOutfitFiles()) {
    std::string stem = f.name.substr(0, f.name.find('.'));
    archives[f.archive].push_back(
        {f.name, f.form == FileForm::Anchors ? Anchors(stem, f.count) : SecondOutfitFile(stem)});
  }
  for (const GameFile& f : MenuFiles())
    archives[f.archive].push_back({f.name, f.form == FileForm::Animation
                                               ? MenuAnimation()
                                               : IconFile(f.name.substr(0, f.name.find('.')))});
  // The global film: the hero's question mark, its frames and its hum.
  std::vector<PakItem>& global = archives[kGlobalPak];
  global.push_back({"GLOBAL.FCM", Scrambled(StripComments(ReadSource(text / "GLOBAL.FCM")))});
  std::vector<Canvas> hmm = PaintHmmFilm();
  for (size_t k = 0; k < hmm.size(); ++k)
    global.push_back({Numbered("HMM", int(k), 1, ".PBM"), Packed(hmm[k])});
  global.push_back({"HMM.S16", EncodePlainSample(Hmm(), kNoLoop)});
  AddHeroMoves(global);
  // The hero's three wrong-action replies, spoken as the game shows them in this language.
  SetLanguageTexts(language);
  host::CodePage page = language == 'P' ? host::CodePage::Mazovia : host::CodePage::Cp437;
  for (int i = 0; i < 3; ++i)
    global.push_back(
        {Numbered("N0", (i + 1) * 10, 2, ".S22"),
         EncodeGsm16(SpeakLine(texts.refusals[i], host::ToUtf8(page, texts.refusals[i]), language,
                               VoicePitch("RV"), uint32_t(1000 + i)),
                     kNoLoop)});
  for (const auto& [archive, items] : archives) WritePakFile(GamePath(game, archive), items);
  // The menu's piece, again under the name a savegame made during the menu music keeps, the
  // office's theme, the radio's second piece and the street's piece.
  const std::pair<const char*, Piece> pieces[] = {{kMenuMusic, Piece::Menu},
                                                  {"TR202-22.PMS", Piece::Menu},
                                                  {"TR03-22.PMS", Piece::Office},
                                                  {"TR05-22.PMS", Piece::Radio},
                                                  {"TR04-22.PMS", Piece::Street}};
  for (const auto& [name, piece] : pieces)
    WriteFile(GamePath(game, std::string(kMusicFolder) + name),
              EncodeAdpcmStereo(MusicLoop(piece), 0));
  WriteScenes(text, game, language, rounds);
  if (!rounds) WriteMovies(text, game, language);
  for (const char* folder : {kDataFolder, kSavegameFolder, kMoviesFolder})
    fs::create_directories(GamePath(game, folder));
  if (argc == 4) WriteRegistry(argv[3], game);
  return 0;
}
