// The display over the host's video service: the device and mode tables, the desktop probe,
// the mode walk, the present with its restore path, and debug text.
#include "platform/display.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/app_services.h"
#include "platform/debug_font.h"
#include "platform/host/host.h"

// The one display record; this file, the present path and the 14 ms callback on the timer thread
// all read and change it.
DisplayState display;
// Rows are kBufferWidth pixels apart; Present shows the window starting at sourceRect's top-left
// corner, not the whole buffer.
uint16_t backBuffer[kBufferWidth * kBufferHeight];

namespace {

host::Video& Video() {
  return *host::Get().video;
}

// At most 127 characters are kept.
void CopyName(char (&dst)[128], const char (&src)[128]) {
  // strnlen stops at 127, so the terminator always fits; a longer or unterminated name is cut
  // there.
  size_t n = strnlen(src, 127);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

void ListDevices() {
  host::DeviceDesc found[kMaxDisplayDevices];
  int n = Video().EnumerateDevices(found, kMaxDisplayDevices);
  for (int i = 0; i < n && display.deviceCount < kMaxDisplayDevices; ++i) {
    DisplayDevice& d = display.devices[display.deviceCount];
    d = DisplayDevice{};
    CopyName(d.driverName, found[i].driverName);
    CopyName(d.driverDescription, found[i].description);
    // Twice the kept limit is asked for because modes of 8 bits or fewer are dropped below: up to
    // 128 are read, at most 64 kept.
    host::ModeDesc modes[kMaxDisplayModes * 2];
    int count = Video().EnumerateModes(i, modes, kMaxDisplayModes * 2);
    for (int m = 0; m < count && d.modeCount < kMaxDisplayModes; ++m) {
      if (modes[m].bitsPerPixel <= 8) continue;
      d.modes[d.modeCount++] = {modes[m].width,       modes[m].height,  modes[m].bitsPerPixel,
                                modes[m].refreshRate, modes[m].redMask, modes[m].greenMask,
                                modes[m].blueMask};
    }
    // Only the first listed device probes the desktop depth; ProbePixelFormat ignores its
    // argument.
    if (display.deviceCount == 0) ProbePixelFormat(0xFFFFFF);
    ++display.deviceCount;
  }
}

// The first mode of the request's size and depth, preferring 5-6-5 in full screen.
const DisplayModeInfo* FindMode(const DisplayDevice& dev, bool windowed, int width, int height,
                                int bits) {
  // Windowed takes the first mode of the right size and depth. In full screen at 16 bits, 5-6-5
  // wins at once and clears use555, while the first 5-5-5 is remembered as a fallback. Example:
  // [5-5-5, 5-6-5] at 640x480x16 returns the 5-6-5 with use555 0; [5-5-5] alone returns it with
  // use555 1.
  const DisplayModeInfo* remembered555 = nullptr;
  for (int i = 0; i < dev.modeCount; ++i) {
    const DisplayModeInfo& m = dev.modes[i];
    if (m.width != width || m.height != height || m.bitsPerPixel != bits) continue;
    if (windowed) {
      if (display.desktopDepth == 15) display.use555 = 1;
      return &m;
    }
    if (bits != 16) return &m;
    if (m.redMask == 0xF800 && m.greenMask == 0x07E0 && m.blueMask == 0x001F) {
      display.use555 = 0;
      return &m;
    }
    if (m.redMask == 0x7C00 && m.greenMask == 0x03E0 && m.blueMask == 0x001F) {
      if (!remembered555) remembered555 = &m;
      display.use555 = 1;
      continue;
    }
    return &m;
  }
  return remembered555;
}

// The stored mode values of a set-up, kept and put back as one.
struct ModeValues {
  uint32_t flags = 0;
  int32_t width = 0, height = 0, bitsPerPixel = 0, bufferWidth = 0, bufferHeight = 0;
  int32_t deviceIndex = 0;
};

ModeValues StoredMode() {
  return {display.flags,       display.width,        display.height,     display.bitsPerPixel,
          display.bufferWidth, display.bufferHeight, display.deviceIndex};
}

void SetStoredMode(const ModeValues& m) {
  display.flags = m.flags;
  display.width = m.width;
  display.height = m.height;
  display.bitsPerPixel = m.bitsPerPixel;
  display.bufferWidth = m.bufferWidth;
  display.bufferHeight = m.bufferHeight;
  display.deviceIndex = m.deviceIndex;
}

void ForgetSetup() {
  // Keeps only the flags; the other stored values go back to 0.
  SetStoredMode({display.flags});
  display.viewX = 0;
  display.viewY = 0;
  display.state = 0;
  Video().Release();
}

// A display that changed under the game is set up again; false when it could not be.
bool RestoreStep() {
  // SetupDisplay's failure path clears the stored mode, so it is saved here and put back for the
  // next attempt.
  ModeValues saved = StoredMode();
  // SetupDisplay sees state 100, so it releases the device and keeps the stored mode; on success
  // it raises state to 101 and presents with mode 20, which cannot re-enter this step.
  SetupDisplay(display.flags, display.width, display.height, 16, display.bufferWidth,
               display.bufferHeight, 0);
  display.presenting = 0;
  // State 0 means the set-up failed. The mode is put back and state set to 100 again, so a later
  // present retries.
  if (display.state == 0) {
    SetStoredMode(saved);
    display.state = 100;
  }
  // State still 100 means SetupDisplay refused early, before touching the device.
  if (display.state != 101) return false;
  display.state = 1;
  return true;
}

// Every exit of Present goes through here, so presenting is never left at 1.
int EndPresent(int result) {
  display.presenting = 0;
  return result;
}

}  // namespace

int InitDisplay(void (*onReady)()) {
  display.onReady = onReady;
  display.deviceCount = 0;
  ListDevices();
  if (display.deviceCount == 0) return -1;
  AfterPresentHook = NoPresentHook;
  return 0;
}

// A negative probe answers -1 and leaves the depth at 16. The three tested values are the all-ones
// values of 24, 15 and 8 bits; any other value keeps 16.
int64_t ProbePixelFormat(int64_t /*colour*/) {
  display.desktopDepth = 16;
  int64_t value = Video().ProbeWhite();
  if (value < 0) return -1;
  if (value == 0xFFFFFF) display.desktopDepth = 24;
  if (value == 0x7FFF) display.desktopDepth = 15;
  if (value == 0xFF) display.desktopDepth = 8;
  return value;
}

int SetupDisplay(uint32_t flags, int width, int height, int bitsPerPixel, int bufferWidth,
                 int bufferHeight, int deviceIndex) {
  display.use555 = 0;
  host::DesktopInfo desk = host::Get().window->Desktop();
  int deskBits = desk.depth == 15 ? 16 : desk.depth;  // a 5-5-5 desktop counts 16 bits a pixel
  if (!(flags & (kDisplayWindowed | kDisplayFullScreen)) || bitsPerPixel == 8) return -2;
  // The window needs the desktop's depth and a desktop strictly larger in both sides. Example:
  // 640x480 on a 640x480 desktop becomes full screen; every other flag bit is dropped.
  if ((flags & kDisplayWindowed) &&
      (deskBits != bitsPerPixel || desk.width <= width || desk.height <= height))
    flags = kDisplayFullScreen;
  if (deviceIndex < 0 || deviceIndex >= display.deviceCount) return -2;
  // FindMode also sets use555, which the device set-up below reads.
  if (!FindMode(display.devices[deviceIndex], flags & kDisplayWindowed, width, height,
                bitsPerPixel))
    return -2;
  // Nonzero state is a restore: the argument values are not stored, only the flags.
  if (display.state != 0) {
    Video().Release();
  } else {
    // The buffer size is clamped to the real buffer. Example: a width of 2000 is stored as 1024.
    SetStoredMode({flags, width, height, bitsPerPixel, std::min(bufferWidth, kBufferWidth),
                   std::min(bufferHeight, kBufferHeight), deviceIndex});
    display.viewX = 0;
    display.viewY = 0;
  }
  display.flags = flags;
  if (!Video().Setup(flags & kDisplayWindowed, display.use555)) {
    ForgetSetup();
    return -1;
  }
  // 0 becomes 1 on a first set-up and 100 becomes 101 on a restore; RestoreStep checks for 101.
  display.state = display.state + 1;
  display.created = 1;
  std::memset(backBuffer, 0, sizeof backBuffer);
  // Mode 20 is 10 or more, so this present skips the restore step and the after-present hook.
  Present(20);
  if (display.onReady) display.onReady();
  return 0;
}

int LockDrawTarget() {
  display.drawPixels = backBuffer;
  display.drawPitch = kBufferWidth;
  return 0;
}

int UnlockDrawTarget() {
  if (!display.drawPixels) return -1;
  display.drawPixels = nullptr;
  display.drawPitch = 0;
  return 0;
}

// The primary surface needs no lock here: the refresh measurement asks the host directly.
void LockPrimary() {}
void UnlockPrimary() {}

int Present(int mode) {
  display.presenting = 1;
  if (display.state == 0) return EndPresent(0);
  // A view that would leave the buffer keeps the previous rectangle. Example: viewX 400 + width
  // 640 = 1040 > 1024, so the old rectangle stays.
  if (display.viewX >= 0 && display.viewY >= 0 &&
      display.viewX + display.width <= display.bufferWidth &&
      display.viewY + display.height <= display.bufferHeight)
    display.sourceRect = {display.viewX, display.viewY, display.viewX + display.width,
                          display.viewY + display.height};
  // In full screen the restore waits until the window is active again.
  if (mode < 10 && display.state == 100 && (IsWindowed() || appFrame.active)) {
    if (!RestoreStep()) return EndPresent(1);
    // RestoreStep cleared presenting.
    display.presenting = 1;
  }
  UnlockDrawTarget();
  const uint16_t* view =
      backBuffer + display.sourceRect.top * kBufferWidth + display.sourceRect.left;
  host::PresentResult r = Video().Present(view, kBufferWidth, mode > 0 && mode < 10);
  if (r == host::PresentResult::NotActive || r == host::PresentResult::WrongMode ||
      r == host::PresentResult::Failed) {
    // WrongMode marks the display for restore; the next present below mode 10 sets it up again.
    if (r == host::PresentResult::WrongMode) display.state = 100;
    LockDrawTarget();
    // The draw target is handed back before the pause, so drawing can go on while the present
    // failed.
    host::Get().clock->SleepMs(10);
    return EndPresent(1);
  }
  int result;
  if (r == host::PresentResult::SurfaceLost) {
    Video().Restore();
    result = LockDrawTarget();
    if (result == 0 && display.onReady) display.onReady();
  } else {
    result = LockDrawTarget();
  }
  // The hook runs only after a successful game present, never after a mode of 10 or more.
  if (result == 0 && mode < 10 && AfterPresentHook) AfterPresentHook();
  return EndPresent(result);
}

uint64_t MeasureVBlankTicks() {
  return Video().MeasureVBlankTicks();
}

void DrawDebugText(int x, int y, const char* format, ...) {
  // Coordinates are relative to the scrolled view.
  x += display.viewX;
  y += display.viewY;
  if (!display.created) return;
  char text[260];
  va_list args;
  va_start(args, format);
  // Text is cut at 259 characters.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  UnlockDrawTarget();
  int length = static_cast<int>(std::strlen(text));
  DrawDebugGlyphs(backBuffer, kBufferWidth, kBufferHeight, x, y, text, length);
  LockDrawTarget();
}

void ReleaseDisplay() {
  if (!display.created) return;
  Video().Release();
  display.created = 0;
  // State 0 makes the next Present return 0 at once.
  display.state = 0;
}
