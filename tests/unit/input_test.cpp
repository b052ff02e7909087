// The keyboard as the game polls it: key states, press edges, characters and the device's life.
#include "headless_fixture.h"
#include "platform/host/common/keymap.h"

namespace {

// Each test starts with the clock, the input layer and a keyboard set up and input active; any
// nonzero result from those calls stops the test.
class InputTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The frame clock starts before input, and the keyboard is created after InitInput.
    ASSERT_EQ(StartFrameClock(IdleForTests), 0);
    ASSERT_EQ(InitInput(IdleForTests), 0);
    ASSERT_EQ(CreateKeyboard(), 0);
    SetInputActive(1);
  }
  void TearDown() override {
    ReleaseInput();
    HeadlessTest::TearDown();
  }
  // Lets two keyboard polls pass.
  void Poll() { b().AdvanceTo(b().VirtualNow() + 80 * headless::kMs); }
  // Turns a key name into the host's usage code, so the tests press keys as the headless backend
  // sees them.
  static int U(const char* name) { return host::UsageForKeyName(name); }
};

// IsKeyDown reports 0x80 as long as the key is held, while KeyPressed reports 0x80 only on the
// first poll after a new press.
TEST_F(InputTest, HeldKeyIsPressedOnce) {
  b().KeyDown(U("F5"));
  Poll();
  EXPECT_EQ(IsKeyDown(0x3F), 0x80);
  EXPECT_EQ(KeyPressed(0x3F), 0x80);
  Poll();
  EXPECT_EQ(KeyPressed(0x3F), 0) << "still the same press";
  b().KeyUp(U("F5"));
  Poll();
  EXPECT_EQ(IsKeyDown(0x3F), 0);
  EXPECT_EQ(KeyPressed(0x3F), 0);
  b().KeyDown(U("F5"));
  Poll();
  EXPECT_EQ(KeyPressed(0x3F), 0x80) << "a new press";
}

TEST_F(InputTest, PseudoCodesCoverBothKeysOfAPair) {
  struct Case {
    const char* key;
    int pseudo;
  };
  // Either key of a pair raises the shared pseudo code, and releasing that key clears it again.
  for (Case c : {Case{"LSHIFT", kKeyAnyShift}, Case{"RSHIFT", kKeyAnyShift},
                 Case{"LALT", kKeyAnyAlt}, Case{"RALT", kKeyAnyAlt}, Case{"LCTRL", kKeyAnyCtrl},
                 Case{"RCTRL", kKeyAnyCtrl}}) {
    SCOPED_TRACE(c.key);
    b().KeyDown(U(c.key));
    Poll();
    EXPECT_NE(IsKeyDown(c.pseudo), 0);
    b().KeyUp(U(c.key));
    Poll();
    EXPECT_EQ(IsKeyDown(c.pseudo), 0);
  }
}

TEST_F(InputTest, CharactersOfPresses) {
  b().KeyDown(U("LCTRL"), host::kModCtrl);
  b().KeyDown(U("Y"), host::kModCtrl);
  Poll();
  // With Ctrl held, Y gives 25, the letter's place in the alphabet.
  EXPECT_EQ(LastChar(), 25) << "Ctrl+Y";
  b().KeyUp(U("Y"));
  b().KeyUp(U("LCTRL"));
  Poll();
  EXPECT_EQ(LastChar(), 0) << "a release clears the character";
  b().KeyDown(U("RALT"), host::kModRAlt);
  b().KeyDown(U("A"), host::kModRAlt, "\xC4\x85");  // a with ogonek from the layout
  Poll();
  // The layout's text for the key becomes a single byte character.
  EXPECT_EQ(LastChar(), 0xB9);
  b().KeyUp(U("A"));
  b().KeyUp(U("RALT"));
  b().KeyDown(U("KP_ENTER"), 0);
  Poll();
  // The keypad Enter gives 13, with no layout text passed in.
  EXPECT_EQ(LastChar(), 13);
}

// While input is inactive, presses are dropped, and reactivating it clears keys that were held
// until new events arrive.
TEST_F(InputTest, ReactivationClearsKeyStateUntilNewEvents) {
  b().KeyDown(U("A"), 0, "a");
  Poll();
  ASSERT_EQ(IsKeyDown(0x1E), 0x80);
  SetInputActive(0);
  b().KeyDown(U("B"), 0, "b");  // not buffered while inactive
  Poll();
  SetInputActive(1);
  EXPECT_EQ(IsKeyDown(0x1E), 0);
  Poll();
  EXPECT_EQ(IsKeyDown(0x30), 0);
  b().KeyUp(U("A"));
  b().KeyDown(U("C"), 0, "c");
  Poll();
  EXPECT_EQ(IsKeyDown(0x2E), 0x80);
  EXPECT_EQ(LastChar(), 'c');
}

TEST_F(InputTest, LostInputIsAcquiredAgain) {
  b().KeyDown(U("ESCAPE"));
  b().InjectInputLost();
  Poll();
  Poll();
  EXPECT_EQ(IsKeyDown(0x01), 0x80);
}

TEST_F(InputTest, WaitForCharPumpsUntilAPress) {
  // The press is scheduled at 200 ms of virtual time, so WaitForChar can only return once it has
  // pumped the clock that far.
  b().Schedule(b().VirtualNow() + 200 * headless::kMs, [] { b().KeyDown(U("Q"), 0, "q"); });
  EXPECT_EQ(WaitForChar(), 'q');
  EXPECT_GE(NowMs(), 200.0);
  ReleaseInput();
  EXPECT_EQ(WaitForChar(), 0) << "no keyboard: no wait";
  EXPECT_EQ(IsKeyDown(0x10), 0);
}

TEST_F(InputTest, NoKeyboardDevice) {
  ReleaseInput();
  headless::Environment env;
  env.keyboardAvailable = false;
  // Restarts the headless backend with no keyboard. InitInput still succeeds, but CreateKeyboard
  // returns 1 and every key reads 0.
  Start(env);
  ASSERT_EQ(StartFrameClock(IdleForTests), 0);
  EXPECT_EQ(InitInput(IdleForTests), 0);
  EXPECT_EQ(CreateKeyboard(), 1);
  b().KeyDown(U("A"), 0, "a");
  Poll();
  EXPECT_EQ(IsKeyDown(0x1E), 0);
}

}  // namespace
