// Keyboard polling, key queries and characters.
#include "platform/input.h"

#include "platform/frame_clock.h"

// Each flag and key table here is shared between the main thread and the poll that runs every 40
// ms on a worker thread, so the two coordinate through pollBusy and deviceChange rather than
// through a lock.
InputState input;

namespace {

host::Keyboard* Device() { return host::Get().keyboard; }

void ClearKeyState() {
  // Zeroes only the held state; keyEdge is left as it is, so a key that was still waiting to be
  // reported by KeyPressed stays that way.
  for (auto& k : input.keyState) k = 0;
}

// Waits for a running poll to finish, then keeps the poll out while devices change.
void BeginDeviceChange() {
  // Busy-waits for the poll to finish; a nonzero return from the idle callback ends the wait
  // early, even if a poll is still running.
  while (input.pollBusy) {
    if (input.idleCallback && input.idleCallback()) break;
  }
  // While this flag is set, PollInput returns at once, so the device can be created or released
  // without a read in progress.
  input.deviceChange = 1;
}

}  // namespace

int InitInput(int (*idleCallback)()) {
  input.idleCallback = idleCallback;
  input.directInput = Device() != nullptr;
  // Returns 1 when the host has no keyboard service; in that case ready stays 0, and the other
  // entry points then do nothing.
  if (!input.directInput) return 1;
  input.ready = 1;
  input.pollBusy = 0;
  input.deviceChange = 0;
  // Timer 4 is the poll; ReleaseInput stops it by the same number, and it is only started here
  // when the frame clock is already running.
  if (frameClock.running) StartTimer(4, 40, PollInput, kWorkerThread);
  return 0;
}

int CreateKeyboard() {
  // Returns 1 when input was never set up, or when the keyboard already exists, so a second call
  // never creates a second device.
  if (!input.ready || input.keyboard) return 1;
  BeginDeviceChange();
  ClearKeyState();
  if (!Device()->CreateDevice()) {
    Device()->Unacquire();
    Device()->ReleaseDevice();
    // Clearing the flag lets the poll run again, whether creation failed or succeeded.
    input.deviceChange = 0;
    return 1;
  }
  input.keyboard = true;
  input.deviceChange = 0;
  return 0;
}

int ReleaseInput() {
  if (!input.ready) return 0;
  BeginDeviceChange();
  StopTimer(4);
  if (input.keyboard) {
    Device()->Unacquire();
    Device()->ReleaseDevice();
    input.keyboard = false;
  }
  input.deviceChange = 0;
  input.ready = 0;
  return 0;
}

void SetInputActive(int mode) {
  if (mode == 0) {
    input.deactivated = 1;
    if (input.keyboard) Device()->Unacquire();
  } else if (mode == 1 || mode == 2) {
    ClearKeyState();
    if (input.keyboard) Device()->Acquire();
    input.deactivated = 0;
  }
}

void HaltInput() {
  input.deviceChange = 1;
}

int IsKeyDown(int code) {
  if (!input.ready) return 0;
  // The combined codes OR the left and right keys; for example kKeyAnyShift is nonzero when either
  // 0x2A or 0x36 is held.
  auto held = [](uint8_t a, uint8_t b) { return input.keyState[a] | input.keyState[b]; };
  switch (code) {
    case kKeyAnyAlt: return held(kKeyLAlt, kKeyRAlt);
    case kKeyAnyShift: return held(kKeyLShift, kKeyRShift);
    case kKeyAnyCtrl: return held(kKeyLCtrl, kKeyRCtrl);
  }
  if (code < 0 || code > 255) return 0;
  return input.keyState[code];
}

int KeyPressed(int code) {
  // keyEdge is 0 for released, 2 for pressed but not yet reported, and 1 for reported; the 2-to-1
  // step makes a single press answer true only once.
  if (code < 0 || code > 255 || input.keyEdge[code] != 2) return 0;
  input.keyEdge[code] = 1;
  return IsKeyDown(code);
}

uint8_t LastChar() { return input.lastChar; }

uint8_t WaitForChar() {
  input.lastChar = 0;
  if (!input.ready) return 0;
  // Spins until a poll stores a translated character, or until the idle callback returns nonzero;
  // in that case the result is 0.
  while (!input.lastChar) {
    if (input.idleCallback && input.idleCallback()) break;
  }
  return input.lastChar;
}

void PollInput() {
  if (input.deviceChange || input.deactivated) return;
  // The busy flag brackets the read so that BeginDeviceChange can wait for it to end.
  input.pollBusy = 1;
  if (input.keyboard) ReadKeyboard();
  input.pollBusy = 0;
}

void ReadKeyboard() {
  uint32_t n = 0;
  for (;;) {
    n = 0xFFFFFFFFu;
    // Before reading, a call with no buffer and the largest count must answer Ok; any other answer
    // skips this poll.
    if (Device()->GetData(nullptr, n, true) != host::KbResult::Ok) return;
    n = host::kKeyBufferSize;
    host::KbResult r = Device()->GetData(input.eventBuffer, n, false);
    // Lost input is acquired again and the read is retried; if acquisition fails, the poll ends
    // with nothing read.
    if (r == host::KbResult::InputLost) {
      if (!Device()->Acquire()) return;
      continue;
    }
    if (r != host::KbResult::Ok) return;
    break;
  }
  // On return from GetData, n holds the number of events that were actually stored.
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t code = input.eventBuffer[i].code;
    uint8_t data = input.eventBuffer[i].data;
    input.keyState[code] = data;
    // Bit 0x80 of data marks a press: a press on a released key arms the edge, and any event
    // without the bit clears it.
    if (data & 0x80) {
      if (input.keyEdge[code] == 0) input.keyEdge[code] = 2;
    } else {
      input.keyEdge[code] = 0;
    }
    // lastChar follows the last event of the batch; an event whose data is zero leaves it at 0.
    input.lastChar = 0;
    if (data) input.lastChar = TranslateScanCode(code);
  }
}

// The layout work (lock keys, AltGr, keypad rules) is done by the host when the key went down.
uint8_t TranslateScanCode(uint8_t code) { return Device()->CharForLastPress(code); }
