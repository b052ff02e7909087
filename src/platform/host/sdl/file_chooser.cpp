// The savegame chooser: FLTK's Fl_File_Chooser on its own connection to the game's X display.
#include "platform/host/sdl/file_chooser.h"

#include <FL/Fl.H>
#include <FL/Fl_File_Browser.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_File_Input.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace sdlhost {

namespace {

constexpr double kWaitSeconds = 0.02;

bool displayOpen = false;

// FLTK reads its events from a connection of its own: sharing SDL's would take SDL's events.
// It goes to the display the game window is on (SDL's X display), else to $DISPLAY (an X server
// beside a Wayland session). False when there is none.
bool OpenChooserDisplay(SDL_Window* game) {
  if (displayOpen) return true;
  std::string name;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (game && SDL_GetWindowWMInfo(game, &info) && info.subsystem == SDL_SYSWM_X11)
    name = DisplayString(info.info.x11.display);
  ::Display* display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
  if (!display) return false;
  fl_open_display(display);  // FLTK would end the process itself when it found none
  displayOpen = true;
  return true;
}

::Window GameXWindow(SDL_Window* game) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!game || !SDL_GetWindowWMInfo(game, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

template <typename W>
W* FindWidget(Fl_Group* group) {
  for (int i = 0; i < group->children(); ++i) {
    Fl_Widget* child = group->child(i);
    if (auto* found = dynamic_cast<W*>(child)) return found;
    if (Fl_Group* inner = child->as_group())
      if (W* found = FindWidget<W>(inner)) return found;
  }
  return nullptr;
}

// FLTK's chooser takes a typed relative name as relative to the working directory, which is the
// game's, not the folder it shows (and typing on goes astray). The name field's callback gets it
// as a path in the shown folder first, the cursor after what was typed.
struct NameField {
  Fl_File_Chooser* chooser = nullptr;
  Fl_Callback* chained = nullptr;
  void* chainedData = nullptr;
};
NameField nameField;

void NameFieldChanged(Fl_Widget* widget, void*) {
  auto* input = static_cast<Fl_File_Input*>(widget);
  const char* typed = input->value();
  const char* folder = nameField.chooser ? nameField.chooser->directory() : nullptr;
  if (typed && typed[0] && typed[0] != '/' && typed[0] != '~' && typed[0] != '$' && folder &&
      folder[0]) {
    std::string prefix = std::string(folder) + (folder[std::strlen(folder) - 1] == '/' ? "" : "/");
    int cursor = input->position() + static_cast<int>(prefix.size());
    std::string path = prefix + typed;
    input->value(path.c_str());
    input->position(cursor);
  }
  if (nameField.chained) nameField.chained(widget, nameField.chainedData);
}

// The chooser's window: the one FLTK showed last.
Fl_Window* ChooserWindow() {
  return Fl::first_window();
}

// A dialog of the game window: transient for it, of the dialog type, and centred over the game's
// picture. The picture is scaled by whole steps and centred in the window (in full screen the
// window is the display), so its centre is the window's.
void MakeDialogOf(Fl_Window* dialog, SDL_Window* game) {
  ::Window own = fl_xid(dialog);
  ::Window owner = GameXWindow(game);
  if (owner) XSetTransientForHint(fl_display, own, owner);
  Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
  Atom dialogType = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(fl_display, own, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dialogType), 1);
  int cx = Fl::w() / 2, cy = Fl::h() / 2;
  if (owner) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(game, &x, &y);
    SDL_GetWindowSize(game, &w, &h);
    cx = x + w / 2;
    cy = y + h / 2;
  }
  int sx = 0, sy = 0, sw = Fl::w(), sh = Fl::h();
  Fl::screen_work_area(sx, sy, sw, sh, cx, cy);
  int x = std::clamp(cx - dialog->w() / 2, sx, std::max(sx, sx + sw - dialog->w()));
  int y = std::clamp(cy - dialog->h() / 2, sy, std::max(sy, sy + sh - dialog->h()));
  dialog->position(x, y);
  XFlush(fl_display);
}

bool Viewable(Fl_Window* window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(fl_display, fl_xid(window), &attributes) &&
         attributes.map_state == IsViewable;
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What the chooser may answer: an existing file to open; to save, a name that is no folder, in
// a folder that exists.
bool Acceptable(bool save, const std::string& path) {
  if (!save) return IsRegularFile(path);
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  if (folder.empty()) folder = "/";
  return !IsDirectory(path) && slash + 1 < path.size() && IsDirectory(folder);
}

}  // namespace

std::string AnyCasePattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      pattern += '[';
      pattern += static_cast<char>(std::toupper(u));
      pattern += static_cast<char>(std::tolower(u));
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

ChooserOutcome RunFileChooser(SDL_Window* game, const ChooserRequest& request,
                              DrainGameEvents drain, void* user, std::string& out) {
  if (!OpenChooserDisplay(game)) return ChooserOutcome::NoDisplay;
  std::string label = "(*." + request.extension + ")";
  Fl_File_Chooser chooser(request.folder.c_str(), label.c_str(),
                          request.save ? Fl_File_Chooser::CREATE : Fl_File_Chooser::SINGLE,
                          request.title.c_str());
  chooser.preview(0);
  std::string typed;
  bool ending = false;
  for (;;) {
    if (!typed.empty()) chooser.value(typed.c_str());
    chooser.show();
    Fl_Window* dialog = ChooserWindow();
    if (dialog) {
      MakeDialogOf(dialog, game);
      // The filter's entry shows the extension as the game names it; the list matches it in
      // any case (the game writes ".sav").
      if (auto* browser = FindWidget<Fl_File_Browser>(dialog)) {
        browser->filter(AnyCasePattern(request.extension).c_str());
        chooser.rescan_keep_filename();
      }
      auto* input = FindWidget<Fl_File_Input>(dialog);
      if (input && input->callback() != NameFieldChanged) {
        nameField = {&chooser, input->callback(), input->user_data()};
        input->callback(NameFieldChanged);
      }
    }
    bool focused = false;
    while (chooser.shown()) {
      Fl::wait(kWaitSeconds);
      if (dialog && !focused && chooser.shown() && Viewable(dialog)) {
        // Without a window manager nobody gives the new dialog the keyboard.
        XSetInputFocus(fl_display, fl_xid(dialog), RevertToParent, CurrentTime);
        focused = true;
      }
      if (drain && drain(user)) {
        ending = true;
        chooser.hide();
      }
    }
    // The chooser's window is gone on the server before the game window asks for the keyboard
    // back; otherwise its late end would send the focus away from the game again.
    Fl::flush();
    XSync(fl_display, False);
    const char* value = ending ? nullptr : chooser.value();
    if (!value || !*value) {
      nameField = NameField{};
      return ChooserOutcome::Cancelled;
    }
    typed = value;
    if (typed[0] != '/' && chooser.directory())
      typed = std::string(chooser.directory()) + "/" + typed;
    if (Acceptable(request.save, typed)) break;
    fl_alert("%s", request.save ? "Please choose a name in an existing folder."
                                : Fl_File_Chooser::existing_file_label);
  }
  nameField = NameField{};
  out = typed;
  return ChooserOutcome::Chosen;
}

}  // namespace sdlhost
