// The keyboard, polled as buffered key events every 40 ms, and the mouse fields the window
// procedure fills.
#pragma once

#include <cstdint>

#include "platform/host/common/shared_word.h"
#include "platform/host/host.h"

constexpr int kKeyAnyAlt = 250, kKeyAnyShift = 251, kKeyAnyCtrl = 252;
constexpr int kKeyEscape = 1;
constexpr uint8_t kKeyLAlt = 0x38, kKeyRAlt = 0xB8, kKeyLShift = 0x2A, kKeyRShift = 0x36,
                  kKeyLCtrl = 0x1D, kKeyRCtrl = 0x9D, kKeyNumLock = 0x45, kKeyCapsLock = 0x3A;

struct InputState {
  bool directInput = false;      // the host keyboard service exists
  Shared<bool> keyboard{false};  // the keyboard device was created (the poll thread reads it)
  int (*idleCallback)() = nullptr;
  Shared<uint32_t> ready{0};
  Shared<uint32_t> pollBusy{0};
  Shared<uint32_t> deviceChange{0};
  Shared<uint32_t> deactivated{0};
  Shared<uint8_t> keyState[256];
  Shared<uint8_t> keyEdge[256];
  Shared<uint8_t> lastChar{0};
  host::KeyEvent eventBuffer[host::kKeyBufferSize];
  // Written by the window procedure (and the scroll code); this layer never writes them.
  Shared<int32_t> mouseX{0}, mouseY{0};
  Shared<int32_t> mouseClientX{0}, mouseClientY{0};
  Shared<int32_t> mouseButtons{0};
  Shared<int32_t> leftButton{0}, rightButton{0}, middleButton{0};
};

extern InputState input;

int InitInput(int (*idleCallback)());
int CreateKeyboard();
int ReleaseInput();
void SetInputActive(int mode);
// Keeps the poll out for good: a flag only, safe from the crash handler.
void HaltInput();
int IsKeyDown(int code);
int KeyPressed(int code);
uint8_t LastChar();
uint8_t WaitForChar();
void PollInput();
void ReadKeyboard();
uint8_t TranslateScanCode(uint8_t code);
