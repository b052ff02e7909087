// The hero's tools: the 84 tool slots with their pictures, the tool in his hand, the put-back
// that every path uses, and the display texts the element list gives the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "formats/picture.h"

constexpr int kToolSlots = 84;
constexpr int kHeroToolSlots = 66;  // the pocket count: slots below it are the front part
constexpr int kToolNameSize = 14;   // 13 characters and the terminator
constexpr int kToolNameLength = kToolNameSize - 1;
constexpr int kToolStoreBytes = 3540;  // a slot's picture: width, height, then the pixels

// The tools the hero carries and the one in his hand.
struct ToolState {
  uint8_t used[kToolSlots] = {};
  char names[kToolSlots][kToolNameSize] = {};
  alignas(4) uint8_t store[kToolSlots][kToolStoreBytes] = {};
  int16_t toolSprites[kToolSlots] = {};    // the tool screen's sprites, -1 when none
  int16_t shadowSprites[kToolSlots] = {};  // each tool's shadow on the screen, -1 when none
  int32_t firstRow = 0;                    // the tool screen's top row
  char heldName[kToolNameSize] = {};       // empty: nothing in hand
  const Picture16* heldPicture = nullptr;
  // The tool in hand is a copy of its own: the scene entry it came from goes with the scene,
  // the slot it came from may be filled again. Two copies used in turn, so the cursor sprite
  // never points at a freed copy before the painter moves it onto the new one.
  Picture16Ptr converted[2];
  int nextConverted = 0;
};
extern ToolState tools;

// Empties the slots and the hand (a new session).
void ResetTools();
// Whether the picture fits a slot's store (4 + 2 x width x height bytes at most).
bool PictureFitsSlot(const Picture16& picture);
// The slot's picture, or null for a free slot.
const Picture16* SlotPicture(int slot);
// The first free slot of the front part (0 to 65) or the back part (66 to 83); -1 when full.
int FirstFreeToolSlot(bool frontPart);
// The tool screen shows the front part while "MARZECZY" is nonzero, else the back part; the
// put-back and HAVETOOL fill that part.
bool FrontPartShown();
// Writes the tool into the slot: its picture, its name (cut to 13 characters), occupied. A
// picture larger than the store is refused with a log line and answers false.
bool StoreTool(int slot, const char* name, const Picture16& picture);
// Frees a slot.
void ClearToolSlot(int slot);
// The tool into the hand: its name and a copy of its picture (an 8-bit one converted).
void HoldTool(const char* name, const Picture16& picture);
Picture16Ptr ConvertTo16(const Picture8& source);

// The held tool into the first free slot of the part the tool screen shows. When no slot is free
// or the picture does not fit, the tool stays in hand (and the answer is false): it would
// otherwise be lost for good.
bool PutHeldToolBack();
// Forgets the tool in hand.
void DropHeldTool();
// Moves the back part's tools into free slots of the front part, in slot order (EXTRA 11).
void MoveBackToolsToFront();

// The display text of a tool from the element list's triples of words: the second word of the
// first triple whose third word is the tool's name, underscores as blanks; "???" when none.
// Only the given bytes are read; a partial triple at the end matches nothing.
std::string LookUpToolText(std::span<const uint8_t> elementList, const char* toolName);
