// The hero's tools: slots, the hand, the put-back and the tools' display texts.
#include "world/tools.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/app_services.h"
#include "script/game_loop_state.h"
#include "script/variables.h"

ToolState tools;

void ResetTools() {
  // Each sprite index is set to -1, meaning none. DropHeldTool runs last, so the hand is empty
  // along with every slot.
  std::memset(tools.used, 0, sizeof tools.used);
  std::memset(tools.names, 0, sizeof tools.names);
  std::memset(tools.store, 0, sizeof tools.store);
  for (int i = 0; i < kToolSlots; ++i) tools.toolSprites[i] = tools.shadowSprites[i] = -1;
  tools.firstRow = 0;
  DropHeldTool();
}

bool PictureFitsSlot(const Picture16& picture) {
  // The layout is a 4-byte width and height header, then 2 bytes per pixel. A 42x42 picture needs
  // 4 + 3528 = 3532 bytes and fits; 43x42 needs 3616 and is refused. The size_t cast keeps the
  // product from overflowing int.
  return 4 + 2 * static_cast<size_t>(picture.width) * picture.height <=
         static_cast<size_t>(kToolStoreBytes);
}

const Picture16* SlotPicture(int slot) {
  if (slot < 0 || slot >= kToolSlots || !tools.used[slot]) return nullptr;
  // A slot's store holds the picture itself, header first, so the bytes are read in place as a
  // Picture16.
  return reinterpret_cast<const Picture16*>(tools.store[slot]);
}

int FirstFreeToolSlot(bool frontPart) {
  // The front part is slots 0 to 65 and the back part 66 to 83. The lowest free index in the part
  // wins.
  int first = frontPart ? 0 : kHeroToolSlots, end = frontPart ? kHeroToolSlots : kToolSlots;
  for (int slot = first; slot < end; ++slot)
    if (!tools.used[slot]) return slot;
  return -1;
}

bool FrontPartShown() {
  return GetVariableByName("MARZECZY") != 0;
}

bool StoreTool(int slot, const char* name, const Picture16& picture) {
  if (slot < 0 || slot >= kToolSlots) return false;
  // The store has room for 1768 pixels; a larger picture would run into the next slot.
  if (!PictureFitsSlot(picture)) {
    LogLine("Tool %.13s: picture %dx%d too large for a tool slot", name, picture.width,
            picture.height);
    return false;
  }
  size_t bytes = 4 + 2 * static_cast<size_t>(picture.width) * picture.height;
  // A picture already living in this slot's store is not copied onto itself. memmove still copes
  // if the source overlaps another slot.
  if (reinterpret_cast<const uint8_t*>(&picture) != tools.store[slot])
    std::memmove(tools.store[slot], &picture, bytes);
  std::snprintf(tools.names[slot], kToolNameSize, "%.*s", kToolNameLength, name);
  tools.used[slot] = 1;
  return true;
}

void ClearToolSlot(int slot) {
  if (slot < 0 || slot >= kToolSlots) return;
  // Only the flag and the name are cleared. The stale store bytes stay, but SlotPicture answers
  // null because of the flag.
  tools.used[slot] = 0;
  tools.names[slot][0] = 0;
}

Picture16Ptr ConvertTo16(const Picture8& source) {
  Picture16Ptr p = NewPicture16(source.width, source.height);
  const uint8_t* from = source.Pixels();
  uint16_t* to = p->Pixels();
  for (size_t i = 0, n = static_cast<size_t>(source.width) * source.height; i < n; ++i)
    to[i] = source.Colour(from[i]);
  return p;
}

void HoldTool(const char* name, const Picture16& picture) {
  // The copy overwritten here is the one made two holds ago, never the one the previous hold made.
  Picture16Ptr& copy = tools.converted[tools.nextConverted];
  tools.nextConverted = 1 - tools.nextConverted;
  copy = NewPicture16(picture.width, picture.height);
  // Only the pixels are copied; width and height come from NewPicture16.
  std::memcpy(copy->Pixels(), picture.Pixels(),
              2 * static_cast<size_t>(picture.width) * picture.height);
  tools.heldPicture = copy.get();
  std::snprintf(tools.heldName, sizeof tools.heldName, "%.*s", kToolNameLength, name);
}

bool PutHeldToolBack() {
  // An empty hand counts as put back.
  if (!tools.heldName[0]) return true;
  static const Picture16 kNoPicture{};  // a name without a picture keeps an empty one
  const Picture16& picture = tools.heldPicture ? *tools.heldPicture : kNoPicture;
  // The part is chosen by what the tool screen shows at the moment of the put-back.
  int slot = FirstFreeToolSlot(FrontPartShown());
  if (slot < 0) {
    // No rule says where a tool goes when the pockets are full; it stays in hand.
    LogLine("Tool %s: no free slot, kept in hand", tools.heldName);
  } else if (StoreTool(slot, tools.heldName, picture)) {
    DropHeldTool();
    return true;
  }
  // On failure the cursor goes back to tool mode, so the tool stays visibly in hand.
  gameLoop.cursorMode = kModeTool;
  return false;
}

void DropHeldTool() {
  tools.heldName[0] = 0;
  tools.heldPicture = nullptr;
}

void MoveBackToolsToFront() {
  for (int slot = kHeroToolSlots; slot < kToolSlots; ++slot) {
    if (!tools.used[slot]) continue;
    // Back slots are taken in ascending order. Once the front part is full the loop stops, and the
    // remaining back tools stay where they are.
    int front = FirstFreeToolSlot(true);
    if (front < 0) return;
    // The whole store is copied, so the header and pixels move together whatever the picture's
    // size.
    std::memcpy(tools.store[front], tools.store[slot], kToolStoreBytes);
    std::memcpy(tools.names[front], tools.names[slot], kToolNameSize);
    tools.used[front] = 1;
    ClearToolSlot(slot);
  }
}

namespace {

// The next word of the list from `at`: words are split by blanks and line ends.
bool NextWord(std::span<const uint8_t> list, size_t& at, std::string& word) {
  while (at < list.size() && std::isspace(list[at])) ++at;
  // A zero byte ends the list even before the span does.
  if (at >= list.size() || list[at] == 0) return false;
  word.clear();
  while (at < list.size() && list[at] != 0 && !std::isspace(list[at]))
    word.push_back(static_cast<char>(list[at++]));
  return true;
}

}  // namespace

std::string LookUpToolText(std::span<const uint8_t> elementList, const char* toolName) {
  size_t at = 0;
  std::string first, text, name;
  // Words are consumed three at a time, and the match is exact and case-sensitive. For example, "x
  // Red_key KEY" with toolName "KEY" gives "Red key".
  while (NextWord(elementList, at, first) && NextWord(elementList, at, text) &&
         NextWord(elementList, at, name)) {
    if (name != toolName) continue;
    for (char& c : text)
      if (c == '_') c = ' ';
    return text;
  }
  return "???";
}
