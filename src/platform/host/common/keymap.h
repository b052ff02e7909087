// Key codes: USB HID usages (the SDL scancodes) to PC key codes, script key names, and the
// character a key press gives under the keyboard rules of the game.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "platform/host/host.h"

namespace host {

// PC key code for a HID usage (SDL_Scancode value); 0 when the key has none.
uint8_t PcCodeForUsage(int usage);
// HID usage for a script key name such as "F5", "ESCAPE", "A", "KP_7", "LSHIFT"
// (the SDL scancode names without the prefix, case-insensitive); -1 when unknown.
int UsageForKeyName(std::string_view name);

// Modifier and lock state at a key press.
enum KeyMods : uint32_t {
  kModShift = 1,
  // Either physical Ctrl key. AltGr is reported as kModRAlt alone, never as Ctrl, so that it
  // keeps typing the layout's letters instead of control characters.
  kModCtrl = 2,
  kModLAlt = 4,
  kModRAlt = 8,  // AltGr
  kModNum = 16,  // Num Lock on
  kModCaps = 32,
};

// What a key-down means as a character, decided before any text event arrives.
struct KeyDownChar {
  bool decided = false;  // true: `ch` is final; false: wait for the text event that follows
  uint8_t ch = 0;
};
// usage: HID usage; layoutLetter: the lower-case letter the layout puts on the key, or 0.
KeyDownChar CharForKeyDown(int usage, uint32_t mods, char layoutLetter);

// The buffered keyboard device both backends share: a 16-event ring filled by the window's event
// pump and read by the keyboard poll on its own thread, plus the character of each key's latest
// press.
class KeyboardBuffer {
 public:
  // A physical transition. Auto-repeats never reach here. Dropped while unacquired or when full.
  void KeyDown(uint8_t code, KeyDownChar c);
  void KeyUp(uint8_t code);
  // The text event that followed the latest undecided key-down, in UTF-8.
  void Text(const char* utf8);

  bool Acquire();
  void Unacquire();
  KbResult GetData(KeyEvent* buf, uint32_t& n, bool peek);
  uint8_t CharForLastPress(uint8_t code);
  void InjectInputLost() { inputLost_ = true; }

 private:
  void Push(KeyEvent e);
  std::mutex mutex_;
  KeyEvent ring_[kKeyBufferSize];
  uint32_t head_ = 0, count_ = 0;
  bool acquired_ = false;
  bool inputLost_ = false;
  int pendingTextCode_ = -1;  // key-down still waiting for its text
  uint8_t lastChar_[256] = {};
};

}  // namespace host
