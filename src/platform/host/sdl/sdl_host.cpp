// The real backend: SDL2 window, renderer, events, keyboard, audio device and message boxes.
#include "platform/host/sdl/sdl_host.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

#include "platform/host/common/codepage.h"
#include "platform/host/common/desktop_depth.h"
#include "platform/host/common/mouse.h"
#include "platform/host/common/paths.h"
#include "platform/host/common/png_writer.h"
#include "platform/host/common/process_lock.h"
#include "platform/host/common/registry_file.h"
#include "platform/host/common/test_switches.h"
#include "platform/host/sdl/app_icon.h"
#include "platform/host/sdl/file_chooser.h"

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xatom.h>
#endif

namespace sdlhost {

namespace {

constexpr uint32_t kRefreshUnknownPeriod = 1000000;  // 1000 Hz: the refresh falls back to 120

uint32_t ModsOf(uint16_t sdlMods) {
  uint32_t m = 0;
  if (sdlMods & KMOD_SHIFT) m |= host::kModShift;
  if (sdlMods & KMOD_CTRL) m |= host::kModCtrl;
  if (sdlMods & KMOD_LALT) m |= host::kModLAlt;
  if (sdlMods & (KMOD_RALT | KMOD_MODE)) m |= host::kModRAlt;
  if (sdlMods & KMOD_NUM) m |= host::kModNum;
  if (sdlMods & KMOD_CAPS) m |= host::kModCaps;
  return m;
}

// ALSA reports a missing card through its own error printer, line after line, before SDL hears
// of the failure. A silent printer keeps those lines off standard error; the failures themselves
// still reach SDL as results. The library stays loaded, so SDL's own loading shares the setting.
using AlsaErrorPrinter = void (*)(const char*, int, const char*, int, const char*, ...);
void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaMessages() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;
  auto setPrinter =
      reinterpret_cast<int (*)(AlsaErrorPrinter)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (setPrinter) setPrinter(SilentAlsaError);
}

// Moves and sizes a full-screen window over its display when no window manager runs on the X
// display (none has announced itself on the root window), which would otherwise do it.
void CoverDisplayWithoutManager(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  ::Display* x = info.info.x11.display;
  Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type, &format,
                       &count, &after, &data);
    if (data) XFree(data);
    if (type == XA_WINDOW && count == 1) return;  // a manager is there
  }
  SDL_Rect display;
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &display) != 0) return;
  XMoveResizeWindow(x, info.info.x11.window, display.x, display.y, static_cast<unsigned>(display.w),
                    static_cast<unsigned>(display.h));
  XFlush(x);
#else
  (void)window;
#endif
}

bool NoSoundDevice() {
  std::fputs("No sound device: playing without sound.\n", stderr);
  return false;
}

}  // namespace

void SdlHost::Install(int scale, std::optional<bool> inWindow) {
  scale_ = scale;
  host::Host h;
  h.clock = this;
  h.timers = &timers_;
  h.window = this;
  h.video = this;
  h.keyboard = this;
  h.audio = &audio_;
  h.dialogs = this;
  h.process = this;
  h.registryPath = host::DefaultRegistryPath();
  h.instanceLockPath = host::DefaultInstanceLockPath();
  h.inWindowOverride = inWindow;
  // The smoke tests that need a game at once set RV_MAIN_MENU=start.
  const char* menu = std::getenv("RV_MAIN_MENU");
  host::mainMenuStart = menu && std::strcmp(menu, "start") == 0;
  host::Install(h);
  host::CrtSeed(static_cast<uint32_t>(std::time(nullptr)));
}

// ---------------------------------------------------------------------------------------------
// Clock

uint64_t SdlHost::Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

void SdlHost::SleepMs(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Waiting loops pump in a tight loop; from the second idle pass on, sleep a millisecond. The
// next pass takes the events that came meanwhile: waiting on the display connection instead
// would ask it twice more each pass, which an idle game pays a thousand times a second.
void SdlHost::IdleYield() {
  if (idlePasses_++ == 0) return;
  SleepMs(1);
}

host::WallTime SdlHost::LocalTime() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  return host::WallTime{tm.tm_year + 1900,
                        tm.tm_mon + 1,
                        tm.tm_mday,
                        tm.tm_hour,
                        tm.tm_min,
                        tm.tm_sec,
                        static_cast<int>(ts.tv_nsec / 1000000)};
}

// ---------------------------------------------------------------------------------------------
// Window

int SdlHost::ChooseScale() {
  if (scale_ > 0) return scale_;
  host::RegistryFile reg(host::Get().registryPath);
  if (auto v = reg.Query(host::kGameKey, "Scale");
      v && v->type == host::RegType::Dword && v->dword >= 1 && v->dword <= 8)
    return static_cast<int>(v->dword);
  host::DesktopInfo d = Desktop();
  return (d.width >= 1400 && d.height >= 1000) ? 2 : 1;
}

bool SdlHost::Create(const char* title) {
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // The savegame chooser takes the focus from a full-screen game, which must stay where it is.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Rook Vantell: no video: %s\n", SDL_GetError());
    return false;
  }
  int scale = ChooseScale();
  window_ =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       host::kViewWidth * scale, host::kViewHeight * scale, SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  // The launcher's icon; the window's class is the program's name, as the desktop file expects.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<unsigned char*>(kAppIconRgb), kAppIconSize, kAppIconSize, 24, kAppIconSize * 3,
          SDL_PIXELFORMAT_RGB24)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return false;
  SDL_RenderSetLogicalSize(renderer_, host::kViewWidth, host::kViewHeight);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  setCursorEvent_ = SDL_RegisterEvents(1);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  return true;
}

void SdlHost::Show() {
  if (!window_ || shown_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  shown_ = true;
  // A desktop activates a window it shows; without a window manager no focus event may ever
  // come, and the game would stay frozen.
  queue_.push_back({host::Msg::Size, host::kSizeRestored, 0, 0});
  queue_.push_back({host::Msg::Activate, host::kWaActive, 0, 0});
}

bool SdlHost::NextEvent(host::WinMsg& out) {
  SDL_Event e;
  while (queue_.empty() && window_ && SDL_PollEvent(&e)) Translate(e);
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  idlePasses_ = 0;
  return true;
}

void SdlHost::Translate(const SDL_Event& e) {
  using host::Msg;
  switch (e.type) {
    case SDL_QUIT:
      queue_.push_back({Msg::Destroy, 0, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      onScreen_.Forget();  // shown, exposed, resized, moved: the next present draws again
      TranslateWindowEvent(e.window);
      break;
    case SDL_MOUSEMOTION: {
      int x = e.motion.x, y = e.motion.y;
      if (host::ClientMouse(!fullScreen_, x, y)) queue_.push_back({Msg::MouseMove, 0, x, y});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      Msg m = e.button.button == SDL_BUTTON_LEFT     ? (down ? Msg::LButtonDown : Msg::LButtonUp)
              : e.button.button == SDL_BUTTON_RIGHT  ? (down ? Msg::RButtonDown : Msg::RButtonUp)
              : e.button.button == SDL_BUTTON_MIDDLE ? (down ? Msg::MButtonDown : Msg::MButtonUp)
                                                     : Msg::Quit;
      if (m != Msg::Quit) queue_.push_back({m, 0, e.button.x, e.button.y});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKey(e.key);
      break;
    case SDL_TEXTINPUT:
      if (!lastKeyWasRepeat_) keys_.Text(e.text.text);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      surfaceLost_ = true;
      break;
    case SDL_DISPLAYEVENT:
      queue_.push_back({Msg::DisplayChange, 0, 0, 0});
      break;
    default:
      if (e.type == setCursorEvent_) queue_.push_back({Msg::SetCursor, 0, 0, 0});
      break;
  }
}

void SdlHost::TranslateWindowEvent(const SDL_WindowEvent& w) {
  using host::Msg;
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      queue_.push_back({Msg::Destroy, 0, 0, 0});
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      queue_.push_back({Msg::Activate, host::kWaActive, 0, 0});
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      queue_.push_back({Msg::Activate, host::kWaInactive, 0, 0});
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
      queue_.push_back({Msg::Size, host::kSizeMinimized, 0, 0});
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      queue_.push_back({Msg::Size, host::kSizeRestored, 0, 0});
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      queue_.push_back({Msg::Paint, 0, 0, 0});
      break;
    case SDL_WINDOWEVENT_ENTER:
    case SDL_WINDOWEVENT_LEAVE:
      cursorInClient_.store(w.event == SDL_WINDOWEVENT_ENTER, std::memory_order_relaxed);
      queue_.push_back({Msg::SetCursor, 0, 0, 0});
      break;
    default:
      break;
  }
}

void SdlHost::TranslateKey(const SDL_KeyboardEvent& k) {
  // Only physical transitions count; the text of a repeated key is dropped with it.
  lastKeyWasRepeat_ = k.repeat != 0;
  if (k.repeat) return;
  int usage = k.keysym.scancode;
  bool alt = (k.keysym.mod & KMOD_ALT) != 0;
  if (k.type == SDL_KEYDOWN && alt && (usage == SDL_SCANCODE_RETURN)) {
    ToggleFullScreen();
    return;
  }
  if (k.type == SDL_KEYDOWN && alt && usage == SDL_SCANCODE_F4) {
    // A window manager takes Alt+F4 itself; seeing it here means there is none.
    queue_.push_back({host::Msg::Destroy, 0, 0, 0});
    return;
  }
  if (usage == SDL_SCANCODE_F12) {  // the screenshot key, and nothing else
    if (k.type == SDL_KEYDOWN) SaveScreenshot();
    return;
  }
  uint8_t code = host::PcCodeForUsage(usage);
  if (!code) return;
  if (k.type == SDL_KEYUP) {
    keys_.KeyUp(code);
    return;
  }
  SDL_Keycode sym = k.keysym.sym;
  char letter = (sym >= 'a' && sym <= 'z') ? static_cast<char>(sym) : 0;
  keys_.KeyDown(code, host::CharForKeyDown(usage, ModsOf(k.keysym.mod), letter));
}

void SdlHost::ToggleFullScreen() {
  SetFullScreen(!fullScreen_);
}

// A window manager carries out the full-screen request: it places the window over the display
// and puts it back afterwards. Without one (a kiosk, a bare X server) nobody does, so the
// window is moved over the display here, and its old place and size are restored on return.
void SdlHost::SetFullScreen(bool on) {
  bool wasFullScreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  fullScreen_ = on;
  if (on && !wasFullScreen) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (on && !wasFullScreen) CoverDisplayWithoutManager(window_);
  if (!on && wasFullScreen && windowed_.w > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  SDL_RenderSetVSync(renderer_, on ? 0 : 1);
}

void SdlHost::SetSystemCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlHost::PostSetCursor() {
  if (!setCursorEvent_ || setCursorEvent_ == static_cast<uint32_t>(-1)) return;
  SDL_Event e{};
  e.type = setCursorEvent_;
  SDL_PushEvent(&e);
}

host::DesktopInfo SdlHost::Desktop() {
  host::DesktopInfo d;
  SDL_DisplayMode mode;
  int realDepth = 24;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    d.width = mode.w;
    d.height = mode.h;
    d.refreshHz = mode.refresh_rate;
    realDepth = SDL_BITSPERPIXEL(mode.format);
  }
  d.depth = host::EffectiveDesktopDepth(realDepth);
  return d;
}

// ---------------------------------------------------------------------------------------------
// Video

int SdlHost::EnumerateDevices(host::DeviceDesc* out, int max) {
  if (max < 1 || !window_) return 0;
  out[0] = host::DeviceDesc{};
  const char* driver = SDL_GetCurrentVideoDriver();
  SDL_strlcpy(out[0].driverName, driver ? driver : "sdl", sizeof out[0].driverName);
  SDL_strlcpy(out[0].description, "SDL display", sizeof out[0].description);
  return 1;
}

// The presenter scales and converts, so one 640x480 mode in each 16-bit layout is all there is.
int SdlHost::EnumerateModes(int device, host::ModeDesc* out, int max) {
  if (device != 0 || max < 1) return 0;
  SDL_DisplayMode mode{};
  int hz = SDL_GetDesktopDisplayMode(0, &mode) == 0 ? mode.refresh_rate : 0;
  out[0] = {host::kViewWidth, host::kViewHeight, 16, hz, 0xF800, 0x07E0, 0x001F};
  if (max < 2) return 1;
  out[1] = {host::kViewWidth, host::kViewHeight, 16, hz, 0x7C00, 0x03E0, 0x001F};
  return 2;
}

int64_t SdlHost::ProbeWhite() {
  switch (Desktop().depth) {
    case 8:
      return 0xFF;
    case 15:
      return 0x7FFF;
    case 16:
      return 0xFFFF;
    case 24:
    case 32:
      return 0xFFFFFF;
  }
  return -1;
}

bool SdlHost::CreateTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  onScreen_.Forget();
  texture_ = SDL_CreateTexture(renderer_, use555_ ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565,
                               SDL_TEXTUREACCESS_STREAMING, host::kViewWidth, host::kViewHeight);
  return texture_ != nullptr;
}

bool SdlHost::Setup(bool windowed, bool use555) {
  if (!renderer_) return false;
  use555_ = use555;
  if (!CreateTexture()) return false;
  SetFullScreen(!windowed);
  surfaceLost_ = false;
  return true;
}

host::PresentResult SdlHost::Present(const uint16_t* pixels, int pitchPixels, bool) {
  if (!texture_) return host::PresentResult::Failed;
  lastView_ = pixels;
  lastPitch_ = pitchPixels;
  // A full-screen game in the background draws nothing, as an exclusive display would.
  if (fullScreen_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS))
    return host::PresentResult::NotActive;
  if (surfaceLost_) return host::PresentResult::SurfaceLost;
  // The same picture as on screen costs nothing more: no upload, no render, and the frame
  // clock waits as before. Otherwise only the band of changed rows goes up.
  if (onScreen_.Take(pixels, pitchPixels) == 0) return host::PresentResult::Ok;
  int first = onScreen_.FirstChanged();
  SDL_Rect band{0, first, host::kViewWidth, onScreen_.LastChanged() - first};
  if (SDL_UpdateTexture(texture_, &band, onScreen_.Pixels() + first * host::kViewWidth,
                        host::kViewWidth * 2) != 0) {
    surfaceLost_ = true;
    return host::PresentResult::SurfaceLost;
  }
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  return host::PresentResult::Ok;
}

bool SdlHost::Restore() {
  surfaceLost_ = !CreateTexture();
  return !surfaceLost_;
}

// F12: the picture last shown, as a PNG in the pictures folder.
void SdlHost::SaveScreenshot() {
  if (!lastView_) return;
  std::vector<uint8_t> rgb(host::kViewWidth * host::kViewHeight * 3);
  host::ViewToRgb(lastView_, lastPitch_, use555_, rgb.data());
  std::string folder = host::Env("XDG_PICTURES_DIR");
  if (folder.empty()) folder = host::Env("HOME") + "/Pictures";
  folder += "/Rook Vantell";
  host::WallTime t = LocalTime();
  char name[64];
  std::snprintf(name, sizeof name, "/Rook Vantell %04d-%02d-%02d %02d-%02d-%02d.png", t.year,
                t.month, t.day, t.hour, t.minute, t.second);
  std::string path = folder + name;
  if (host::MakeFolders(folder) &&
      host::WritePngRgb(path, rgb.data(), host::kViewWidth, host::kViewHeight))
    WriteStdout("Screenshot saved to " + path + "\n");
  else
    WriteStdout("Screenshot could not be saved to " + path + "\n");
}

void SdlHost::Release() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

uint64_t SdlHost::MeasureVBlankTicks() {
  std::string forced = host::Env("RV_REFRESH_HZ");
  int hz = forced.empty() ? 0 : std::atoi(forced.c_str());
  SDL_DisplayMode mode;
  if (hz <= 0 && window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0) hz = mode.refresh_rate;
  return hz > 0 ? 1000000000ull / static_cast<uint64_t>(hz) : kRefreshUnknownPeriod;
}

// ---------------------------------------------------------------------------------------------
// Audio: SDL asks for about 1024 frames at a time (23 ms) and the mixer renders them; SDL
// converts when the device wants another format.

bool SdlAudio::Open(int sampleRate) {
  if (sampleRate != static_cast<int>(kOutputRate)) return false;
  SilenceAlsaMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return NoSoundDevice();
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.userdata = this;
  want.callback = [](void* user, Uint8* stream, int len) {
    static_cast<SdlAudio*>(user)->Mix(reinterpret_cast<int16_t*>(stream),
                                      static_cast<uint32_t>(len) / 4);
  };
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return NoSoundDevice();
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  device_ = 0;
  ReleaseAll();
}

// ---------------------------------------------------------------------------------------------
// Dialogs and process

int SdlHost::MessageBox(const char* text, const char* caption, host::BoxButtons buttons) {
  std::string utfText = host::ToUtf8(host::CodePage::Windows1250, text ? text : "");
  std::string utfCaption = host::ToUtf8(host::CodePage::Windows1250, caption ? caption : "");
  SDL_MessageBoxButtonData data[2];
  int count = 0;
  auto add = [&](int id, const char* label, uint32_t flags) {
    data[count++] = SDL_MessageBoxButtonData{flags, id, label};
  };
  constexpr uint32_t kEnter = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
  constexpr uint32_t kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  switch (buttons) {
    case host::BoxButtons::Ok:
      add(host::kIdOk, "OK", kEnter | kEscape);
      break;
    case host::BoxButtons::OkCancel:
      add(host::kIdOk, "OK", kEnter);
      add(host::kIdCancel, "Cancel", kEscape);
      break;
    case host::BoxButtons::RetryCancel:
      add(host::kIdRetry, "Retry", kEnter);
      add(host::kIdCancel, "Cancel", kEscape);
      break;
    case host::BoxButtons::YesNo:
      add(host::kIdYes, "Yes", kEnter);
      add(host::kIdNo, "No", kEscape);
      break;
  }
  SDL_MessageBoxData box{
      SDL_MESSAGEBOX_WARNING, window_, utfCaption.c_str(), utfText.c_str(), count, data, nullptr};
  int pressed = 0;
  if (SDL_ShowMessageBox(&box, &pressed) != 0 || pressed < 0)
    pressed = buttons == host::BoxButtons::Ok ? host::kIdOk : host::kIdCancel;
  return pressed;
}

int SdlHost::ChooseButton(const char* text, const char* caption,
                          const std::vector<std::string>& labels) {
  std::string utfText = host::ToUtf8(host::CodePage::Windows1250, text ? text : "");
  std::string utfCaption = host::ToUtf8(host::CodePage::Windows1250, caption ? caption : "");
  std::vector<std::string> utfLabels;
  for (const std::string& label : labels)
    utfLabels.push_back(host::ToUtf8(host::CodePage::Windows1250, label.c_str()));
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < utfLabels.size(); ++i)
    data.push_back(SDL_MessageBoxButtonData{0, static_cast<int>(i), utfLabels[i].c_str()});
  SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                         window_,
                         utfCaption.c_str(),
                         utfText.c_str(),
                         static_cast<int>(data.size()),
                         data.data(),
                         nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return -1;
  return pressed >= 0 && pressed < static_cast<int>(labels.size()) ? pressed : -1;
}

// The chooser is modal: while it is open the game's timers and sound go on, its window shows
// the last picture again when exposed and drops the rest of its events, but for key releases
// (no key stays held afterwards) and a request to end, which closes the chooser as cancelled
// and is handled once it has closed.
bool SdlHost::ChooseFile(bool save, const char* title, const char* folder, const char* ext,
                         std::string& out) {
  ChooserRequest request;
  request.save = save;
  request.title = host::ToUtf8(host::CodePage::Windows1250, title ? title : "");
  const std::string& own = host::Get().savegameFolder;
  request.folder = own.empty() ? host::ResolvePath(folder ? folder : ".") : own;
  request.extension = ext ? ext : "";
  quitDuringChooser_ = false;
  SDL_ShowCursor(SDL_ENABLE);
  ChooserOutcome outcome = RunFileChooser(
      window_, request,
      [](void* self) { return static_cast<SdlHost*>(self)->DrainWhileChooserOpen(); }, this, out);
  BackFromChooser();
  if (outcome == ChooserOutcome::NoDisplay) {
    std::fputs("Rook Vantell: the file chooser found no X display\n", stderr);
    MessageBox("The file chooser cannot be shown on this display.", "Rook Vantell",
               host::BoxButtons::Ok);
  }
  return outcome == ChooserOutcome::Chosen;
}

bool SdlHost::DrainWhileChooserOpen() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
      quitDuringChooser_ = true;
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      RepaintLast();
    } else if (e.type == SDL_KEYUP) {
      TranslateKey(e.key);
    }
  }
  return quitDuringChooser_;
}

// The game window has the keyboard again even when no focus event comes (no window manager), and
// the click that closed the chooser never reaches the game.
void SdlHost::BackFromChooser() {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
  if (window_) {
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
  }
  onScreen_.Forget();
  RepaintLast();  // where the chooser stood, before any box that follows
  queue_.push_back({host::Msg::Activate, host::kWaActive, 0, 0});
  PostSetCursor();  // the frame decides about the system cursor again
  if (quitDuringChooser_) queue_.push_back({host::Msg::Destroy, 0, 0, 0});
}

// The picture on screen again, from the texture as it is (also in the background).
void SdlHost::RepaintLast() {
  if (!renderer_ || !texture_) return;
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

// Called from the crash handler: nothing here allocates or takes a lock.
void SdlHost::ShowCrashReport(const char* text, const char* caption) {
  char program[] = "RookVantell";
  char option[32];
  SDL_strlcpy(option, kCrashBoxOption, sizeof option);
  char* argv[] = {program, option, const_cast<char*>(caption), const_cast<char*>(text), nullptr};
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);  // the handler's blocked signal is not inherited
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
  pid_t child = 0;
  int failed = posix_spawn(&child, "/proc/self/exe", nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (failed) {  // no box: standard error is all there is
    ssize_t written = write(STDERR_FILENO, text, SDL_strlen(text));
    (void)written;
    return;
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

int SdlHost::RunCrashBox(const char* caption, const char* text) {
  std::string utfText = host::ToUtf8(host::CodePage::Windows1250, text);
  std::string utfCaption = host::ToUtf8(host::CodePage::Windows1250, caption);
  int failed = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, utfCaption.c_str(), utfText.c_str(),
                                        nullptr);
  return failed ? 1 : 0;
}

void SdlHost::WriteStdout(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void SdlHost::Exit(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

}  // namespace sdlhost
