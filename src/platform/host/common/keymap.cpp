// The HID usage to PC key code table, key names, key-down characters and the shared key ring.
#include "platform/host/common/keymap.h"

#include <cstring>
#include <iterator>

#include "platform/host/common/codepage.h"

namespace host {
namespace {

// HID keyboard usages (the values SDL uses for its scancodes) that the rules below name.
constexpr int kUsageReturn = 40, kUsageEscape = 41, kUsageBackspace = 42, kUsageTab = 43;
constexpr int kUsageKpDivide = 84, kUsageKpEnter = 88;
constexpr int kUsageKp1 = 89, kUsageKp9 = 97, kUsageKp0 = 98, kUsageKpPeriod = 99;

struct KeyEntry {
  int usage;
  uint8_t code;  // PC set-1 code; extended keys are 0x80 + their second byte
  const char* name;
};

// A full PC keyboard. Keys a PC keyboard does not have are left out and read as code 0.
constexpr KeyEntry kKeys[] = {
    {4, 0x1E, "A"},
    {5, 0x30, "B"},
    {6, 0x2E, "C"},
    {7, 0x20, "D"},
    {8, 0x12, "E"},
    {9, 0x21, "F"},
    {10, 0x22, "G"},
    {11, 0x23, "H"},
    {12, 0x17, "I"},
    {13, 0x24, "J"},
    {14, 0x25, "K"},
    {15, 0x26, "L"},
    {16, 0x32, "M"},
    {17, 0x31, "N"},
    {18, 0x18, "O"},
    {19, 0x19, "P"},
    {20, 0x10, "Q"},
    {21, 0x13, "R"},
    {22, 0x1F, "S"},
    {23, 0x14, "T"},
    {24, 0x16, "U"},
    {25, 0x2F, "V"},
    {26, 0x11, "W"},
    {27, 0x2D, "X"},
    {28, 0x15, "Y"},
    {29, 0x2C, "Z"},
    {30, 0x02, "1"},
    {31, 0x03, "2"},
    {32, 0x04, "3"},
    {33, 0x05, "4"},
    {34, 0x06, "5"},
    {35, 0x07, "6"},
    {36, 0x08, "7"},
    {37, 0x09, "8"},
    {38, 0x0A, "9"},
    {39, 0x0B, "0"},
    {40, 0x1C, "RETURN"},
    {41, 0x01, "ESCAPE"},
    {42, 0x0E, "BACKSPACE"},
    {43, 0x0F, "TAB"},
    {44, 0x39, "SPACE"},
    {45, 0x0C, "MINUS"},
    {46, 0x0D, "EQUALS"},
    {47, 0x1A, "LEFTBRACKET"},
    {48, 0x1B, "RIGHTBRACKET"},
    {49, 0x2B, "BACKSLASH"},
    {50, 0x2B, "NONUSHASH"},  // the ISO keyboard's key beside Return sends the same code
    {51, 0x27, "SEMICOLON"},
    {52, 0x28, "APOSTROPHE"},
    {53, 0x29, "GRAVE"},
    {54, 0x33, "COMMA"},
    {55, 0x34, "PERIOD"},
    {56, 0x35, "SLASH"},
    {57, 0x3A, "CAPSLOCK"},
    {58, 0x3B, "F1"},
    {59, 0x3C, "F2"},
    {60, 0x3D, "F3"},
    {61, 0x3E, "F4"},
    {62, 0x3F, "F5"},
    {63, 0x40, "F6"},
    {64, 0x41, "F7"},
    {65, 0x42, "F8"},
    {66, 0x43, "F9"},
    {67, 0x44, "F10"},
    {68, 0x57, "F11"},
    {69, 0x58, "F12"},
    {70, 0xB7, "PRINTSCREEN"},
    {71, 0x46, "SCROLLLOCK"},
    {72, 0xC5, "PAUSE"},
    {73, 0xD2, "INSERT"},
    {74, 0xC7, "HOME"},
    {75, 0xC9, "PAGEUP"},
    {76, 0xD3, "DELETE"},
    {77, 0xCF, "END"},
    {78, 0xD1, "PAGEDOWN"},
    {79, 0xCD, "RIGHT"},
    {80, 0xCB, "LEFT"},
    {81, 0xD0, "DOWN"},
    {82, 0xC8, "UP"},
    {83, 0x45, "NUMLOCKCLEAR"},
    {84, 0xB5, "KP_DIVIDE"},
    {85, 0x37, "KP_MULTIPLY"},
    {86, 0x4A, "KP_MINUS"},
    {87, 0x4E, "KP_PLUS"},
    {88, 0x9C, "KP_ENTER"},
    {89, 0x4F, "KP_1"},
    {90, 0x50, "KP_2"},
    {91, 0x51, "KP_3"},
    {92, 0x4B, "KP_4"},
    {93, 0x4C, "KP_5"},
    {94, 0x4D, "KP_6"},
    {95, 0x47, "KP_7"},
    {96, 0x48, "KP_8"},
    {97, 0x49, "KP_9"},
    {98, 0x52, "KP_0"},
    {99, 0x53, "KP_PERIOD"},
    {100, 0x56, "NONUSBACKSLASH"},
    {101, 0xDD, "APPLICATION"},
    {224, 0x1D, "LCTRL"},
    {225, 0x2A, "LSHIFT"},
    {226, 0x38, "LALT"},
    {227, 0xDB, "LGUI"},
    {228, 0x9D, "RCTRL"},
    {229, 0x36, "RSHIFT"},
    {230, 0xB8, "RALT"},
    {231, 0xDC, "RGUI"},
};

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != b[i]) return false;
  }
  return true;
}

}  // namespace

uint8_t PcCodeForUsage(int usage) {
  for (const KeyEntry& k : kKeys) {
    if (k.usage == usage) return k.code;
  }
  return 0;
}

int UsageForKeyName(std::string_view name) {
  for (const KeyEntry& k : kKeys) {
    if (SameName(name, k.name)) return k.usage;
  }
  return -1;
}

KeyDownChar CharForKeyDown(int usage, uint32_t mods, char layoutLetter) {
  // With Num Lock on the keypad types digits whatever the layout puts there.
  if (mods & kModNum) {
    if (usage >= kUsageKp1 && usage <= kUsageKp9) {
      return {true, static_cast<uint8_t>('1' + usage - kUsageKp1)};
    }
    if (usage == kUsageKp0) return {true, '0'};
    if (usage == kUsageKpPeriod) return {true, '.'};
  }
  if (usage == kUsageKpEnter) return {true, 13};
  if (usage == kUsageKpDivide) return {true, '/'};
  // Control characters never come as text, so Ctrl+letter is decided here. kModCtrl is the
  // physical Ctrl key only: AltGr arrives as kModRAlt and must keep typing its layout letters.
  if ((mods & kModCtrl) && layoutLetter >= 'a' && layoutLetter <= 'z') {
    return {true, static_cast<uint8_t>(layoutLetter - 'a' + 1)};
  }
  switch (usage) {
    case kUsageEscape:
      return {true, 27};
    case kUsageReturn:
      return {true, 13};
    case kUsageBackspace:
      return {true, 8};
    case kUsageTab:
      return {true, 9};
    default:
      return {};
  }
}

void KeyboardBuffer::Push(KeyEvent e) {
  ring_[(head_ + count_) % kKeyBufferSize] = e;
  ++count_;
}

void KeyboardBuffer::KeyDown(uint8_t code, KeyDownChar c) {
  std::lock_guard<std::mutex> lock(mutex_);
  pendingTextCode_ = -1;
  // A press the poll will never see must not change the character of one it will see.
  if (!acquired_ || count_ == kKeyBufferSize) return;
  Push({code, 0x80});
  lastChar_[code] = c.decided ? c.ch : 0;
  if (!c.decided) pendingTextCode_ = code;
}

void KeyboardBuffer::KeyUp(uint8_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  pendingTextCode_ = -1;
  if (!acquired_ || count_ == kKeyBufferSize) return;
  Push({code, 0});
}

void KeyboardBuffer::Text(const char* utf8) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (pendingTextCode_ < 0 || utf8 == nullptr) return;
  // Broken UTF-8 decodes as 0, and a character the page lacks converts to 0.
  lastChar_[pendingTextCode_] = FromUnicode(CodePage::Windows1250, DecodeUtf8(utf8, nullptr));
  pendingTextCode_ = -1;
}

bool KeyboardBuffer::Acquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  acquired_ = true;
  return true;
}

// The events already buffered stay, as a real device keeps them; new ones are dropped.
void KeyboardBuffer::Unacquire() {
  std::lock_guard<std::mutex> lock(mutex_);
  acquired_ = false;
  pendingTextCode_ = -1;
}

KbResult KeyboardBuffer::GetData(KeyEvent* buf, uint32_t& n, bool peek) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!acquired_) return KbResult::NotAcquired;
  if (peek) {
    n = count_;
    return KbResult::Ok;
  }
  // Lost input shows on a read, not on a peek: the reader peeks first and re-acquires only when
  // its read fails, so this is the path an injected loss must reach.
  if (inputLost_) {
    inputLost_ = false;
    acquired_ = false;
    return KbResult::InputLost;
  }
  // Without a buffer the events are taken and thrown away, which flushes the device.
  uint32_t taken = n < count_ ? n : count_;
  for (uint32_t i = 0; i < taken; ++i) {
    if (buf != nullptr) buf[i] = ring_[head_];
    head_ = (head_ + 1) % kKeyBufferSize;
  }
  count_ -= taken;
  n = taken;
  return KbResult::Ok;
}

uint8_t KeyboardBuffer::CharForLastPress(uint8_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastChar_[code];
}

}  // namespace host
