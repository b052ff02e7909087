// Savegames in the game.
#include "session/savegames.h"

#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "anim/hero.h"
#include "anim/hero_sets.h"
#include "anim/hero_shadow.h"
#include "audio/music.h"
#include "draw/blitters.h"
#include "draw/working_block.h"
#include "formats/game_files.h"
#include "frame/configuration.h"
#include "frontend/ingame_menu.h"
#include "platform/app_services.h"
#include "platform/host/common/host_file.h"
#include "platform/host/common/paths.h"
#include "platform/host/host.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/language.h"
#include "session/scene_loop.h"
#include "session/session_state.h"
#include "world/interaction.h"
#include "world/tools.h"
#include "world/tooltip.h"

namespace {

// The vertical position handed to ShowTooltipPanel for the quick-save notice.
constexpr int kNoticeY = 460;
// The tool-strip geometry: slot n is centred at x = 44 * n + 26, y = 24. For example slot 3 is
// centred at 158.
constexpr int kStripSlotStep = 44, kStripSlotCentreX = 26, kStripSlotCentreY = 24;
// CaptureSavegame and ApplySavegame copy tool names, stores and variables by memcpy and by index
// between the game's arrays and the record. These sizes must therefore match, or the copies would
// overrun or cut the data.
static_assert(kToolSlots == kSaveToolSlots && kToolNameSize == kSaveToolNameSize &&
              kToolStoreBytes == kSaveToolStoreBytes && kVariables == kSaveVariables);

// The quick-save notice: 0 none, 1 fading in, 2 fading out.
int noticePhase = 0;
// Set while a savegame is being written.
bool saveRunning = false;

// A text into a field of `size` bytes, cut to fit and terminated.
void CopyText(char* dest, size_t size, const char* text) {
  // The bound size - 1 keeps room for the terminator, so size must be at least 1. For example,
  // with size 8 and "AUTOSAVE", 7 bytes are copied, giving "AUTOSAV" plus 0.
  size_t length = strnlen(text, size - 1);
  std::memcpy(dest, text, length);
  dest[length] = 0;
}

const char* Extension() {
  return lightVersion ? ".svl" : ".sav";
}

// Only the action archive (…PHK under kActionFolder) is tested; the data archive may be absent.
bool SceneArchiveExists(const char* scene) {
  char action[kSceneNameSize], data[kSceneNameSize];
  ArchiveNamesOf(scene, action, data, sizeof action);
  return host::FileReadable(GamePath(std::string(kActionFolder) + action));
}

// The read options follow the running version's flavour, and the callback lets the reader check
// that a saved scene's archive exists.
SaveReadOptions ReadOptions() {
  SaveReadOptions options;
  options.light = lightVersion != 0;
  options.sceneExists = SceneArchiveExists;
  return options;
}

// The saved tools on the tool strip: its background again, and each picture centred on its
// slot, cut to the strip (the last slots' centres lie past its right edge).
void RedrawToolStrip() {
  // A missing strip means there is nothing to draw on. Otherwise the strip's background is rebuilt
  // first, so slots that are now empty lose their old pictures.
  Picture16* strip = workingBlock.toolStrip;
  if (!strip) return;
  BuildToolStrip();
  for (int slot = 0; slot < kToolSlots; ++slot) {
    const Picture16* picture = tools.used[slot] ? SlotPicture(slot) : nullptr;
    if (!picture) continue;
    int w = picture->width, h = picture->height;
    // For example, a 40×30 picture in slot 0 gets x = 0 + 26 - 20 = 6 and y = 24 - 15 = 9.
    int x = kStripSlotStep * slot + kStripSlotCentreX - w / 2, y = kStripSlotCentreY - h / 2;
    // The picture is clipped to the strip. For example, x = -4 gives left = 4, so the first four
    // columns are skipped and drawing starts at strip column 0.
    int left = std::max(0, -x), top = std::max(0, -y);
    int right = std::min(w, strip->width - x), bottom = std::min(h, strip->height - y);
    // A picture lying wholly outside the strip is skipped, so CopyRect never gets a zero or
    // negative size.
    if (left >= right || top >= bottom) continue;
    // The cast only meets PackedArea's signature; the area serves as CopyRect's source.
    PixelArea source = PackedArea(const_cast<uint16_t*>(picture->Pixels()), w, h);
    CopyRect(left, top, right - left, bottom - top, source, x + left, y + top, AreaOf(strip));
  }
}

// The notice never covers a tooltip that is already showing. Phase 1 is set only when the panel
// really opened, so StepQuickSaveNotice never works on a panel that is not there.
void ShowNotice(const char* text) {
  if (tooltip.state != kTooltipNone) return;
  ShowTooltipPanel(kNoticeY, text, view.scrollX);
  noticePhase = tooltip.state != kTooltipNone ? 1 : 0;
}

// "YYYY-MM-DD HH-MM" from its 16 characters, as minutes since year 0 compared field by field.
bool ParseStamp(const std::string& s, long long& key) {
  // The 'd' marks a digit position; every other character must match the text exactly.
  static const char kShape[] = "dddd-dd-dd dd-dd";
  if (s.size() != 16) return false;
  for (size_t i = 0; i < 16; ++i) {
    bool digit = s[i] >= '0' && s[i] <= '9';
    if (kShape[i] == 'd' ? !digit : s[i] != kShape[i]) return false;
  }
  // The shape check leaves only digits at these positions, so stoi always gets a plain decimal
  // number.
  auto n = [&](size_t at, size_t len) { return std::stoi(s.substr(at, len)); };
  int month = n(5, 2), day = n(8, 2), hour = n(11, 2), minute = n(14, 2);
  // The day is checked only against 31, whatever the month. Digits cannot make a negative hour, so
  // only the upper limits are tested.
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return false;
  // Each field is weighted by more than its own largest value (13 > 12 months, 32 > 31 days), so
  // the keys sort like the dates. For example, "2001-05-17 10-05" gives
  // ((((2001*13+5)*32+17)*24+10)*60)+5 = 1198934525.
  key = ((((static_cast<long long>(n(0, 4)) * 13 + month) * 32 + day) * 24 + hour) * 60) + minute;
  return true;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // Each char is cast to unsigned char because std::toupper is undefined for negative values other
  // than EOF.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

std::string SavegameFolder() {
  const std::string& own = host::Get().savegameFolder;
  // Trailing slashes are stripped, but a lone "/" is kept, so the joins in SavegamePath do not
  // double the separator.
  std::string folder = own.empty() ? host::ResolvePath(GamePath(kSavegameFolder)) : own;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!host::IsFolder(folder)) host::MakeFolders(folder);
  return folder;
}

std::string SavegamePath(const std::string& name) {
  return SavegameFolder() + "/" + name;
}

Savegame CaptureSavegame(bool snapshot) {
  Savegame g;
  SaveHeaderFor(lightVersion != 0, g.header);
  // A music name starting with "TR02" is stored as kSaveMusicStoredForMenu instead of its own
  // name.
  const char* musicName =
      std::strncmp(music.name, "TR02", 4) == 0 ? kSaveMusicStoredForMenu : music.name;
  CopyText(g.music, sizeof g.music, musicName);
  // The name must fit with its terminator, or CopyText would cut it and ApplySavegame would later
  // ask ChangeScene for a wrong scene.
  assert(std::strlen(sceneLoop.sceneFile) < sizeof g.scene);
  CopyText(g.scene, sizeof g.scene, sceneLoop.sceneFile);
  // All kVariables values are stored; the live count is kept beside them.
  g.variableCount = static_cast<int16_t>(variables.count);
  for (int i = 0; i < kVariables; ++i) g.values[i] = GetVariable(i);
  // The tool in hand is saved where putting it back would place it; otherwise it would be lost.
  int handSlot = -1;
  // The held tool is stored only when its name is set, it has a picture, the picture fits a slot
  // and it is no taller than the format allows. Otherwise handSlot stays -1 and the tool is not
  // saved.
  if (tools.heldName[0] && tools.heldPicture && PictureFitsSlot(*tools.heldPicture) &&
      tools.heldPicture->height <= kSaveToolHeightMost)
    handSlot = FirstFreeToolSlot(FrontPartShown());
  for (int slot = 0; slot < kToolSlots; ++slot) {
    // Only used slots and the hand's slot produce entries, so g.tools lists at most kToolSlots
    // tools, in slot order.
    if (!tools.used[slot] && slot != handSlot) continue;
    SavegameTool& t = g.tools.emplace_back();
    t.slot = static_cast<int16_t>(slot);
    if (slot == handSlot) {
      const Picture16& p = *tools.heldPicture;
      CopyText(t.name, sizeof t.name, tools.heldName);
      // Copies the first 4 + 2 × width × height bytes of the picture object. For example, a 20×10
      // picture takes 404 bytes.
      std::memcpy(t.store, &p, 4 + 2 * static_cast<size_t>(p.width) * p.height);
      continue;
    }
    assert(strnlen(tools.names[slot], kToolNameSize) <= kToolNameLength);
    CopyText(t.name, sizeof t.name, tools.names[slot]);
    // A stored slot's size comes from its own store, through SaveToolPictureBytes.
    size_t bytes = SaveToolPictureBytes(tools.store[slot]);
    std::memcpy(t.store, tools.store[slot], bytes);
  }
  g.timerStart = variables.autoLow;
  g.timerMost = variables.autoHigh;
  g.timerIndex = static_cast<int16_t>(variables.autoVariable.Load());
  // A snapshot stores 0, so loading one leaves hero.placedFromSave at 0 and StartScene skips
  // PlaceSavedHero; the scene's script places the hero. A save stores savingAllowed instead.
  g.heroPlaced = snapshot ? 0 : sceneLoop.savingAllowed;
  // The hero's last safe position is saved, not his position at this moment.
  g.x = lastSafePosition.x;
  g.y = lastSafePosition.y;
  g.scale = lastSafePosition.scale;
  g.facing = lastSafePosition.facing;
  g.side = lastSafePosition.side;
  // The hero's shadows outlive the scene; a fade under way is saved as done.
  for (int l = 0; l < 2; ++l)
    g.shadowOn[l] = hero.shadows[l].on && !hero.shadows[l].fadingOut ? 1 : 0;
  g.shadowLevel = hero.shadowLevel;
  return g;
}

bool WriteSavegame(const std::string& path, bool snapshot) {
  // The flag is set only for the span of the capture and the write, and cleared whether or not the
  // write succeeds.
  saveRunning = true;
  std::vector<uint8_t> bytes = WriteSavegameBytes(CaptureSavegame(snapshot));
  bool ok = host::WriteFileAtomic(path, bytes.data(), bytes.size());
  saveRunning = false;
  if (!ok) LogLine("Savegame not written: %s", path.c_str());
  return ok;
}

bool CopySnapshot(const std::string& path) {
  std::vector<uint8_t> bytes;
  std::string snapshot = SavegamePath(kSaveSnapshotName);
  host::ReadResult read = host::ReadBoundedFile(snapshot, kSavegameMostBytes, bytes);
  Savegame checked;
  // A failed read is mapped to Truncated only to take the error branch; the log then says "no
  // snapshot" instead of a check text.
  SaveCheck check = read == host::ReadResult::Ok ? ReadSavegameBytes(bytes, ReadOptions(), checked)
                                                 : SaveCheck::Truncated;
  if (check != SaveCheck::Good) {
    LogLine("Snapshot not copied to %s: %s", path.c_str(),
            read == host::ReadResult::Ok ? SaveCheckText(check) : "no snapshot");
    return false;
  }
  saveRunning = true;
  char header[kSaveHeaderSize];
  SaveCopyHeaderFor(lightVersion != 0, header);
  // Only the first kSaveHeaderTextSize bytes are replaced, so the rest of the snapshot's header
  // block and its whole body are written as read.
  std::memcpy(bytes.data(), header, kSaveHeaderTextSize);  // the snapshot's block stays
  bool ok = host::WriteFileAtomic(path, bytes.data(), bytes.size());
  saveRunning = false;
  if (!ok) LogLine("Savegame not written: %s", path.c_str());
  return ok;
}

LoadResult LoadSavegame(const std::string& path) {
  std::vector<uint8_t> bytes;
  switch (host::ReadBoundedFile(path, kSavegameMostBytes, bytes)) {
    case host::ReadResult::Ok:
      break;
    case host::ReadResult::Missing:
      return LoadResult::Skipped;
    case host::ReadResult::TooLarge:
      LogLine("Savegame refused: %s: %s", path.c_str(), SaveCheckText(SaveCheck::TooLarge));
      return LoadResult::Refused;
    case host::ReadResult::NotRegular:
    case host::ReadResult::Failed:
      LogLine("Savegame refused: %s: not read", path.c_str());
      return LoadResult::Refused;
  }
  Savegame game;
  SaveCheck check = ReadSavegameBytes(bytes, ReadOptions(), game);
  // A file from the other version is skipped without a log line, like a missing one.
  if (check == SaveCheck::OtherVersion) return LoadResult::Skipped;
  if (check != SaveCheck::Good) {
    LogLine("Savegame refused: %s: %s", path.c_str(), SaveCheckText(check));
    return LoadResult::Refused;
  }
  ApplySavegame(game);
  return LoadResult::Loaded;
}

void ApplySavegame(const Savegame& g) {
  CopyText(music.savedName, sizeof music.savedName, g.music);
  // Music stops only when the saved tune differs from the playing one and music is not silenced.
  if (std::strcmp(music.savedName, music.name) != 0 && !MusicSilenced()) StopMusic();
  // Only the next scene's name is set; the caller's ChangeScene loads it.
  CopyText(gameLoop.nextSceneFile, sizeof gameLoop.nextSceneFile, g.scene);
  for (int i = 0; i < kVariables; ++i) SetVariable(i, g.values[i]);
  // Every slot is cleared first, so slots absent from the file end up empty instead of keeping the
  // tools held before.
  for (int slot = 0; slot < kToolSlots; ++slot) ClearToolSlot(slot);
  for (const SavegameTool& t : g.tools) {
    // The full kToolStoreBytes are copied whatever the picture's size, so each slot's store is
    // replaced completely.
    std::memcpy(tools.store[t.slot], t.store, kToolStoreBytes);
    CopyText(tools.names[t.slot], kToolNameSize, t.name);
    tools.used[t.slot] = 1;
  }
  RedrawToolStrip();
  variables.autoLow = g.timerStart;
  variables.autoHigh = g.timerMost;
  // The auto-increment count restarts at 0, whatever its value at saving time.
  variables.autoTicks = 0;
  variables.autoVariable = g.timerIndex;
  hero.placedFromSave = g.heroPlaced;
  lastSafePosition = {g.x, g.y, g.scale, g.facing, g.side};
  // An older file without the block reads as a new game's shadows (see Savegame).
  RestoreShadowLayers(g.shadowOn, g.shadowLevel);
  int16_t secondOutfit = GetVariableByName("ROOKISWOJ");
  // The outfit is reloaded only when ROOKISWOJ disagrees with the outfit now loaded; any value
  // other than 0 or 1 leaves the outfit unchanged.
  if (heroOutfit.second && secondOutfit == 0) LoadHeroOutfit(false);
  if (!heroOutfit.second && secondOutfit == 1) LoadHeroOutfit(true);
  // The cursor icons follow the restored GUN variable.
  SelectCursorIconSet(GetVariableByName("GUN") != 0);
  inGameMenu.gameLoaded = 1;
  music.gameLoaded = 1;
  tools.firstRow = 0;
}

std::string QuickSaveName() {
  host::WallTime t = host::Get().clock->LocalTime();
  char stamp[40];
  // Each field is reduced modulo its width, so the stamp always has its 16 characters after the
  // leading space. For example, 17 May 2001 10:05 gives " 2001-05-17 10-05".
  std::snprintf(stamp, sizeof stamp, " %04d-%02d-%02d %02d-%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100);
  return texts.quickSaveName + stamp + Extension();
}

int NewestQuickSave(const std::vector<std::string>& names, const std::string& quickSaveText,
                    bool light) {
  const std::string extension = light ? ".svl" : ".sav";
  // The name's exact length: the text, a space, the 16-character stamp and the extension. For
  // example, "Quick Save" gives 10 + 1 + 16 + 4 = 31.
  const size_t length = quickSaveText.size() + 1 + 16 + extension.size();
  int best = -1;
  long long bestKey = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    if (name.size() != length ||
        !EqualIgnoringCase(name.substr(0, quickSaveText.size()), quickSaveText) ||
        name[quickSaveText.size()] != ' ' ||
        !EqualIgnoringCase(name.substr(length - extension.size()), extension))
      continue;
    long long key = 0;
    if (!ParseStamp(name.substr(quickSaveText.size() + 1, 16), key)) continue;
    // The strict > keeps the first of equal keys.
    if (best < 0 || key > bestKey) {
      best = static_cast<int>(i);
      bestKey = key;
    }
  }
  return best;
}

void WriteSceneSnapshot() {
  std::string path = SavegamePath(kSaveSnapshotName);
  if (WriteSavegame(path, true)) return;
  // An older snapshot would carry another scene's state into the next copy.
  if (unlink(path.c_str()) == 0) LogLine("Old snapshot removed: %s", path.c_str());
}

void StepAutosave() {
  // The flag is set whether or not the copy succeeds.
  gameLoop.autosaveDone = 1;
  // The autosave is always a copy of the scene's start snapshot, never the state of the moment.
  CopySnapshot(SavegamePath(texts.autosaveName + Extension()));
}

bool SaveCurrentGame(const std::string& path) {
  // Until the player acts in a scene that allows saving, the save is the scene's start snapshot,
  // not the live state.
  return sceneLoop.savingAllowed && gameLoop.playerHasActed ? WriteSavegame(path, false)
                                                            : CopySnapshot(path);
}

void InstallSavegameMenuHooks() {
  savegameMenuHooks.save = SaveCurrentGame;
  savegameMenuHooks.load = LoadSavegame;
}

void QuickSave() {
  bool ok = SaveCurrentGame(SavegamePath(QuickSaveName()));
  ShowNotice(ok ? texts.quickSaveName.c_str() : texts.menu[kMenuWriteError].c_str());
}

void StepQuickSaveNotice() {
  if (noticePhase == 0) return;
  // Another path closed the panel, so the notice ends without fading.
  if (tooltip.state == kTooltipNone) {
    noticePhase = 0;
    return;
  }
  // While fading in, nothing happens until the panel is fully shown. After that, each call runs
  // one fade-out step until the panel is gone.
  if (noticePhase == 1 && tooltip.state != kTooltipShown) return;
  noticePhase = 2;
  TooltipFadeOutStep();
  if (tooltip.state == kTooltipNone) noticePhase = 0;
}

bool QuickLoad() {
  std::string folder = SavegameFolder();
  // The wildcard may list other files; NewestQuickSave keeps only names of the exact quick-save
  // shape.
  std::vector<std::string> names = host::ListWildcard(folder + "/" + texts.quickSaveName + "*.*");
  int newest = NewestQuickSave(names, texts.quickSaveName, lightVersion != 0);
  if (newest < 0) return false;
  LoadResult result = LoadSavegame(folder + "/" + names[static_cast<size_t>(newest)]);
  // A Skipped file (missing, or of the other version) shows no notice; only a refused one does.
  if (result == LoadResult::Refused) ShowNotice(texts.menu[kMenuReadError].c_str());
  return result == LoadResult::Loaded;
}
