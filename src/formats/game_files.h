// The names of the game's files that the engine asks for by itself, the archive each lies in and
// the form it has; the engine, the demo generator and `rvtool check` all use this one list.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Archives and folders, as game paths relative to the game directory.
constexpr const char* kResourcePak = "RESOURCE\\RESOURCE.PAK";
constexpr const char* kGlobalPak = "GLOBAL.PAK";
constexpr const char* kMenuPak = "MENU.PAK";
constexpr const char* kActionFolder = "ACTION\\";
constexpr const char* kDataFolder = "DATA\\";
constexpr const char* kMusicFolder = "MUSIC\\";
constexpr const char* kMoviesFolder = "MOVIES\\";
// The file a movie name plays: "CUT1.AVX" is "CUT116.AVX", the name up to its first "." and
// "16.AVX". Empty when that is no flat file name or does not fit a macro's text (40 bytes).
inline std::string MovieFileOf(const char* name) {
  std::string base(name, std::strcspn(name, "."));
  std::string file = base + "16.AVX";
  if (base.empty() || file.size() >= 40 || base[0] == '.') return {};
  for (char c : base)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x21) return {};
  return file;
}
constexpr const char* kSavegameFolder = "SAVEGAME\\";

// The hero's general moves, in the global archive.
constexpr const char* kGlobalMoves = "GLOBAL.ICS";

constexpr const char* kFirstScene = "SC034.CCG";
constexpr const char* kFarewellScene = "SC008B.CCG";
constexpr const char* kMenuMusic = "TR02-22.PMS";
constexpr const char* kVariableFile = "VARIABLE.ALL";
constexpr const char* kElementList = "ELEM.LST";

// Movies. The page buffer holds the first sound block and the largest page; the writer packs
// pages of up to kMoviePageTarget bytes, so reading keeps a few frames ahead, and refuses a single
// record above the buffer. A no-change picture chunk is a bare 6-byte chunk head. Palette triples
// run 0..255. The frame buffer keeps rows 1024 bytes apart (640 in mode 1), as the redraw reads
// them; a segment's row length may not exceed that. Subtitle segments in mode 1 count from 0, as
// the segments do. The first block's codec header gives the whole stream's compressed size as its
// end point: the decoder returns to its loop-start state there, so a smaller end point would
// reset the stream in the middle of the movie.
constexpr uint32_t kMoviePageBufferBytes = 524288;
constexpr uint32_t kMoviePageTarget = 65536;
constexpr uint32_t kMovieNoChangeBytes = 6;
constexpr int kMovieTripleMax = 255;
constexpr uint32_t kMovieRowStride = 1024, kMovieRowStrideMode1 = 640;
constexpr int kMovieFirstSubtitleSegment = 0;
// The end credits' pictures, beside the movie; the background is named like the movie with "BM".
constexpr const char* kCreditsPicture = "credits.pbm";
constexpr const char* kCreditsCycle[3] = {"cykl1.bm", "cykl2.bm", "cykl3.bm"};
constexpr const char* kOutroMovie = "OUTRO.AVX";

// Scene values that no scene file sets: the brightness a light adds to at the edge of its reach
// (a walker in reach of none keeps the light he had), and the switches for sprites scaled in
// advance and for shadows, at every scene start.
constexpr float kSceneBaseBrightness = 0.5f;
constexpr bool kSceneScalingSwitch = false, kSceneShadowSwitch = false;

// The two global face sets: person key, the member names of the face, its three eye and five
// mouth pictures (all packed 8-bit pictures of the global archive), and where the eyes and the
// mouth lie in the 128 by 128 face. The pictures of the eyes and the mouth are centred on it.
struct GlobalFaceSet {
  const char* person;
  const char* prefix;  // members: prefix + "F.PBM", "E1.PBM" .. "E3.PBM", "M1.PBM" .. "M5.PBM"
  int eyesX, eyesY, mouthX, mouthY;
};
constexpr GlobalFaceSet kGlobalFaces[2] = {{"ROOK", "ROOK", 34, 48, 35, 72},
                                           {"ROOKWOJ", "RWOJ", 37, 45, 35, 71}};
constexpr int kFaceSize = 128;

// The form a file is read in.
enum class FileForm {
  Picture16,      // .BM
  Picture8,       // plain .PBM
  Packed8,        // packed .PBM
  Anchors,        // .SFB: signed 16-bit triples, `count` of them
  OvalTable,      // CM*.BIN: an oval window's clearing counts, 80 of 16 bits
  OvalBorder,     // IM*.PBM: an oval window's border mask, packed
  Samples,        // .S16: sample header and 16-bit PCM
  PlainText,      // read unscrambled
  ScrambledText,  // unscrambled as it is read
  Music,          // packed stereo ADPCM
  Animation,      // .FLX
};

struct GameFile {
  std::string name;
  const char* archive;  // kResourcePak, kGlobalPak, kMenuPak, or kMusicFolder for a plain file
  FileForm form;
  int count = 0;     // Anchors: the frames the file anchors
  int maxBytes = 0;  // when above 0: the largest the file may be
};

constexpr int kOvalTableBytes = 160;
constexpr int kCreditsTextBytes = 32768;      // the largest credits text the About page reads
constexpr int kStandingPictureBytes = 12000;  // the slot of a standing picture
constexpr int kHeroFrames = 12;               // walking and standing frames of each direction class
constexpr int kHeroRotationFrames = 17;
constexpr const char* kHeroClasses[5] = {"FRON", "PROF", "BACK", "SKFR", "SKBA"};
constexpr const char* kHeroStanding[5] = {"SSFR2", "SSPR2", "SSBA2", "SSSP2", "SSST2"};
// Where the feet stand in each standing picture of the first outfit (x, y): fixed by the engine,
// so the pictures are drawn to fit.
constexpr int kHeroStandingAnchors[5][2] = {{46, 264}, {23, 262}, {50, 266}, {36, 264}, {46, 260}};
// The second outfit (without the coat): its classes, standing pictures and their anchors.
constexpr const char* kHeroClassesW[5] = {"FRONW", "PROFW", "BACKW", "SKFRW", "SKBAW"};
constexpr const char* kHeroStandingW[5] = {"STFRW13", "STPRW13", "STBAW13", "STSFW13", "STSBW13"};
constexpr int kHeroStandingAnchorsW[5][2] = {{47, 268}, {24, 262}, {46, 264}, {39, 266}, {49, 263}};
constexpr const char* kHeroShadowSets[5] = {"SH_FR", "SH_PR", "SH_BA", "SHSFR", "SHSBA"};
constexpr const char* kHeroTurns[3] = {"PROPRO", "OBPLBF", "OBPLFB"};
constexpr int kHeroTurnFrames = 8;
constexpr int kHeroSwingGroups = 8, kHeroSwingFrames = 4;  // OBPL01 .. OBPL32
// Where the stepping moves the hero at the end of each walking turn frame 0 .. 10 (x times his
// facing sign, both times his scale). The pictures of those frames (the OBPL groups, PROPRO,
// OBPLFB, OBPLBF) drift by it as they play, so that the walking picture after them, shown where
// he has been moved to, does not jump.
constexpr int kWalkingTurnFrames = 11;
constexpr int kTurnDisplacement[kWalkingTurnFrames][2] = {
    {-40, 2},   {-38, 14},  {12, 25}, {45, 10},   {43, -6}, {28, -23},
    {-26, -18}, {-37, -13}, {85, 0},  {-50, -10}, {50, 5}};

inline std::string Numbered(const char* prefix, int n, int digits, const char* extension) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%0*d%s", prefix, digits, n, extension);
  return buffer;
}

// The cursor and selector pictures: in the resource archive.
inline void AddCursorFiles(std::vector<GameFile>& files) {
  auto bm = [&](const std::string& name) {
    files.push_back({name, kResourcePak, FileForm::Picture16});
  };
  for (int n = 0; n <= 38; n += 2) bm(Numbered("CD", n, 2, ".BM"));
  for (const char* name : {"WSK.BM", "WSK_PLUS.BM", "WSK_MIN.BM", "BELKA.BM", "RAMKA.BM",
                           "SPLUWA_2.BM", "CIEN1.BM", "RAMA.BM", "SUWAK.BM"})
    bm(name);
  for (int n = 1; n <= 4; ++n) bm(Numbered("KOLT", n, 2, ".BM"));
  bm("ROKBM.BM");  // the About page's title and copyright pictures
  bm("COPBM.BM");
  files.push_back({"TEKST.COD", kResourcePak, FileForm::ScrambledText, 0, kCreditsTextBytes});
  for (int n = 0; n <= 8; ++n) bm(Numbered("WSK0", n, 1, ".BM"));
  for (int n = 0; n <= 9; ++n) bm(Numbered("FIS", n, 2, ".BM"));
  for (int n = 1; n <= 10; ++n) bm(Numbered("HAN", n, 2, ".BM"));
  for (int n = 1; n <= 9; ++n) bm(Numbered("LUPA0", n, 1, ".BM"));
  for (int n = 0; n <= 4; ++n) bm(Numbered("BLIR0", n, 1, ".BM"));
  for (int n = 1; n <= 9; ++n) bm(Numbered("MASKA0", n, 1, ".BM"));
  for (int n = 0; n <= 4; ++n) bm(Numbered("M0", n, 1, ".BM"));
  for (const char* prefix :
       {"STDN00", "STUP00", "LEFT0", "RIGHT", "TOIN00", "TOUT00", "SCLF00", "SCRG00"})
    for (int n = 1; n <= 15; ++n) bm(Numbered(prefix, n, 2, ".BM"));
}

// Everything a session start reads from the resource and the global archive.
inline std::vector<GameFile> SessionFiles() {
  std::vector<GameFile> files;
  AddCursorFiles(files);
  auto add = [&](const std::string& name, FileForm form, int count = 0) {
    files.push_back({name, kGlobalPak, form, count});
  };
  add(kElementList, FileForm::PlainText);
  add(kVariableFile, FileForm::PlainText);
  for (const GlobalFaceSet& face : kGlobalFaces) {
    add(std::string(face.prefix) + "F.PBM", FileForm::Packed8);
    for (int n = 1; n <= 3; ++n)
      add(Numbered((std::string(face.prefix) + "E").c_str(), n, 1, ".PBM"), FileForm::Packed8);
    for (int n = 1; n <= 5; ++n)
      add(Numbered((std::string(face.prefix) + "M").c_str(), n, 1, ".PBM"), FileForm::Packed8);
  }
  for (const char* set : kHeroShadowSets)
    for (int n = 1; n <= 12; ++n) add(Numbered(set, n, 2, ".PBM"), FileForm::Packed8);
  for (int n = 1; n <= 17; ++n) add(Numbered("SHROT", n, 1, ".PBM"), FileForm::Packed8);
  add("SFX.S16", FileForm::Samples);
  add("TALK.S16", FileForm::Samples);
  for (int n : {220, 240, 260, 280, 300, 310, 316})
    add(Numbered("CM", n, 3, ".BIN"), FileForm::OvalTable);
  for (int n : {240, 260, 280, 300, 312}) add(Numbered("IM", n, 3, ".PBM"), FileForm::OvalBorder);
  for (const char* cls : kHeroClasses) {
    add(std::string(cls) + ".SFB", FileForm::Anchors, kHeroFrames);
    for (int n = 1; n <= kHeroFrames; ++n) add(Numbered(cls, n, 1, ".PBM"), FileForm::Packed8);
  }
  for (const char* turn : kHeroTurns) {
    add(std::string(turn) + ".SFB", FileForm::Anchors, kHeroTurnFrames);
    for (int n = 1; n <= kHeroTurnFrames; ++n) add(Numbered(turn, n, 1, ".PBM"), FileForm::Packed8);
  }
  for (int g = 0; g < kHeroSwingGroups; ++g)
    add(Numbered("OBPL_", g, 1, ".SFB"), FileForm::Anchors, kHeroSwingFrames);
  for (int n = 1; n <= kHeroSwingGroups * kHeroSwingFrames; ++n)
    add(Numbered("OBPL", n, 2, ".PBM"), FileForm::Packed8);
  add("ROTP.SFB", FileForm::Anchors, kHeroRotationFrames);
  for (int n = 1; n <= kHeroRotationFrames; ++n)
    add(Numbered("ROTP", n, 2, ".PBM"), FileForm::Packed8);
  for (const char* name : kHeroStanding)
    files.push_back(
        {std::string(name) + ".PBM", kGlobalPak, FileForm::Packed8, 0, kStandingPictureBytes});
  for (const char* name : {"POCISK.BM", "STRZA_1.BM", "REKA_1.BM", "PIESC_1.BM", "LUPA_1.BM",
                           "POCISK2.BM", "STRZA_2.BM", "REKA_2.BM", "PIESC_2.BM", "LUPA_2.BM"})
    add(name, FileForm::Picture16);
  // The tool screen: its case for each outfit, and the arrows and options, normal and pressed.
  for (const char* name : {"INV_C.BM", "INV_M.BM"}) add(name, FileForm::Picture16);
  for (const char* stem : {"A_UP1_", "A_DN1_", "OPT1_", "A_UP2_", "A_DN2_", "OPT2_"})
    for (const char* variant : {"C.BM", "M.BM"})
      add(std::string(stem) + variant, FileForm::Picture16);
  return files;
}

// The main menu's pictures and its animation.
inline std::vector<GameFile> MenuFiles() {
  std::vector<GameFile> files;
  files.push_back({"D1.FLX", kMenuPak, FileForm::Animation});
  auto bm = [&](const std::string& name) {
    files.push_back({name, kMenuPak, FileForm::Picture16});
  };
  bm("ROOK2.BM");
  bm("_SAMOCH1.BM");
  for (int n = 0; n <= 8; ++n) bm(Numbered("WSK", n, 2, ".BM"));
  for (int n = 0; n <= 39; ++n) bm(Numbered("CD", n, 2, ".BM"));
  for (const char* name : {"LADEN.BM", "LOGOP1.BM", "LOGO.BM", "LOGOP2.BM"}) bm(name);
  return files;
}

// The hero's second outfit, loaded when he changes: in the global archive.
inline std::vector<GameFile> SecondOutfitFiles() {
  std::vector<GameFile> files;
  auto add = [&](const std::string& name, FileForm form, int count = 0, int maxBytes = 0) {
    files.push_back({name, kGlobalPak, form, count, maxBytes});
  };
  for (const char* cls : kHeroClassesW) {
    add(std::string(cls) + ".SFB", FileForm::Anchors, kHeroFrames);
    for (int n = 1; n <= kHeroFrames; ++n) add(Numbered(cls, n, 1, ".PBM"), FileForm::Packed8);
  }
  add("ROTW.SFB", FileForm::Anchors, kHeroRotationFrames);
  for (int n = 1; n <= kHeroRotationFrames; ++n)
    add(Numbered("ROTW", n, 2, ".PBM"), FileForm::Packed8);
  for (const char* name : kHeroStandingW)
    add(std::string(name) + ".PBM", FileForm::Packed8, 0, kStandingPictureBytes);
  return files;
}

// Every name the engine asks for by itself.
inline std::vector<GameFile> HardCodedFiles() {
  std::vector<GameFile> files = SessionFiles();
  for (GameFile& f : SecondOutfitFiles()) files.push_back(f);
  for (GameFile& f : MenuFiles()) files.push_back(f);
  files.push_back({kMenuMusic, kMusicFolder, FileForm::Music});
  return files;
}

// The scene archives of a scene file: "SC034.CCG" lies in ACTION\SC034.PHK.
inline std::string ActionArchiveOf(const std::string& sceneFile) {
  return kActionFolder + sceneFile.substr(0, sceneFile.size() - 3) + "PHK";
}
