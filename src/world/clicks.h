// Clicks on the scene: the cursor's hot spot per mode, the reaction macros found by name, the
// click areas and sprites under the hot spot, the click itself (a reaction, a walk or the
// hero's reply that a tool is no good) and the exits' arrows.
#pragma once

#include <cstdint>
#include <string>

#include "world/scene.h"

constexpr int16_t kFirstExitMode = 10, kLastExitMode = 19;
constexpr int kReplySlots = 3;

struct HotSpotOffset {
  int dx = 0, dy = 0;
};
// The mode's offset from the mouse to the point the cursor acts on.
HotSpotOffset HotSpotOffsetOf(int mode);
inline bool IsExitArrowMode(int mode) {
  return mode >= kFirstExitMode && mode <= kLastExitMode;
}
// The arrow mode of an exit's name, or -1 for a name that is no exit's.
int ExitArrowMode(const char* areaName);

struct ClickState {
  int hotX = 0, hotY = 0;           // scene coordinates
  uint8_t buttonDown = 0;           // the left button was down at the last click step
  uint8_t modeAnimation = 0;        // the cursor's mode-change animation runs: the hot spot stays
  uint8_t replyTalk = 0;            // the running talk is a wrong-action reply
  int replySlot = 0;                // the slot of the last reply; the first reply takes slot 1
  uint8_t toolScreenRequested = 0;  // the hero was clicked in a scene where he is the menu
};
extern ClickState clicks;

// Scene start: no click pending, no reply requested, the reply slots from the start.
void ResetClicksForScene();
// Step 2: the hot spot from the mouse (scene coordinates) for the mode, unless the mode-change
// animation runs; written into MOUSEX and MOUSEY.
void UpdateHotSpot(int mode, int mouseX, int mouseY);

// The name that starts reaction macros: the carried tool's, else the mode last chosen (an exit
// arrow keeps the base mode's).
std::string ModeMacroName(int mode, int baseMode, const char* heldTool);
// An unblocked macro of that name exists.
bool ReactionExists(const std::string& name);
// The reaction macro for the target, with the catch-all "PIERDOLA-" when a tool is carried;
// empty when none exists.
std::string FindReaction(const std::string& modeName, const char* target, bool toolCarried);

// An area is hit when it is active, pointable or the mode is not 0, and a triangle holds the
// point. Triangles are tested in their points' x order.
bool AreaHit(const ClickArea& area, int mode, int x, int y);
// The last area hit (only exits when exitsOnly; quiet ones skipped when skipQuiet); -1 for none.
int FindAreaAt(int x, int y, int mode, bool exitsOnly, bool skipQuiet);

// Whether the sprite is hit at the point: inside its rectangle, past its left and top edge, on
// an opaque pixel.
bool SpriteHitAt(int spriteId, int x, int y);
// The target name of a sprite ("ROOK", a person's, an entry's), nullptr for none.
const char* SpriteTarget(int spriteId);

// The hover feedback: in modes 0 to 4 whether a reaction waits under the hot spot (sprites
// first, then the areas, quiet ones not counting in mode 0); in mode 5 whether anything is hit.
bool ReactionUnderHotSpot(int mode, int baseMode);

// What the click step needs from the layers above.
struct ClickContext {
  int mode = 0, baseMode = 0;
  bool answerMenuOpen = false;
  bool rookIsMenu = false;
};
enum class ClickOutcome { kNone, kReaction, kConsumed, kReply, kWalk };
// Step 16: a press of the left button (once per press) acts on what lies under the hot spot.
ClickOutcome StepClick(const ClickContext& context, bool leftButton);
// The click itself, once the press is known (tests call it directly).
ClickOutcome Click(const ClickContext& context);

// After the macros' step: a requested reply (dialogue.replyPending) is said unless a TAKE or a
// TALK of this frame cancelled it. texts and widths hold the three lines.
void RunRequestedReply(int scrollX, const std::string* texts, const int* widths);

// Step 8: the exit under the hot spot shows its arrow; any other place the base mode.
int ExitModeUnderHotSpot(int baseMode);

// The edge click's walk: 0 to the left trigger point, 1 to the right one, -1 for none (a point
// unset, the animation running, or the hero already past the far point).
int EdgeWalkTarget(bool leftEdge, float heroX, bool animationRuns);

// PINAREA's test: whether the person's (or the hero's) place hits the area under its flags.
bool PersonInArea(int person, int area, int mode);
