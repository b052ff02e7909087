// The working block: one block per process, carved into picture and buffer regions at fixed
// offsets. The session allocates it once; the painters, faces and menus draw into its regions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "formats/picture.h"

constexpr int kPortraitSize = 132;
constexpr size_t kWorkPictureBytes = 300000;
// The streamed animas' frame picture: 16-bit pixels, a region of its own so that clearing it
// touches nothing else. Last in the block, for its odd size.
constexpr size_t kFilmBufferBytes = 2229999;

// Each region is as large as its largest use; the picture regions are whole Picture16 blocks of
// their size.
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
  uint8_t* filmBuffer = nullptr;     // kFilmBufferBytes
};
extern WorkingBlock workingBlock;
