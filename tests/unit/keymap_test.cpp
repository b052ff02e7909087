// Tests of the key code table, key names, key-down characters and the buffered key ring.
#include "platform/host/common/keymap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace host {
namespace {

// One row per key: its name, the usage UsageForKeyName gives for that name, and the code
// PcCodeForUsage gives for that usage.
struct KeyCase {
  const char* name;
  int usage;
  uint8_t code;
};

TEST(KeyMap, NamesUsagesAndPcCodes) {
  const KeyCase cases[] = {
      {"ESCAPE", 41, 0x01},
      {"1", 30, 0x02},
      {"0", 39, 0x0B},
      {"BACKSPACE", 42, 0x0E},
      {"TAB", 43, 0x0F},
      {"Q", 20, 0x10},
      {"P", 19, 0x19},
      {"RETURN", 40, 0x1C},
      {"LCTRL", 224, 0x1D},
      {"A", 4, 0x1E},
      {"L", 15, 0x26},
      {"GRAVE", 53, 0x29},
      {"LSHIFT", 225, 0x2A},
      {"BACKSLASH", 49, 0x2B},
      {"Z", 29, 0x2C},
      {"M", 16, 0x32},
      {"SLASH", 56, 0x35},
      {"RSHIFT", 229, 0x36},
      {"KP_MULTIPLY", 85, 0x37},
      {"LALT", 226, 0x38},
      {"SPACE", 44, 0x39},
      {"CAPSLOCK", 57, 0x3A},
      {"F1", 58, 0x3B},
      {"F5", 62, 0x3F},
      {"F6", 63, 0x40},
      {"F10", 67, 0x44},
      {"NUMLOCKCLEAR", 83, 0x45},
      {"SCROLLLOCK", 71, 0x46},
      {"KP_7", 95, 0x47},
      {"KP_MINUS", 86, 0x4A},
      {"KP_5", 93, 0x4C},
      {"KP_PLUS", 87, 0x4E},
      {"KP_1", 89, 0x4F},
      {"KP_0", 98, 0x52},
      {"KP_PERIOD", 99, 0x53},
      {"NONUSBACKSLASH", 100, 0x56},
      {"F11", 68, 0x57},
      {"F12", 69, 0x58},
      {"KP_ENTER", 88, 0x9C},
      {"RCTRL", 228, 0x9D},
      {"KP_DIVIDE", 84, 0xB5},
      {"PRINTSCREEN", 70, 0xB7},
      {"RALT", 230, 0xB8},
      {"PAUSE", 72, 0xC5},
      {"HOME", 74, 0xC7},
      {"UP", 82, 0xC8},
      {"PAGEUP", 75, 0xC9},
      {"LEFT", 80, 0xCB},
      {"RIGHT", 79, 0xCD},
      {"END", 77, 0xCF},
      {"DOWN", 81, 0xD0},
      {"PAGEDOWN", 78, 0xD1},
      {"INSERT", 73, 0xD2},
      {"DELETE", 76, 0xD3},
      {"LGUI", 227, 0xDB},
      {"RGUI", 231, 0xDC},
      {"APPLICATION", 101, 0xDD},
  };
  for (const KeyCase& c : cases) {
    // The trace labels any failure with the key's name, since a failing row shows only numbers.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(UsageForKeyName(c.name), c.usage);
    EXPECT_EQ(PcCodeForUsage(c.usage), c.code);
  }
}

TEST(KeyMap, EveryPcCodeBelongsToOneKey) {
  // A slip in the table shows up as two keys sharing a code. Only the ISO key beside Return
  // shares the backslash code, as it does on a real keyboard.
  std::map<uint8_t, std::vector<int>> usagesByCode;
  int mapped = 0;
  // Usages 0 to 511 are scanned, and code 0 counts as unmapped. Each mapped code collects the
  // usages that produce it.
  for (int usage = 0; usage < 512; ++usage) {
    const uint8_t code = PcCodeForUsage(usage);
    if (code == 0) continue;
    usagesByCode[code].push_back(usage);
    ++mapped;
  }
  EXPECT_GE(mapped, 104);  // a full PC keyboard
  for (const auto& [code, usages] : usagesByCode) {
    // Only 0x2B may collect two usages, 49 and 50, in that order. Every other code must have
    // exactly one.
    if (code == 0x2B) {
      EXPECT_EQ(usages, (std::vector<int>{49, 50}));
    } else {
      EXPECT_EQ(usages.size(), 1u) << "code " << int(code);
    }
  }
}

TEST(KeyMap, NamesIgnoreCaseAndUnknownsAreRefused) {
  EXPECT_EQ(UsageForKeyName("escape"), 41);
  EXPECT_EQ(UsageForKeyName("Kp_Enter"), 88);
  EXPECT_EQ(UsageForKeyName("f12"), 69);
  EXPECT_EQ(UsageForKeyName("b"), 5);
  // Only exact names match, whatever their case. A trailing space, a bare prefix, a longer name, a
  // short form or an empty string all give -1.
  for (const char* bad : {"", "F25", "KP_", "ESC", "SDL_SCANCODE_A", "A ", "ESCAPEX"}) {
    EXPECT_EQ(UsageForKeyName(bad), -1) << bad;
  }
  // Negative, unmapped and very large usages all give code 0.
  for (int usage : {-1, 0, 3, 255, 232, 100000}) {
    EXPECT_EQ(PcCodeForUsage(usage), 0) << usage;
  }
}

// letter is the character the layout puts on the key (0 if none). decided says whether
// CharForKeyDown settles the character at key-down; ch is that character when decided and 0
// otherwise.
struct CharCase {
  const char* what;
  int usage;
  uint32_t mods;
  char letter;
  bool decided;
  uint8_t ch;
};

TEST(KeyChar, RulesInOrder) {
  // From the rows: keypad digits and point count only with Num Lock and come before Ctrl. Keypad
  // Enter and divide ignore Num Lock. Ctrl with a layout letter gives that letter's place in the
  // alphabet, so 'z' gives 26 even on usage 28. AltGr alone, plain letters, keypad minus and F5
  // wait for text.
  const CharCase cases[] = {
      {"keypad 7, Num Lock on", 95, kModNum, 0, true, '7'},
      {"keypad 7, Num Lock off", 95, 0, 0, false, 0},
      {"keypad 1, Num Lock on", 89, kModNum, 0, true, '1'},
      {"keypad 9, Num Lock on", 97, kModNum, 0, true, '9'},
      {"keypad 0, Num Lock on", 98, kModNum, 0, true, '0'},
      {"keypad point, Num Lock on", 99, kModNum, 0, true, '.'},
      {"keypad point, Num Lock off", 99, 0, 0, false, 0},
      {"keypad minus is left to the text", 86, kModNum, 0, false, 0},
      {"keypad 7 beats Ctrl", 95, kModNum | kModCtrl, 0, true, '7'},
      {"keypad Enter", 88, 0, 0, true, 13},
      {"keypad Enter, Num Lock on", 88, kModNum, 0, true, 13},
      {"keypad divide", 84, 0, 0, true, '/'},
      {"keypad divide, Num Lock on", 84, kModNum, 0, true, '/'},
      {"Ctrl+Y", 28, kModCtrl, 'y', true, 25},
      {"Ctrl+A", 4, kModCtrl, 'a', true, 1},
      {"Ctrl+Z", 29, kModCtrl, 'z', true, 26},
      {"Ctrl on a layout that swaps Y and Z", 28, kModCtrl, 'z', true, 26},
      {"Ctrl+Shift+A", 4, kModCtrl | kModShift, 'a', true, 1},
      {"Ctrl+AltGr+A", 4, kModCtrl | kModRAlt, 'a', true, 1},
      {"AltGr+A waits for its text", 4, kModRAlt, 'a', false, 0},
      {"Ctrl+1 has no letter", 30, kModCtrl, 0, false, 0},
      {"plain A", 4, 0, 'a', false, 0},
      {"Escape", 41, 0, 0, true, 27},
      {"Ctrl+Escape", 41, kModCtrl, 0, true, 27},
      {"Return", 40, 0, 0, true, 13},
      {"Backspace", 42, 0, 0, true, 8},
      {"Tab", 43, kModShift, 0, true, 9},
      {"F5", 62, 0, 0, false, 0},
  };
  for (const CharCase& c : cases) {
    SCOPED_TRACE(c.what);
    const KeyDownChar r = CharForKeyDown(c.usage, c.mods, c.letter);
    EXPECT_EQ(r.decided, c.decided);
    EXPECT_EQ(r.ch, c.ch);
  }
}

// These are used only as event codes fed to the buffer; they are never looked up in the key table.
constexpr uint8_t kCodeA = 0x1E, kCodeB = 0x30, kCodeEsc = 0x01;
// Value-initialised, so decided is false and the press waits for text.
constexpr KeyDownChar kUndecided{};

std::vector<KeyEvent> ReadAll(KeyboardBuffer& kb) {
  // A capacity of twice the ring size lets one read empty the whole ring. GetData sets n to the
  // number of events it returned, and a read that is not a peek removes them.
  KeyEvent buf[kKeyBufferSize * 2];
  uint32_t n = kKeyBufferSize * 2;
  EXPECT_EQ(kb.GetData(buf, n, false), KbResult::Ok);
  return std::vector<KeyEvent>(buf, buf + n);
}

testing::AssertionResult Events(const std::vector<KeyEvent>& got,
                                const std::vector<KeyEvent>& want) {
  if (got.size() != want.size()) {
    return testing::AssertionFailure() << got.size() << " events, wanted " << want.size();
  }
  for (size_t i = 0; i < got.size(); ++i) {
    // Code and data are compared; the first mismatch is reported with its index.
    if (got[i].code != want[i].code || got[i].data != want[i].data) {
      return testing::AssertionFailure()
             << "event " << i << " is {" << int(got[i].code) << ", " << int(got[i].data) << "}";
    }
  }
  return testing::AssertionSuccess();
}

TEST(KeyBuffer, PressAndReleaseAreBothKeptInOrder) {
  KeyboardBuffer kb;
  ASSERT_TRUE(kb.Acquire());
  kb.KeyDown(kCodeA, kUndecided);
  kb.KeyUp(kCodeA);
  kb.KeyDown(kCodeB, kUndecided);
  // A press carries data 0x80 and a release 0. The second read is empty because the first one took
  // every event.
  EXPECT_TRUE(Events(ReadAll(kb), {{kCodeA, 0x80}, {kCodeA, 0}, {kCodeB, 0x80}}));
  EXPECT_TRUE(Events(ReadAll(kb), {}));
}

TEST(KeyBuffer, HoldsSixteenAndDropsTheNewest) {
  KeyboardBuffer kb;
  kb.Acquire();
  // Each press carries a decided character equal to its own code, so CharForLastPress can show
  // whether a dropped press stored one.
  for (uint8_t code = 1; code <= 20; ++code) kb.KeyDown(code, {true, code});
  kb.KeyUp(1);

  uint32_t n = 0xFFFFFFFF;
  // A null buffer with a peek just counts: 16 events, since presses 17 to 20 and the release of 1
  // were dropped.
  EXPECT_EQ(kb.GetData(nullptr, n, true), KbResult::Ok);
  EXPECT_EQ(n, kKeyBufferSize);
  std::vector<KeyEvent> want;
  for (uint8_t code = 1; code <= 16; ++code) want.push_back({code, 0x80});
  EXPECT_TRUE(Events(ReadAll(kb), want));
  // A dropped press leaves the character of its key alone.
  EXPECT_EQ(kb.CharForLastPress(17), 0);

  // Room again once read, and the ring wraps correctly.
  kb.KeyDown(kCodeA, kUndecided);
  kb.KeyUp(kCodeA);
  EXPECT_TRUE(Events(ReadAll(kb), {{kCodeA, 0x80}, {kCodeA, 0}}));
}

TEST(KeyBuffer, PeekAndPartialReadsTakeNothingExtra) {
  KeyboardBuffer kb;
  kb.Acquire();
  kb.KeyDown(kCodeA, kUndecided);
  kb.KeyUp(kCodeA);
  kb.KeyDown(kCodeB, kUndecided);

  KeyEvent buf[4];
  uint32_t n = 1;
  // A peek reports all 3 events even when n says room for 1, and it takes none of them.
  EXPECT_EQ(kb.GetData(buf, n, true), KbResult::Ok);
  EXPECT_EQ(n, 3u);  // peek counts everything, whatever the capacity
  n = 0xFFFFFFFF;
  EXPECT_EQ(kb.GetData(nullptr, n, true), KbResult::Ok);
  EXPECT_EQ(n, 3u);

  n = 2;
  // A read with n of 2 takes exactly the first two events and leaves the third in the ring.
  EXPECT_EQ(kb.GetData(buf, n, false), KbResult::Ok);
  ASSERT_EQ(n, 2u);
  EXPECT_TRUE(Events({buf, buf + 2}, {{kCodeA, 0x80}, {kCodeA, 0}}));
  EXPECT_TRUE(Events(ReadAll(kb), {{kCodeB, 0x80}}));
}

TEST(KeyBuffer, NothingIsBufferedWhileUnacquired) {
  KeyboardBuffer kb;
  uint32_t n = 4;
  KeyEvent buf[4];
  // Before Acquire both read and peek report NotAcquired, and the press that follows is not
  // buffered.
  EXPECT_EQ(kb.GetData(buf, n, false), KbResult::NotAcquired);
  kb.KeyDown(kCodeB, kUndecided);

  kb.Acquire();
  kb.KeyDown(kCodeA, kUndecided);
  kb.Unacquire();
  kb.KeyUp(kCodeA);
  kb.KeyDown(kCodeB, kUndecided);
  n = 4;
  EXPECT_EQ(kb.GetData(buf, n, true), KbResult::NotAcquired);

  // What was buffered before the device let go is still there; what came after is not.
  kb.Acquire();
  EXPECT_TRUE(Events(ReadAll(kb), {{kCodeA, 0x80}}));
}

TEST(KeyBuffer, LostInputUnacquiresUntilAcquiredAgain) {
  KeyboardBuffer kb;
  kb.Acquire();
  kb.KeyDown(kCodeA, kUndecided);
  kb.InjectInputLost();

  KeyEvent buf[4];
  uint32_t n = 4;
  // The loss shows only on the next real read, which returns InputLost and leaves the device
  // unacquired, so the peek after it reports NotAcquired.
  EXPECT_EQ(kb.GetData(nullptr, n, true), KbResult::Ok) << "a peek does not see the loss";
  EXPECT_EQ(n, 1u);
  n = 4;
  EXPECT_EQ(kb.GetData(buf, n, false), KbResult::InputLost);
  n = 4;
  EXPECT_EQ(kb.GetData(buf, n, true), KbResult::NotAcquired);
  kb.KeyDown(kCodeB, kUndecided);  // dropped: the device is not acquired

  // Acquiring again gives back the press buffered before the loss; the press made while unacquired
  // is gone.
  EXPECT_TRUE(kb.Acquire());
  EXPECT_TRUE(Events(ReadAll(kb), {{kCodeA, 0x80}}));
}

TEST(KeyBuffer, CharactersOfPresses) {
  KeyboardBuffer kb;
  kb.Acquire();

  // AltGr+A on a Polish layout: undecided until the text arrives, then a Windows-1250 byte.
  kb.KeyDown(kCodeA, CharForKeyDown(4, kModRAlt, 'a'));
  EXPECT_EQ(kb.CharForLastPress(kCodeA), 0);
  kb.Text("\xC4\x85");  // a with ogonek
  EXPECT_EQ(kb.CharForLastPress(kCodeA), 0xB9);
  kb.Text("b");  // a second text belongs to no press
  EXPECT_EQ(kb.CharForLastPress(kCodeA), 0xB9);

  kb.KeyDown(kCodeEsc, CharForKeyDown(41, 0, 0));
  kb.Text("x");  // text after a decided press changes nothing
  EXPECT_EQ(kb.CharForLastPress(kCodeEsc), 27);
  EXPECT_EQ(kb.CharForLastPress(kCodeA), 0xB9);

  // A new undecided press forgets the old character; only the first character of the text counts.
  kb.KeyDown(kCodeA, kUndecided);
  EXPECT_EQ(kb.CharForLastPress(kCodeA), 0);
  kb.Text("Qz");
  EXPECT_EQ(kb.CharForLastPress(kCodeA), 'Q');

  // A release ends the wait for text.
  kb.KeyDown(kCodeB, kUndecided);
  kb.KeyUp(kCodeB);
  kb.Text("b");
  EXPECT_EQ(kb.CharForLastPress(kCodeB), 0);

  // Characters the code page lacks, and broken text, give 0.
  kb.KeyDown(kCodeB, kUndecided);
  kb.Text("\xE6\x97\xA5");  // a CJK ideograph
  EXPECT_EQ(kb.CharForLastPress(kCodeB), 0);
  kb.KeyDown(kCodeA, kUndecided);
  // A lone lead byte is incomplete UTF-8, so no character is stored and the press keeps 0.
  kb.Text("\xC4");
  EXPECT_EQ(kb.CharForLastPress(kCodeA), 0);
}

}  // namespace
}  // namespace host
