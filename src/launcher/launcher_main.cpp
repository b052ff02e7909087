// The launcher program: its form on FLTK, every event handed to the launcher model.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/fl_ask.H>
#include <FL/x.H>

#include "launcher/launcher_art.h"
#include "launcher/launcher_model.h"
#include "platform/host/common/command_line.h"
#include "platform/host/common/desktop_depth.h"
#include "platform/host/common/registry_file.h"
#include "platform/host/common/spawn.h"

namespace {

constexpr int kFormWidth = 385, kFormHeight = 200;

// A push button that also answers to one key of the whole form (Enter for the default button),
// besides the Alt shortcut its caption underlines.
class KeyButton : public Fl_Button {
 public:
  // Key is matched without modifiers; otherKey 0 means there is no second key, so Enter and keypad
  // Enter can both start one button.
  KeyButton(int x, int y, int w, int h, int key, int otherKey = 0)
      : Fl_Button(x, y, w, h), key_(key), otherKey_(otherKey) {}

  // FL_SHORTCUT reaches buttons when no focused widget used the key. A press with Shift, Ctrl, Alt
  // or Meta held falls through to Fl_Button::handle, which keeps the Alt shortcut of the caption's
  // underlined letter working. Returning 1 marks the key as used.
  int handle(int event) override {
    if (event == FL_SHORTCUT && !(Fl::event_state() & (FL_SHIFT | FL_CTRL | FL_ALT | FL_META)) &&
        (Fl::event_key() == key_ || (otherKey_ && Fl::event_key() == otherKey_))) {
      do_callback();
      return 1;
    }
    return Fl_Button::handle(event);
  }

 private:
  int key_, otherKey_;
};

// Passed as user data to every callback and to the timer, so it must live until Fl::run returns;
// main keeps it static.
struct View {
  Launcher* model = nullptr;
  Fl_Double_Window* window = nullptr;
  Fl_Button *button1 = nullptr, *button2 = nullptr, *button3 = nullptr, *button4 = nullptr;
  Fl_Check_Button *checkBox1 = nullptr, *checkBox2 = nullptr;
};

void OnTimer1(void* data);

// The label is copied only when the caption changed, because Apply runs after every event; it is
// null before the first copy.
void ApplyControl(Fl_Button* w, const Control& c) {
  if (!w->label() || c.caption != w->label()) w->copy_label(c.caption.c_str());
  if (c.enabled)
    w->activate();
  else
    w->deactivate();
  if (c.visible)
    w->show();
  else
    w->hide();
}

// Brings the widgets in line with the model's form after every event.
void Apply(View& v) {
  const FormState& f = v.model->form;
  if (!v.window->label() || f.caption != v.window->label()) v.window->copy_label(f.caption.c_str());
  ApplyControl(v.button1, f.button1);
  ApplyControl(v.button2, f.button2);
  ApplyControl(v.button3, f.button3);
  ApplyControl(v.button4, f.button4);
  ApplyControl(v.checkBox1, f.checkBox1);
  ApplyControl(v.checkBox2, f.checkBox2);
  v.checkBox1->value(f.checkBox1.checked);
  v.checkBox2->value(f.checkBox2.checked);
  // The timer is removed before hiding; hiding the only window makes Fl::run return.
  if (f.closed) {
    Fl::remove_timeout(OnTimer1, &v);
    v.window->hide();
  }
}

void OnTimer1(void* data) {
  View& v = *static_cast<View*>(data);
  // Returning without repeat_timeout stops the timer for good once the model disables it.
  if (!v.model->form.timer1Enabled) return;
  Timer1Timer(*v.model);
  Apply(v);
  // repeat_timeout counts from the due time, so 500 ms gives a steady 0.5 s tick.
  Fl::repeat_timeout(kTimer1IntervalMs / 1000.0, OnTimer1, data);
}

// Runs one of the model's event handlers for a widget, then shows the result.
template <void (*Handler)(Launcher&)>
void On(Fl_Widget*, void* data) {
  View& v = *static_cast<View*>(data);
  Handler(*v.model);
  Apply(v);
}

template <void (*Handler)(Launcher&, bool)>
void OnCheck(Fl_Widget* w, void* data) {
  View& v = *static_cast<View*>(data);
  // FLTK has already toggled the box, so its value is the new state the model stores and writes.
  Handler(*v.model, static_cast<Fl_Check_Button*>(w)->value() != 0);
  Apply(v);
}

// The system's error box: a red sign and one OK button.
void ShowError(const std::string& title, const std::string& text) {
  Fl_Widget* sign = fl_message_icon();
  sign->box(FL_OVAL_BOX);
  sign->color(FL_RED);
  sign->labelcolor(FL_WHITE);
  // fl_close sets the alert's only button caption.
  fl_close = "OK";
  fl_message_title(title.c_str());
  fl_alert("%s", text.c_str());
}

int DesktopDepth() {
  // Without a known X visual a 24-bit desktop is assumed.
  return host::EffectiveDesktopDepth(fl_visual ? fl_visual->depth : 24);
}

// TFMain at its design-time places and sizes.
void BuildForm(View& v, const Fl_RGB_Image& art) {
  v.window = new Fl_Double_Window(kFormWidth, kFormHeight);
  v.window->xclass("RookVantell");  // one class with the game: the desktop file's StartupWMClass
  auto* image1 = new Fl_Box(8, 8, kLauncherArtWidth, kLauncherArtHeight);
  image1->box(FL_NO_BOX);
  image1->image(const_cast<Fl_RGB_Image*>(&art));
  v.button1 = new KeyButton(232, 8, 145, 25, FL_Enter, FL_KP_Enter);
  v.button2 = new KeyButton(232, 40, 145, 25, FL_Escape);
  v.checkBox1 = new Fl_Check_Button(248, 88, 129, 17);
  v.checkBox2 = new Fl_Check_Button(16, 104, 137, 17);
  v.button3 = new Fl_Button(16, 128, 145, 25);
  v.button4 = new Fl_Button(16, 160, 145, 25);
  v.window->end();
  v.button1->callback(On<Button1Click>, &v);
  v.button2->callback(On<Button2Click>, &v);
  v.button3->callback(On<Button3Click>, &v);
  v.button4->callback(On<Button4Click>, &v);
  v.checkBox1->callback(OnCheck<CheckBox1Click>, &v);
  v.checkBox2->callback(OnCheck<CheckBox2Click>, &v);
  v.window->callback(On<Button2Click>, &v);  // the close box and Escape
  // Centred on the screen, e.g. (1920 - 385) / 2 = 767 on a 1920-wide screen.
  v.window->position((Fl::w() - kFormWidth) / 2, (Fl::h() - kFormHeight) / 2);
}

}  // namespace

int main(int argc, char** argv) {
  host::CommandLine line = host::ParseCommandLine(argc, argv, host::Options::InfoOnly);
  // A code of 0 or more means the command line was answered here (information options) and the
  // launcher exits with it; negative goes on to the form.
  if (int code = host::AnswerCommandLine(line, "launcher", host::Options::InfoOnly, stdout, stderr);
      code >= 0)
    return code;
  // Set before any widget is made so every label takes it.
  FL_NORMAL_SIZE = 11;
  // Opened first so fl_visual is known to DesktopDepth before the model's first timer step.
  fl_open_display();
  // Static because Fl_RGB_Image keeps a pointer to these pixels; they must outlive the images and
  // the window.
  static RgbPicture artPixels = DrawLauncherArt();
  static RgbPicture iconPixels = DrawLauncherIcon();
  static Fl_RGB_Image art(artPixels.rgb.data(), artPixels.width, artPixels.height, 3);
  static Fl_RGB_Image icon(iconPixels.rgb.data(), iconPixels.width, iconPixels.height, 3);
  Fl_Window::default_icon(&icon);

  FileRegistry registry(host::DefaultRegistryPath());
  static Launcher model;
  model.registry = &registry;
  model.system.fileExists = host::FileExists;
  model.system.desktopDepth = DesktopDepth;
  model.system.startProgram = host::Spawn;
  model.system.errorBox = ShowError;
  model.system.ownDir = host::OwnDirectory();

  static View view;
  view.model = &model;
  BuildForm(view, art);
  // The model fills in captions and states, and Apply copies them onto the widgets before the
  // window is first shown.
  FormCreate(model);
  Apply(view);
  if (model.form.closed) return 0;
  view.window->show();
  // The first tick comes 0.5 s after showing; FormCreate already ran one step itself.
  Fl::add_timeout(kTimer1IntervalMs / 1000.0, OnTimer1, &view);
  Fl::run();
  return 0;
}
