// The game's own window toolkit: a stack of up to ten windows with named controls (push
// buttons, text fields, sliders, toggles), one blocking event loop that reports what the player
// activated, and the ready-made boxes built on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "draw/frames.h"
#include "formats/picture.h"
#include "platform/host/common/shared_word.h"

constexpr int kMaxWindows = 10, kMaxControls = 51, kWindowKeys = 10;
// A label holds 31 characters: the German menu's buttons "Neues Spiel beginnen" and "Aktuelles
// Spiel speichern" (20 and 25) do not fit 19.
constexpr int kLabelSize = 32, kSecondLabelSize = 30, kControlNameSize = 21;
constexpr int kShadowMargin = 4, kShadowLevel = 6;
constexpr int kWindowDepthBase = 1000, kWindowDepthStep = 50;
constexpr int kTrackOffset = 23, kTrackLength = 170, kKnobRise = 8;
constexpr int kBoxItemLimit = 26, kBoxHeightLimit = 480;
constexpr uint16_t kLabelOutline = 0x001F, kLabelFill = 0xFFFF, kTitleFill = 0xFFE0;
constexpr uint8_t kEscapeChar = 27, kEnterChar = 13, kBackspaceChar = 8, kClearChar = 7;

enum ControlType : uint8_t { kPushButton = 0, kTextField = 1, kSlider = 2, kToggle = 3 };

struct GuiControl {
  int16_t index = 0;  // 0: free
  int16_t sprite = -1;
  int16_t depth = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;  // relative to the window
  uint8_t type = kPushButton;
  int16_t style = 0;  // 0 the large font, else the small one
  int16_t value = 0;  // a toggle's state, a slider's value, a text field's maximum length
  int16_t trackStart = 0, trackEnd = 0, maximum = 0;  // sliders, window coordinates
  int16_t knobSprite = -1, knobX = 0;                 // sliders: the knob and its window x
  char label[kLabelSize] = {};
  char secondLabel[kSecondLabelSize] = {};
  char name[kControlNameSize] = {};
  uint16_t* pixels = nullptr;   // the control's corner inside the window's buffer
  char* destination = nullptr;  // text fields: where an accepted text goes
  size_t destinationSize = 0;
  std::unique_ptr<uint16_t[]> under;  // the window's pixels beneath, as the control was added
};

struct GuiWindow {
  int16_t id = 0;  // 0: free
  int16_t sprite = -1;
  int16_t x = 0, y = 0, width = 0, height = 0;  // back-buffer position, including the shadow
  int16_t depth = 0;
  uint8_t shadow = 0;  // the 4-pixel margin on the right and bottom is the window's shadow
  std::unique_ptr<uint16_t[]> pixels;  // width x height, its own buffer
  int controlCount = 0;
  int16_t keys[kWindowKeys] = {};
  uint8_t textured = 0;
  int16_t textureX = 0, textureY = 0;
  std::unique_ptr<uint16_t[]> texture;    // the window's pixels when its background was set
  GuiControl controls[kMaxControls + 1];  // 1 to 51
  char title[kLabelSize] = {};            // a choice or list box's title
};

// What the toolkit needs from the session: the slider pictures and the probe sounds, loaded at
// game start.
struct GuiAssets {
  const Picture16* track = nullptr;      // "RAMA.BM"
  const Picture16* knob = nullptr;       // "SUWAK.BM"
  const uint8_t* effectProbe = nullptr;  // "SFX.S16"
  const uint8_t* talkProbe = nullptr;    // "TALK.S16"
};

struct GuiState {
  int windowCount = 0;
  int forcedControl = 0;
  uint8_t redraw = 0;
  Shared<uint8_t> drawing{0};
  int (*quitTest)() = nullptr;
  // Runs on every pass of every toolkit loop, on the main thread: the work painters hand over.
  void (*pollWork)() = nullptr;
  // Whether a window opens over the running scene (and so gets a shadow); unset: when a scene
  // background is being composed.
  bool (*overScene)() = nullptr;
  uint16_t labelOutline = kLabelOutline, labelFill = kLabelFill;
  uint16_t fieldOutline = kLabelOutline, fieldFill = kLabelFill;
  GuiAssets assets;
  std::thread::id thread;  // the thread InitWindows ran on, the one that may open windows
  GuiWindow windows[kMaxWindows + 1];
};
extern GuiState gui;

void InitWindows(int (*quitTest)());
int OpenGuiWindow(int x, int y, int width, int height, bool centred);
void CloseGuiWindow(int id);
void SetWindowKeys(int id, const int16_t* keys, int count);
void SetWindowBackground(int id, int originX, int originY);
void AddText(int id, bool centred, int x, int y, uint16_t outline, uint16_t fill, int font,
             const char* text);
void AddPicture(int id, int x, int y, const Picture16* picture);
// Each answers the control's index, or 0 when the window is full or unknown.
int AddButton(int id, int x, int y, int width, int height, int font, int value, const char* label,
              const char* name);
int AddToggle(int id, int x, int y, int width, int height, int state, const char* offLabel,
              const char* onLabel, const char* name);
int AddTextField(int id, int x, int y, int width, int height, int font, int maxLength,
                 char* destination, size_t destinationSize, const char* initial, const char* name);
int AddSlider(int id, int x, int y, int maximum, int value, const char* name);
std::string RunWindow(int id);
int IsControl(int id, const std::string& report, const char* name);
int ControlValue(int id, const char* name);
int FindControl(int id, const char* name);

void NoticeBox(const char* text, int font, uint16_t outline, uint16_t fill, const char* label);
int QuestionBox(const char* text, int font, uint16_t outline, uint16_t fill, const char* first,
                const char* second);
int ChoiceBox(int x, int y, const char* text, bool centred, const char* title);
int ListBox(int x, int y, const char* text, bool centred, const char* title);
std::string RunChoice(int id);
// The chosen item of a choice or list box, counted from 0, or -1 for "Exit" or a closed box.
int RunChoiceIndex(int id);

// The I/O error box in full screen: QuestionBox in the large font. The toolkit is the main
// thread's; asked from another thread (the sound streamer reading music) it opens nothing, logs
// one line and answers -1, so that the file operation gives up and the program goes on.
int ErrorQuestionBox(const char* text, const char* first, const char* second);

// The text editor of a text field: the text it ends with (accepted), or one that begins with 27.
std::string EditText(int id, int control);
// A typed character in the font's code: capitals, the Polish letters at their Mazovia capitals;
// 0 for a character the font cannot show.
uint8_t FieldCharacter(uint8_t typed);
// The size a box takes for a text: lines and the box's width and height.
struct BoxSize {
  int lines = 0, width = 0, height = 0;
};
BoxSize NoticeBoxSize(const char* text, int font, const char* label);
BoxSize QuestionBoxSize(const char* text, int font, const char* first, const char* second);
