// Savegames: one little-endian file of 1135 + 3556 x N bytes holding the scene and music names,
// the script variables, the N tools the hero holds with their pictures, the script timer and the
// hero's last safe position. One reader, which checks everything before it answers, and one
// writer, which leaves zeros behind every terminator so that equal states give equal files.
//
// The 80-byte header holds its text in the first 64 bytes. Its last 16 carry this engine's own
// block, marked by its tag the way the text marks the version: the hero's shadows, which outlive
// a scene (SETSHADOW, MINSHADOW and MAXSHADOW of the hero). A file whose header tail lacks the
// tag (an older one) loads with the shadows a new game has; the layout and size stay the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

constexpr int kSaveHeaderSize = 80, kSaveMusicSize = 13, kSaveSceneSize = 15;
constexpr int kSaveVariables = 500, kSaveToolSlots = 84;
constexpr int kSaveToolNameSize = 14, kSaveToolStoreBytes = 3540;
constexpr int kSaveToolEntryBytes = 2 + kSaveToolNameSize + kSaveToolStoreBytes;  // 3556
constexpr int kSaveToolsOffset = 1112;
constexpr int kSaveFixedBytes = 1135;
constexpr int kSaveToolHeightMost = 48;         // the tool strip's height
constexpr int kSaveVersionByte = 15;            // "l" in the light version
constexpr int kSaveCopyCutByte = 12;            // a snapshot copy's header ends here
constexpr int kSaveHeaderTextSize = 64;         // the header's text; the block follows
constexpr const char* kSaveShadowTag = "SHD1";  // the block's tag and version
constexpr int kSaveShadowLevelMost = 32;
constexpr size_t kSavegameMostBytes = kSaveFixedBytes + size_t{kSaveToolEntryBytes} * 84;
constexpr float kSaveXMost = 1016.0f, kSaveYMost = 480.0f;
constexpr float kSaveScaleLeast = 0.1f, kSaveScaleMost = 1.0f;

constexpr const char* kSaveHeaderPrefix = "Rook Vantell";
constexpr const char* kSaveSnapshotName = "temprs";
constexpr const char* kSaveMusicStoredForMenu = "TR202-22.PMS";  // for a name beginning "TR02"

struct SavegameTool {
  int16_t slot = 0;
  char name[kSaveToolNameSize] = {};
  uint8_t store[kSaveToolStoreBytes] = {};  // width, height, then the pixels; zeros behind them
};

struct Savegame {
  char header[kSaveHeaderSize] = {};
  char music[kSaveMusicSize] = {};
  char scene[kSaveSceneSize] = {};
  int16_t variableCount = 0;
  int16_t values[kSaveVariables] = {};
  std::vector<SavegameTool> tools;  // in slot order
  int16_t timerStart = 0, timerMost = 0, timerIndex = -1;
  uint8_t heroPlaced = 0;
  float x = 320.0f, y = 240.0f, scale = 1.0f;
  int16_t facing = 0, side = 1;
  // The header's block: the hero's two shadow layers on or off and their level. A file
  // without it reads as a new game's shadows: the first layer on, the second off, level 8.
  bool shadowsSaved = true;
  uint8_t shadowOn[2] = {1, 0};
  int16_t shadowLevel = 8;
};

// What the reader found: a good file, one of the other version (skipped without a word), or
// the first check that failed.
enum class SaveCheck {
  Good,
  OtherVersion,
  TooLarge,
  Truncated,
  BadHeader,
  BadToolCount,
  SizeMismatch,
  BadMusic,
  BadScene,
  MissingScene,
  BadVariableCount,
  BadSlot,
  SlotTwice,
  BadToolName,
  BadToolPicture,
  BadTimerIndex,
  BadNumber,
};
const char* SaveCheckText(SaveCheck check);

// The header the running version writes: "Rook Vantell - normal ver" or "... - light ver",
// zeros behind it.
void SaveHeaderFor(bool light, char (&header)[kSaveHeaderSize]);
// A snapshot copy's header text: the same, cut after "Rook Vantell" but keeping the version
// letter. The copy keeps the snapshot's block behind it.
void SaveCopyHeaderFor(bool light, char (&header)[kSaveHeaderSize]);
// Whether a header's version letter is the light version's.
bool SaveHeaderIsLight(const char* header);

struct SaveReadOptions {
  bool light = false;  // the running version
  // Whether the scene's archive exists; unset: not asked (a file read outside a game).
  std::function<bool(const char* scene)> sceneExists;
};

// Reads and checks a whole file. On Good the record holds the file's fields, with the position
// clamped to the screen, the scale to 0.1..1.0, a facing outside 0..4 as 0, a side other than
// -1 as 1, the hero-placed byte and the shadow layers' bytes as 0 or 1 and the shadow level to
// 0..32. On anything else the record is untouched.
SaveCheck ReadSavegameBytes(std::span<const uint8_t> bytes, const SaveReadOptions& options,
                            Savegame& out);
// The file's bytes. The record's names are terminated inside their fields and each tool
// picture fits its slot (the caller's states guarantee it).
std::vector<uint8_t> WriteSavegameBytes(const Savegame& game);
// The byte size of a tool picture in a slot's store: 4 + 2 x width x height, 0 when it has no
// width or height or does not fit the store.
size_t SaveToolPictureBytes(const uint8_t* store);
