// Game initialisation: the working block, the global archives, pictures, banks and texts, the
// two game timers, and the start of the game loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/picture_file.h"
#include "draw/working_block.h"
#include "formats/picture.h"
#include "platform/host/common/shared_word.h"

constexpr int kBusyCursorFrames = 20, kBusyCursorCycle = 10;
constexpr int kGunPictures = 5;
constexpr int kFirePictures = 32;
constexpr int kGameClockSlot = 1, kGameClockPeriodMs = 5;
constexpr int kCallbackSlot = 2, kCallbackPeriodMs = 14;

// Everything a session loads once from the global archives.
struct GlobalAssets {
  Picture16Ptr busyCursor[kBusyCursorFrames];
  std::vector<uint8_t> elementList;
  Picture16Ptr belt, pointerFrame;  // BELKA, RAMKA
  Picture16Ptr gun[kGunPictures];
  char fireNames[kFirePictures][14] = {};
  std::vector<uint8_t> effectBank, talkBank;  // first session
  Picture16Ptr guiFrame, slider;
  uint32_t firstSessionLoads = 0;  // how often the first-session pictures were loaded
};
extern GlobalAssets globals;

extern uint8_t firstSession;

void StartGameSession();
// The parts of a session start, in order; StartGameSession runs them and then the game loop.
void AllocateWorkingBlock();
void LoadGlobalAssets();
// The tool strip's background: the belt three times side by side, 792 pixels apart.
void BuildToolStrip();
// The two game timers.
void GameClockCallback();
void SceneCallback();
// The screen wipe: black from the top and bottom edges to the middle, two rows per step.
void WipeScreen(bool paced);
