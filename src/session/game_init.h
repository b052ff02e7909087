// Game initialisation: the working block, the global archives, pictures, banks and texts, the
// two game timers, and the start of the game loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/picture.h"
#include "draw/picture_file.h"
#include "platform/host/common/shared_word.h"

constexpr int kBusyCursorFrames = 20, kBusyCursorCycle = 10;
constexpr int kPointerCursors = 3;
constexpr int kGunPictures = 5;
constexpr int kShadowPictures = 60, kTurnShadowPictures = 17;
constexpr int kFirePictures = 32;
constexpr int kCursorAnimationPictures = 186;
constexpr int kColourTables = 7, kColourTableColours = 80;
constexpr int kLightMasks = 6;
constexpr int kGameClockSlot = 1, kGameClockPeriodMs = 5;
constexpr int kCallbackSlot = 2, kCallbackPeriodMs = 14;
constexpr int kPortraitSize = 132;
constexpr size_t kWorkPictureBytes = 300000;

// One block per process, carved into regions at fixed offsets. Each region is as large as its
// largest use; the picture regions are whole Picture16 blocks of their size.
struct WorkingBlock {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
  uint32_t allocations = 0;             // how often a block was allocated (once per process)
  Picture16* backgroundCopy = nullptr;  // 1016 x 480
  Picture16* secondPicture = nullptr;   // 1016 x 480: the background kept across a scene change
  uint8_t* workBuffer = nullptr;
  uint8_t* workPicture = nullptr;
  uint8_t* generalBuffer = nullptr;  // also the savegame copy buffer
  uint8_t* largeWorkBuffer = nullptr;
  Picture16* toolStrip = nullptr;    // three belts side by side
  Picture16* portraits[2] = {};      // 132 x 132 each
  Picture16* fadePicture = nullptr;  // 640 x 480: the screen as a fade leaves it
  Picture16* fadeGoal = nullptr;     // 640 x 480: the screen as the fade ends
};
extern WorkingBlock workingBlock;

// Everything a session loads once from the global archives.
struct GlobalAssets {
  int resourcePak = -1, globalPak = -1;
  Picture16Ptr busyCursor[kBusyCursorFrames];
  Picture16Ptr pointer[kPointerCursors];  // WSK, WSK_PLUS, WSK_MIN
  std::vector<uint8_t> elementList;
  Picture16Ptr belt, pointerFrame;  // BELKA, RAMKA
  Picture16Ptr gun[kGunPictures];
  Picture16Ptr heroShadow;
  PackedPicture8 shadows[kShadowPictures];          // first session
  PackedPicture8 turnShadows[kTurnShadowPictures];  // first session
  char fireNames[kFirePictures][14] = {};
  std::vector<uint8_t> effectBank, talkBank;  // first session
  Picture16Ptr cursorAnimations[kCursorAnimationPictures];
  Picture16Ptr guiFrame, slider;
  uint16_t colourTables[kColourTables][kColourTableColours] = {};
  Picture8Ptr lightMasks[kLightMasks];
  uint32_t firstSessionLoads = 0;  // how often the first-session pictures were loaded
};
extern GlobalAssets globals;

// The session's sprites that live from its start to its end.
struct SessionSprites {
  int16_t cursor = -1, pointerFrame = -1;
  Shared<const Picture16*> cursorPicture{nullptr};  // the 14 ms callback shows the busy cursor
};
extern SessionSprites sessionSprites;

extern uint8_t firstSession;
extern uint8_t fadeRequested;  // the next scene refresh fades into the scene

void StartGameSession();
// The parts of a session start, in order; StartGameSession runs them and then the game loop.
void AllocateWorkingBlock();
void LoadGlobalAssets();
// The two game timers.
void GameClockCallback();
void SceneCallback();
// The screen wipe: black from the top and bottom edges to the middle, two rows per step.
void WipeScreen(bool paced);
// The archive a global member lies in: the resource archive when it has it, else the global one.
int GlobalArchiveOf(const char* name);
// Global pictures and members, each from the archive that holds it.
Picture16Ptr LoadGlobal16(const std::string& name);
PackedPicture8 LoadGlobalPacked(const std::string& name);
std::vector<uint8_t> LoadGlobalBytes(const char* name);
