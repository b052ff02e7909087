// The visible part of the scene: the view's scroll and its limits. The session's 14 ms callback
// scrolls it; painters, faces and scripts read it.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"

constexpr int16_t kUnsetTrigger = -1000;

struct ViewState {
  Shared<int32_t> scrollX{0};
  Shared<int16_t> scrollLimit{376};
  Shared<int16_t> leftLimit{0};
  Shared<int8_t> scrollDirection{0};  // -1 left, 1 right, 0 still; set by the main thread
  Shared<uint8_t> scrolledThisTick{0};
  Shared<uint8_t> canScroll{0};  // the scene is wider than the screen
  int16_t pendingScroll = 0;     // where the next scene refresh puts the view
  // SETPOSSCROLL's points the hero walks to on an edge click; an x of -1000 or less is unset.
  int16_t triggerLeftX = kUnsetTrigger, triggerLeftY = 0;
  int16_t triggerRightX = kUnsetTrigger, triggerRightY = 0;
};
extern ViewState view;
