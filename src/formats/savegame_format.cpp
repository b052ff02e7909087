// Savegames: the reader with its checks and the writer.
#include "formats/savegame_format.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/byte_order.h"
#include "formats/flat_name.h"

namespace {

// Longest names without the terminator: 12 characters for music, 14 for a scene.
constexpr int kSceneNameMost = kSaveSceneSize - 1, kMusicNameMost = kSaveMusicSize - 1;

// Turns the unsigned value into a signed one; 0xFFFF reads as -1.
int16_t ReadI16(const uint8_t* p) {
  return static_cast<int16_t>(ReadLe16(p));
}

float ReadFloat(const uint8_t* p) {
  return std::bit_cast<float>(ReadLe32(p));
}

// A text field terminated inside its size, copied whole (zeros behind the terminator).
bool ReadText(const uint8_t* p, size_t size, char* dest) {
  // A zero must lie inside the field, so strcpy stops there. dest, which must hold `size` bytes,
  // is zeroed first, so the file's bytes after the terminator never reach the record.
  if (!std::memchr(p, 0, size)) return false;
  std::memset(dest, 0, size);
  std::strcpy(dest, reinterpret_cast<const char*>(p));
  return true;
}

// A text into a field of `size` bytes with zeros behind it.
void AppendText(std::vector<uint8_t>& out, const char* text, size_t size) {
  // Takes at most size - 1 characters, so the field always ends in a zero. "ABC" in 13 bytes is 3
  // characters and 10 zeros.
  size_t length = strnlen(text, size - 1);
  out.insert(out.end(), text, text + length);
  out.insert(out.end(), size - length, 0);
}

template <typename T>
T Clamp(T v, T low, T high) {
  return v < low ? low : (v > high ? high : v);
}

}  // namespace

const char* SaveCheckText(SaveCheck check) {
  switch (check) {
    case SaveCheck::Good:
      return "good";
    case SaveCheck::OtherVersion:
      return "a savegame of the other version";
    case SaveCheck::TooLarge:
      return "larger than a savegame with 84 tools";
    case SaveCheck::Truncated:
      return "truncated";
    case SaveCheck::BadHeader:
      return "the header does not begin with \"Rook Vantell\"";
    case SaveCheck::BadToolCount:
      return "the tool count lies outside 0..84";
    case SaveCheck::SizeMismatch:
      return "the size does not match the tool count";
    case SaveCheck::BadMusic:
      return "the music name is unterminated or not a flat file name";
    case SaveCheck::BadScene:
      return "the scene name is unterminated or not a scene file name";
    case SaveCheck::MissingScene:
      return "the scene's action archive is missing";
    case SaveCheck::BadVariableCount:
      return "the variable count lies outside 0..500";
    case SaveCheck::BadSlot:
      return "a tool slot lies outside 0..83";
    case SaveCheck::SlotTwice:
      return "a tool slot appears twice";
    case SaveCheck::BadToolName:
      return "a tool name is empty or unterminated";
    case SaveCheck::BadToolPicture:
      return "a tool picture is empty, too large for its slot or taller than the tool strip";
    case SaveCheck::BadTimerIndex:
      return "the timer index is neither -1 nor a variable number";
    case SaveCheck::BadNumber:
      return "a position number is not finite";
  }
  return "?";
}

void SaveHeaderFor(bool light, char (&header)[kSaveHeaderSize]) {
  std::memset(header, 0, sizeof header);
  std::snprintf(header, sizeof header, "%s - %s ver", kSaveHeaderPrefix,
                light ? "light" : "normal");
}

void SaveCopyHeaderFor(bool light, char (&header)[kSaveHeaderSize]) {
  SaveHeaderFor(light, header);
  header[kSaveCopyCutByte] = 0;
}

bool SaveHeaderIsLight(const char* header) {
  return header[kSaveVersionByte] == 'l';
}

size_t SaveToolPictureBytes(const uint8_t* store) {
  size_t width = ReadLe16(store), height = ReadLe16(store + 2);
  size_t bytes = 4 + 2 * width * height;
  if (width == 0 || height == 0 || bytes > kSaveToolStoreBytes) return 0;
  return bytes;
}

SaveCheck ReadSavegameBytes(std::span<const uint8_t> bytes, const SaveReadOptions& options,
                            Savegame& out) {
  const size_t size = bytes.size();
  const uint8_t* p = bytes.data();
  // The largest file holds 84 tools: 1135 + 3556 x 84 = 299839 bytes.
  if (size > kSavegameMostBytes) return SaveCheck::TooLarge;
  // Byte 15 holds the version letter: "Rook Vantell - " is 15 characters. The version is decided
  // on that byte alone, before the prefix is compared.
  if (size <= kSaveVersionByte) return SaveCheck::Truncated;
  if (SaveHeaderIsLight(reinterpret_cast<const char*>(p)) != options.light)
    return SaveCheck::OtherVersion;
  if (std::memcmp(p, kSaveHeaderPrefix, std::strlen(kSaveHeaderPrefix)) != 0)
    return SaveCheck::BadHeader;
  // The tool count sits at bytes 1110..1111: 80 + 13 + 15 + 2 + 500 x 2 = 1110.
  if (size < kSaveToolsOffset) return SaveCheck::Truncated;
  int count = ReadI16(p + kSaveToolsOffset - 2);
  if (count < 0 || count > kSaveToolSlots) return SaveCheck::BadToolCount;
  // With 2 tools: 1135 + 2 x 3556 = 8247 bytes, and nothing else is accepted. Once the size
  // matches, every fixed read below is in bounds.
  size_t expected = kSaveFixedBytes + size_t{kSaveToolEntryBytes} * static_cast<size_t>(count);
  if (size < expected) return SaveCheck::Truncated;
  if (size > expected) return SaveCheck::SizeMismatch;

  // Everything is read into a local record, and `out` is assigned only at the end, so any refusal
  // leaves it untouched.
  Savegame g;
  std::memcpy(g.header, p, kSaveHeaderTextSize);
  const uint8_t* block = p + kSaveHeaderTextSize;
  // The block starts at byte 64. Without the tag, the record keeps its defaults of on, off and 8.
  g.shadowsSaved = std::memcmp(block, kSaveShadowTag, 4) == 0;
  if (g.shadowsSaved) {
    g.shadowOn[0] = block[4] != 0 ? 1 : 0;
    g.shadowOn[1] = block[5] != 0 ? 1 : 0;
    g.shadowLevel = Clamp<int16_t>(ReadI16(block + 6), 0, kSaveShadowLevelMost);
  }
  size_t at = kSaveHeaderSize;
  // An empty music name is allowed; any other must be a flat file name of at most 12 characters.
  if (!ReadText(p + at, kSaveMusicSize, g.music) ||
      (g.music[0] && !IsFlatFileName(g.music, kMusicNameMost)))
    return SaveCheck::BadMusic;
  at += kSaveMusicSize;
  if (!ReadText(p + at, kSaveSceneSize, g.scene) || !IsFlatSceneName(g.scene, kSceneNameMost))
    return SaveCheck::BadScene;
  // The scene's existence is asked only when a callback is set.
  if (options.sceneExists && !options.sceneExists(g.scene)) return SaveCheck::MissingScene;
  at += kSaveSceneSize;
  g.variableCount = ReadI16(p + at);
  if (g.variableCount < 0 || g.variableCount > kSaveVariables) return SaveCheck::BadVariableCount;
  at += 2;
  // All 500 values are read whatever variableCount says.
  for (int16_t& v : g.values) {
    v = ReadI16(p + at);
    at += 2;
  }
  // Skips the count read above.
  at += 2;  // the tool count
  bool seen[kSaveToolSlots] = {};
  g.tools.resize(static_cast<size_t>(count));
  for (SavegameTool& t : g.tools) {
    t.slot = ReadI16(p + at);
    if (t.slot < 0 || t.slot >= kSaveToolSlots) return SaveCheck::BadSlot;
    if (seen[t.slot]) return SaveCheck::SlotTwice;
    seen[t.slot] = true;
    if (!ReadText(p + at + 2, kSaveToolNameSize, t.name) || !t.name[0])
      return SaveCheck::BadToolName;
    const uint8_t* store = p + at + 2 + kSaveToolNameSize;
    size_t picture = SaveToolPictureBytes(store);
    // Both a picture that does not fit its 3540-byte store and one taller than the tool strip are
    // refused. A 48 x 36 picture needs 4 + 3456 = 3460 bytes.
    if (picture == 0 || ReadLe16(store + 2) > kSaveToolHeightMost) return SaveCheck::BadToolPicture;
    // Only the picture's bytes are copied; the rest of the store keeps its zeros.
    std::memcpy(t.store, store, picture);
    at += kSaveToolEntryBytes;
  }
  g.timerStart = ReadI16(p + at);
  g.timerMost = ReadI16(p + at + 2);
  g.timerIndex = ReadI16(p + at + 4);
  // -1 means no timer; anything else must index one of the 500 values.
  if (g.timerIndex < -1 || g.timerIndex >= kSaveVariables) return SaveCheck::BadTimerIndex;
  g.heroPlaced = p[at + 6] != 0 ? 1 : 0;
  // 6 bytes of timer and one placed byte.
  at += 7;
  float x = ReadFloat(p + at), y = ReadFloat(p + at + 4), scale = ReadFloat(p + at + 8);
  // Finiteness is checked first because a NaN fails both of Clamp's comparisons and would pass
  // through unchanged.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(scale)) return SaveCheck::BadNumber;
  g.x = Clamp(x, 0.0f, kSaveXMost);
  g.y = Clamp(y, 0.0f, kSaveYMost);
  g.scale = Clamp(scale, kSaveScaleLeast, kSaveScaleMost);
  at += 12;
  g.facing = ReadI16(p + at);
  if (g.facing < 0 || g.facing > 4) g.facing = 0;
  g.side = ReadI16(p + at + 2) == -1 ? -1 : 1;
  out = std::move(g);
  return SaveCheck::Good;
}

std::vector<uint8_t> WriteSavegameBytes(const Savegame& g) {
  std::vector<uint8_t> out;
  out.reserve(kSaveFixedBytes + g.tools.size() * kSaveToolEntryBytes);
  // The header text is cut to 63 characters and padded to 64.
  AppendText(out, g.header, kSaveHeaderTextSize);
  if (g.shadowsSaved) {
    out.insert(out.end(), kSaveShadowTag, kSaveShadowTag + 4);
    out.push_back(g.shadowOn[0] ? 1 : 0);
    out.push_back(g.shadowOn[1] ? 1 : 0);
    AppendLe16(out, static_cast<uint16_t>(g.shadowLevel));
  }
  // Pads the header to 80 bytes with zeros, all 16 after the text when no block was written, so a
  // later read finds no tag.
  out.resize(kSaveHeaderSize, 0);
  AppendText(out, g.music, kSaveMusicSize);
  AppendText(out, g.scene, kSaveSceneSize);
  AppendLe16(out, static_cast<uint16_t>(g.variableCount));
  for (int16_t v : g.values) AppendLe16(out, static_cast<uint16_t>(v));
  AppendLe16(out, static_cast<uint16_t>(g.tools.size()));
  for (const SavegameTool& t : g.tools) {
    AppendLe16(out, static_cast<uint16_t>(t.slot));
    AppendText(out, t.name, kSaveToolNameSize);
    size_t picture = SaveToolPictureBytes(t.store);
    out.insert(out.end(), t.store, t.store + picture);
    // A store whose picture gives 0 is written as 3540 zero bytes.
    out.insert(out.end(), kSaveToolStoreBytes - picture, 0);
  }
  // The tail follows the reader's order: timer, placed byte, x, y and scale as float bits, facing,
  // side; its 23 bytes complete the fixed 1135.
  AppendLe16(out, static_cast<uint16_t>(g.timerStart));
  AppendLe16(out, static_cast<uint16_t>(g.timerMost));
  AppendLe16(out, static_cast<uint16_t>(g.timerIndex));
  out.push_back(g.heroPlaced);
  AppendLe32(out, std::bit_cast<uint32_t>(g.x));
  AppendLe32(out, std::bit_cast<uint32_t>(g.y));
  AppendLe32(out, std::bit_cast<uint32_t>(g.scale));
  AppendLe16(out, static_cast<uint16_t>(g.facing));
  AppendLe16(out, static_cast<uint16_t>(g.side));
  return out;
}
