// The commands of clicks and exits.
#include "script/click_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "anim/hero.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "script/dialogue.h"
#include "script/film_commands.h"
#include "script/game_loop_state.h"
#include "script/variables.h"
#include "world/clicks.h"
#include "world/interaction.h"

namespace {

// The taken entry's name is copied up to 13 characters.
constexpr size_t kHeldNameLength = 13;
constexpr float kTakeGrowthStart = 0.2f;

// An index is valid only below both the scene's entry count and the table's capacity. A negative
// or larger index gives null, and every caller then does nothing.
SceneEntry* EntryOf(int16_t index) {
  if (index < 0 || index >= std::min(scene.view.entryCount, kMaxSceneEntries)) return nullptr;
  return &scene.entries[index];
}

// Uses the same bounds as EntryOf, applied to click areas.
ClickArea* AreaOf(int16_t index) {
  if (index < 0 || index >= std::min(scene.areaCount, kMaxClickAreas)) return nullptr;
  return &scene.areas[index];
}

// Each 8-bit pixel becomes the 16-bit value that source.Colour gives for it. The new picture has
// the same width and height.
Picture16Ptr ConvertTo16(const Picture8& source) {
  Picture16Ptr p = NewPicture16(source.width, source.height);
  const uint8_t* from = source.Pixels();
  uint16_t* to = p->Pixels();
  for (size_t i = 0, n = static_cast<size_t>(source.width) * source.height; i < n; ++i)
    to[i] = source.Colour(from[i]);
  return p;
}

void SetHidden(int16_t index, bool hidden) {
  SceneEntry* e = EntryOf(index);
  if (!e) return;
  // The flag keeps the entry so across the scene's refreshes.
  e->hidden = hidden ? 1 : 0;
  // A negative sprite means the entry has no sprite to hide or show, so only the flag changes.
  if (e->sprite < 0) return;
  if (hidden) {
    HideSprite(e->sprite);
  } else {
    ShowSprite(e->sprite, e->x, e->y, e->Picture(), kKeepStep);
  }
}

}  // namespace

void SceneFileFromName(const char* name, char* out, size_t capacity) {
  if (capacity == 0) return;
  // The dot search starts at the second character, so a leading dot stays in the stem. "ROOM.TXT"
  // gives "ROOM.CCG", ".X" gives ".X.CCG", and an empty name gives ".CCG". A result longer than
  // capacity is cut.
  const char* dot = name[0] ? std::strchr(name + 1, '.') : nullptr;
  size_t stem = dot ? static_cast<size_t>(dot - name) : std::strlen(name);
  std::snprintf(out, capacity, "%.*s.CCG", static_cast<int>(stem), name);
}

void GotoSceneCommand(int, Command& c) {
  SceneFileFromName(c.text1, gameLoop.nextSceneFile, sizeof gameLoop.nextSceneFile);
  // Cleared so that the next scene places the hero itself instead of using a saved position.
  hero.placedFromSave = 0;
  cursor.hidden = 1;
  if (sessionSprites.cursor >= 0) HideSprite(sessionSprites.cursor);
  // The frame ends at step 19; leaving the scene takes its sprites down.
  gameLoop.sceneChangeRequested = 1;
}

// The movie is requested together with the scene change. The name is cut to fit its buffer.
void RunAvxCommand(int, Command& c) {
  std::snprintf(gameLoop.movieName, sizeof gameLoop.movieName, "%s", c.text1);
  cursor.hidden = 1;
  if (sessionSprites.cursor >= 0) HideSprite(sessionSprites.cursor);
  gameLoop.movieRequested = 1;
  gameLoop.sceneChangeRequested = 1;
}

void TakeCommand(int m, Command& c) {
  SceneEntry* e = EntryOf(c.a);
  if (!e || !e->Picture()) return;
  if (closeSelectorHook) closeSelectorHook();
  // The tool already held goes back first, so the cursor carries one tool at a time.
  PutHeldToolBack();
  if (e->sprite >= 0) HideSprite(e->sprite);
  e->hidden = 1;
  if (e->picture16) {
    tools.heldPicture = e->picture16.get();
  } else {
    // The cursor shows 16-bit pictures only: a kind-8 entry's picture is converted on the way.
    Picture16Ptr& slot = tools.converted[tools.nextConverted];
    // The two slots alternate, so the picture converted at the previous take stays alive in the
    // other slot while this slot is replaced.
    tools.nextConverted = 1 - tools.nextConverted;
    slot = ConvertTo16(*e->picture8);
    tools.heldPicture = slot.get();
  }
  std::snprintf(tools.heldName, sizeof tools.heldName, "%.*s", static_cast<int>(kHeldNameLength),
                e->name);
  gameLoop.cursorMode = kModeTool;
  SetCursorPicture(kModeTool);
  dialogue.replyPending = false;
  StartCursorGrowth(kTakeGrowthStart);
  // Records which macro made the take and marks that macro as having taken something this frame.
  takeOwner = m;
  macroTables.macros[m].tookThisFrame = 1;
}

// The carried tool is gone; the pointing cursor comes back as the chosen mode.
void NoHaveCommand(int, Command&) {
  gameLoop.cursorMode = gameLoop.cursorModeBase = kModePointer;
  SetCursorPicture(kModePointer);
  DropHeldTool();
}

void HideECommand(int, Command& c) {
  SetHidden(c.a, true);
}

void ShowECommand(int, Command& c) {
  SetHidden(c.a, false);
}

// The text after CURSORAS is not read: the cursor always becomes the shooting one.
void CursorAsCommand(int, Command&) {
  gameLoop.cursorMode = gameLoop.cursorModeBase = kModeShoot;
  SetCursorPicture(kModeShoot);
}

void SetAreaCommand(int, Command& c) {
  // Any nonzero b makes the area pointable; 0 turns that off.
  if (ClickArea* a = AreaOf(c.a)) a->pointable = c.b != 0 ? 1 : 0;
}

void SetSpecAreaCommand(int, Command& c) {
  if (ClickArea* a = AreaOf(c.a)) a->active = c.b != 0 ? 1 : 0;
}

void IgnoreAreaCommand(int, Command& c) {
  if (ClickArea* a = AreaOf(c.a)) a->quiet = 1;
}

void PinAreaCommand(int, Command& c) {
  // The result, 1 or 0, goes into the variable numbered c.c. The test uses the current cursor
  // mode.
  SetVariable(c.c, PersonInArea(c.a, c.b, gameLoop.cursorMode) ? 1 : 0);
}

void SetPosScrollCommand(int, Command& c) {
  // An a of 1 sets the left trigger point; any other value sets the right one.
  if (c.a == 1) {
    view.triggerLeftX = c.b;
    view.triggerLeftY = c.c;
  } else {
    view.triggerRightX = c.b;
    view.triggerRightY = c.c;
  }
}
