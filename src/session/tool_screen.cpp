// The tool screen.
#include "session/tool_screen.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "anim/faces.h"
#include "anim/hero.h"
#include "audio/sound_output.h"
#include "draw/blitters.h"
#include "draw/picture_file.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "frame/app_frame.h"
#include "platform/app_services.h"
#include "platform/display.h"
#include "platform/frame_clock.h"
#include "platform/input.h"
#include "resources/pak_archive.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "session/game_init.h"
#include "session/session_state.h"
#include "world/clicks.h"
#include "world/interaction.h"
#include "world/tools.h"
#include "world/tooltip.h"

// Set by StepToolScreen on a request and kept over frames until ToolScreenMayOpen allows the
// screen; cleared just before it runs.
uint8_t toolScreenPending = 0;

namespace {

constexpr int kKeyF1 = 59, kKeyHome = 199, kKeyUp = 200, kKeyPageUp = 201, kKeyEnd = 207,
              kKeyDown = 208, kKeyPageDown = 209;
// Shadows, tools and pressed pictures take three successive depths.
constexpr int kShadowDepth = 500, kToolDepth = 501, kPressedDepth = 502;
constexpr int kTooltipY = 400;
constexpr int kShadowShift = 3;
constexpr uint16_t kShadowColour = 0x2104;  // a dark brown, like the leather under the tools
constexpr int kParkedY = -200;
// The grid's clip: the five rows of cells, so a sliding row is cut at the grid's edge.
constexpr int kGridLeft = kToolGridX - kToolCellWidth / 2, kGridTop = kToolGridY - 26,
              kGridRight = kGridLeft + kToolColumns * kToolCellWidth,
              kGridBottom = kGridTop + kToolRows * kToolCellHeight;

// All four edges are inside, unlike the selector's buttons: kDownArrow holds x 34 to 72 and y 347
// to 385.
struct Rect {
  int left, top, right, bottom;  // all four inside
  bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
constexpr Rect kDownArrow{34, 347, 72, 385}, kUpArrow{34, 253, 72, 291};
constexpr Rect kOptions{100, 67, 250, 137};
// Presses right of this x close the screen unless they fall on the options, which reach to 250.
constexpr int kCloseClickX = 240;

enum Pressed { kPressedUp, kPressedDown, kPressedOptions, kPressedCount };
// Each pressed picture sits one pixel left of and above its hit rectangle, e.g. 33,252 for the up
// arrow at 34,253.
constexpr int kPressedX[kPressedCount] = {33, 33, 99}, kPressedY[kPressedCount] = {252, 346, 66};
constexpr const char* kNormalNames[kPressedCount] = {"A_UP1_", "A_DN1_", "OPT1_"};
constexpr const char* kPressedNames[kPressedCount] = {"A_UP2_", "A_DN2_", "OPT2_"};

// Pictures and sprites here live only while the screen is open; RunToolScreen frees or removes
// them on closing.
struct ScreenLocals {
  Picture16Ptr background;
  Picture16Ptr pressed[kPressedCount];
  int16_t pressedSprites[kPressedCount] = {-1, -1, -1};
  Picture16Ptr shadows[kToolSlots];
  bool pressedShown[kPressedCount] = {};
  bool scrolling = false;
  bool leftWasDown = true;
  bool optionsHeld = false;
  bool open = false;
};
ScreenLocals screen;

// Passed to FadeTooltipOut so messages are pumped between fade steps.
void PumpWait() {
  PumpMessages();
  WaitMs(1);
}

// "INV_" gives "INV_M.BM" when the hero's outfit is nonzero, else "INV_C.BM".
std::string VariantName(const char* stem) {
  return std::string(stem) + (hero.outfit ? "M.BM" : "C.BM");
}

// A tool's shadow: its outline in dark brown, drawn 3 pixels right of and below the tool.
Picture16Ptr ShadowOf(const Picture16& tool) {
  Picture16Ptr p = NewPicture16(tool.width, tool.height);
  const uint16_t* from = tool.Pixels();
  uint16_t* to = p->Pixels();
  for (size_t i = 0, n = static_cast<size_t>(tool.width) * tool.height; i < n; ++i)
    to[i] = from[i] ? kShadowColour : 0;
  return p;
}

// Empties every slot's sprites and shadow pictures, so each build starts from nothing.
void RemoveToolSprites() {
  for (int slot = 0; slot < kToolSlots; ++slot) {
    if (tools.toolSprites[slot] >= 0) RemoveSprite(tools.toolSprites[slot]);
    if (tools.shadowSprites[slot] >= 0) RemoveSprite(tools.shadowSprites[slot]);
    tools.toolSprites[slot] = tools.shadowSprites[slot] = -1;
    screen.shadows[slot].reset();
  }
}

// The tool's picture is centred on its cell's centre; `shift` moves it up by a slide's offset.
void PlaceToolSprites(int slot, int row, int column, int shift) {
  const Picture16* picture = SlotPicture(slot);
  if (!picture) return;
  int x = kToolGridX + kToolCellWidth * column - picture->width / 2;
  int y = kToolGridY + kToolCellHeight * row - picture->height / 2 - shift;
  if (tools.shadowSprites[slot] >= 0 && screen.shadows[slot])
    ShowSprite(tools.shadowSprites[slot], x + kShadowShift, y + kShadowShift,
               screen.shadows[slot].get(), kKeepStep);
  if (tools.toolSprites[slot] >= 0) ShowSprite(tools.toolSprites[slot], x, y, picture, kKeepStep);
}

// Skipped when the slot is empty or its tool sprite already exists; the shadow is made first.
void CreateToolSprites(int slot) {
  const Picture16* picture = SlotPicture(slot);
  if (!picture || tools.toolSprites[slot] >= 0) return;
  screen.shadows[slot] = ShadowOf(*picture);
  // A sprite that cannot be made (the list is full) leaves the tool or its shadow out.
  tools.shadowSprites[slot] = CreateSprite(screen.shadows[slot].get(), kShadowDepth, kKeepStep,
                                           kGridLeft, kGridTop, kGridRight, kGridBottom, 0);
  tools.toolSprites[slot] =
      CreateSprite(picture, kToolDepth, kKeepStep, kGridLeft, kGridTop, kGridRight, kGridBottom, 0);
}

// The sprites of rows firstRow .. firstRow + rows - 1, shifted up by `shift` pixels.
void BuildToolSprites(int rows, int shift) {
  RemoveToolSprites();
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kToolColumns; ++column) {
      int slot = (row + tools.firstRow) * kToolColumns + column;
      if (slot < 0 || slot >= kToolSlots) continue;
      CreateToolSprites(slot);
      PlaceToolSprites(slot, row, column, shift);
    }
  }
}

// Acts only when the shown state changes; shown without a picture parks the sprite.
void MovePressed(int which, bool shown) {
  int16_t id = screen.pressedSprites[which];
  if (id < 0 || screen.pressedShown[which] == shown) return;
  screen.pressedShown[which] = shown;
  if (shown && screen.pressed[which]) {
    ShowSprite(id, kPressedX[which], kPressedY[which], screen.pressed[which].get(), kKeepStep);
  } else {
    MoveSprite(id, 0, kParkedY);
  }
}

// One row up or down: the grid slides 7 pixels every 10 ms over the cell's height; the leaving
// row is cut at the grid's edge as the entering one comes in.
void SlideOneRow(bool down) {
  int32_t target = tools.firstRow + (down ? 1 : -1);
  if (!down) tools.firstRow = target;  // the entering row is the new top row
  for (int step = 0; step < SlideSteps(); ++step) {
    int offset = SlideOffset(step);
    BuildToolSprites(kToolRows + 1, down ? offset : kToolCellHeight - offset);
    PumpMessages();
    WaitMs(kSlideStepMs);
  }
  tools.firstRow = target;
  BuildToolSprites(kToolRows, 0);
}

// ScrolledFirstRow clamps, so at an end the target equals firstRow and nothing happens. Single
// rows slide; larger jumps (page, home, end) redraw at once.
void Scroll(ToolScroll how) {
  if (!screen.scrolling) return;
  int32_t target = ScrolledFirstRow(tools.firstRow, how);
  if (target == tools.firstRow) return;
  if (target == tools.firstRow + 1 || target == tools.firstRow - 1) {
    SlideOneRow(target > tools.firstRow);
    return;
  }
  tools.firstRow = target;
  BuildToolSprites(kToolRows, 0);
}

// Only the current mode changes, never cursorModeBase.
void SetMode(int mode) {
  if (gameLoop.cursorMode == mode) return;
  gameLoop.cursorMode = static_cast<int16_t>(mode);
  SetCursorPicture(mode);
}

// The tooltip over the cell: the panel of another cell fades out before this one's fades in.
void StepTooltip(int slot) {
  if (tooltip.state != kTooltipNone && tooltip.slot != slot) {
    TooltipFadeOutStep();
    return;
  }
  if (slot < 0) return;
  if (tooltip.state == kTooltipNone) {
    std::string text = LookUpToolText(globals.elementList, tools.names[slot]);
    ShowTooltipPanel(kTooltipY, text.c_str(), 0);
    if (tooltip.state != kTooltipNone) tooltip.slot = slot;
    return;
  }
  TooltipFadeInStep();
}

// SetCursorPicture is called again because SetMode skips when the mode is already kModeTool.
void PickUp(int slot) {
  HoldTool(tools.names[slot], *SlotPicture(slot));
  if (tools.toolSprites[slot] >= 0) RemoveSprite(tools.toolSprites[slot]);
  if (tools.shadowSprites[slot] >= 0) RemoveSprite(tools.shadowSprites[slot]);
  tools.toolSprites[slot] = tools.shadowSprites[slot] = -1;
  ClearToolSlot(slot);
  SetMode(kModeTool);
  SetCursorPicture(kModeTool);
  gameLoop.playerHasActed = 1;
}

// Held tool on another: the macro "HELD-OTHER". Without one the tool stays in hand and the
// screen open.
bool Combine(int slot) {
  std::string name = std::string(tools.heldName) + "-" + tools.names[slot];
  gameLoop.playerHasActed = 1;
  if (!ActivateMacro(name.c_str())) return false;
  DropHeldTool();
  SetMode(kModeTake);
  return true;
}

// Only an empty slot takes the tool; when StoreTool fails, it stays in hand.
void PutDown(int slot, int row, int column) {
  if (!tools.heldPicture || !StoreTool(slot, tools.heldName, *tools.heldPicture)) return;
  DropHeldTool();
  CreateToolSprites(slot);
  PlaceToolSprites(slot, row, column, 0);
  SetMode(kModeTake);
  gameLoop.playerHasActed = 1;
}

// Waits for F1 and all three mouse buttons to come up, or for a quit, or a nonzero PumpMessages,
// so the opening or closing input is not taken again.
void WaitForRelease() {
  while ((IsKeyDown(kKeyF1) || input.leftButton || input.rightButton || input.middleButton) &&
         !appFrame.quitRequested)
    if (PumpMessages()) break;
}

// One frame of the screen; false once it closes.
bool ScreenFrame() {
  int mx = input.mouseX, my = input.mouseY;
  bool left = input.leftButton != 0;
  bool press = left && !screen.leftWasDown;
  screen.leftWasDown = left;
  bool held = tools.heldName[0] != 0;
  ToolCell cell = ToolCellAt(mx, my);
  int slot = cell.inside ? (cell.row + tools.firstRow) * kToolColumns + cell.column : -1;
  if (slot >= kToolSlots) slot = -1;
  if (!held) SetMode(cell.inside ? kModeTake : kModePointer);
  bool occupied = slot >= 0 && tools.used[slot];
  StepTooltip(occupied ? slot : -1);
  // A press on an empty cell with nothing in hand does nothing.
  if (press && slot >= 0) {
    if (occupied && !held) {
      PickUp(slot);
    } else if (occupied && held) {
      if (Combine(slot)) return false;
    } else if (!occupied && held) {
      PutDown(slot, cell.row, cell.column);
    }
  }
  // The scroll keys and arrows.
  static constexpr std::pair<int, ToolScroll> kKeys[] = {
      {kKeyDown, ToolScroll::kDown},         {kKeyUp, ToolScroll::kUp},
      {kKeyPageDown, ToolScroll::kPageDown}, {kKeyPageUp, ToolScroll::kPageUp},
      {kKeyEnd, ToolScroll::kEnd},           {kKeyHome, ToolScroll::kHome}};
  for (auto [key, how] : kKeys)
    if (KeyPressed(key)) Scroll(how);
  // The arrows show pressed while held over them, but scroll only on the press.
  MovePressed(kPressedDown, screen.scrolling && left && kDownArrow.Holds(mx, my));
  MovePressed(kPressedUp, screen.scrolling && left && kUpArrow.Holds(mx, my));
  if (press && kDownArrow.Holds(mx, my)) Scroll(ToolScroll::kDown);
  if (press && kUpArrow.Holds(mx, my)) Scroll(ToolScroll::kUp);
  // The options: pressed while the button is held over them, chosen when it is let go there.
  bool overOptions = kOptions.Holds(mx, my);
  MovePressed(kPressedOptions, left && overOptions);
  if (left && overOptions) screen.optionsHeld = true;
  if (!left && screen.optionsHeld) {
    screen.optionsHeld = false;
    if (overOptions) {
      gameLoop.menuRequested = 1;
      return false;
    }
  }
  // A click right of the grid closes the screen; the options area, which reaches past it, keeps
  // its own meaning.
  if (IsKeyDown(kKeyF1) || IsKeyDown(kKeyEscape) || input.middleButton || input.rightButton ||
      (press && mx > kCloseClickX && !overOptions))
    return false;
  return true;
}

}  // namespace

// The grid's top-left becomes 0,0. Values below 1 are rejected before dividing, because division
// truncates toward zero: -10 / 52 would give row 0. With height 52, ny 1 to 51 is row 0 and 52 to
// 103 row 1.
ToolCell ToolCellAt(int x, int y) {
  int nx = x + kToolCellWidth / 2 - kToolGridX, ny = y + 26 - kToolGridY;
  ToolCell cell;
  if (nx < 1 || ny < 1) return cell;
  cell.column = nx / kToolCellWidth;
  cell.row = ny / kToolCellHeight;
  cell.inside = cell.column < kToolColumns && cell.row < kToolRows;
  return cell;
}

// Pages move 4 rows; from row 2, kPageUp gives -2, clamped to 0.
int32_t ScrolledFirstRow(int32_t firstRow, ToolScroll scroll) {
  int32_t row = firstRow;
  switch (scroll) {
    case ToolScroll::kDown:
      row += 1;
      break;
    case ToolScroll::kUp:
      row -= 1;
      break;
    case ToolScroll::kPageDown:
      row += 4;
      break;
    case ToolScroll::kPageUp:
      row -= 4;
      break;
    case ToolScroll::kEnd:
      row = kLastFirstRow;
      break;
    case ToolScroll::kHome:
      row = 0;
      break;
  }
  return std::clamp(row, 0, kLastFirstRow);
}

// 52 is no multiple of 7: seven steps of 7 pixels and a last one of 3.
int SlideSteps() {
  // Ceiling division: (52 + 6) / 7 = 8 steps.
  return (kToolCellHeight + kSlideStepPixels - 1) / kSlideStepPixels;
}

// Step 7 gives min(56, 52) = 52, the last, shorter step.
int SlideOffset(int step) {
  return std::min((step + 1) * kSlideStepPixels, kToolCellHeight);
}

bool ToolScreenOpen() {
  return screen.open;
}

bool ToolScreenMayOpen() {
  return !selector.open && !FacePortraitShown() && GetVariable(variables.menu) != 0 &&
         gameLoop.playerHasControl && !view.scrolledThisTick && tooltip.state == kTooltipNone &&
         !SomeMacroTookThisFrame();
}

// F1 opens directly without setting the pending flag; the click request is cleared every frame
// whether or not the screen opens.
void StepToolScreen() {
  if (input.middleButton || (input.rightButton && tools.heldName[0]) || clicks.toolScreenRequested)
    toolScreenPending = 1;
  clicks.toolScreenRequested = 0;
  bool f1 = KeyPressed(kKeyF1) != 0;
  if ((f1 || toolScreenPending) && ToolScreenMayOpen()) {
    toolScreenPending = 0;
    RunToolScreen();
  }
}

// Saves what it changes, swaps the scene's backgrounds for its own, runs its own frame loop, then
// restores everything in the opposite order.
void RunToolScreen() {
  screen.open = true;
  // 2: what the screen changes, remembered.
  uint8_t paused = gameLoop.scriptsPaused;
  int16_t baseMode = gameLoop.cursorModeBase;
  int32_t scrollX = view.scrollX;
  uint32_t smooth = compositor.smoothEdges;
  // Edge smoothing is off while the screen shows and restored at the end.
  compositor.smoothEdges = 0;
  FadeTooltipOut(PumpWait);
  view.scrollDirection = 0;
  gameLoop.scriptsPaused = 1;
  for (int channel = 1; channel <= 4; ++channel) PauseChannel(channel);
  // 3: the background with its arrows and options, and their pressed pictures.
  screen.background = LoadPicture16(globalArchives.globalPak, VariantName("INV_").c_str());
  for (int i = 0; i < kPressedCount; ++i) {
    Picture16Ptr normal =
        LoadPicture16(globalArchives.globalPak, VariantName(kNormalNames[i]).c_str());
    // Each normal picture is copied keyed onto the background at its pressed place; only the
    // pressed pictures are kept, for the sprites.
    if (normal && screen.background)
      CopyRectKeyed(0, 0, normal->width, normal->height, AreaOf(normal.get()), kPressedX[i],
                    kPressedY[i], AreaOf(screen.background.get()));
    screen.pressed[i] =
        LoadPicture16(globalArchives.globalPak, VariantName(kPressedNames[i]).c_str());
  }
  const Picture16* sceneBackground = compositor.background;
  const Picture16* sceneCapture = compositor.captureBackground;
  // The view is put at 0, so the mouse is moved into screen coordinates; on closing it is rebuilt
  // from mouseClientX.
  input.mouseX = input.mouseX - scrollX;
  view.scrollX = 0;
  display.viewX = 0;
  ParkLowSprites();
  // When the background cannot be loaded, the scene's own backgrounds stay in use.
  if (screen.background) {
    compositor.background = screen.background.get();
    compositor.captureBackground = screen.background.get();
  }
  RedrawAll(0);
  // 4: the back part shows without scrolling.
  screen.scrolling = FrontPartShown();
  int32_t keptFirstRow = tools.firstRow;
  if (!screen.scrolling) tools.firstRow = kBackFirstRow;
  tools.firstRow = std::clamp(tools.firstRow, 0, kBackFirstRow);
  // 5: the sprites.
  for (int i = 0; i < kPressedCount; ++i) {
    screen.pressedSprites[i] =
        CreateSprite(screen.pressed[i].get(), kPressedDepth, kKeepStep, 0, 0, 1016, 480, 0);
    // Marking each picture shown first makes MovePressed see a change and park it.
    screen.pressedShown[i] = true;
    MovePressed(i, false);
  }
  BuildToolSprites(kToolRows, 0);
  // 6.
  if (!tools.heldName[0]) SetMode(kModeTake);
  WaitForRelease();
  // A button still down when the loop starts is not taken as a press.
  screen.leftWasDown = true;
  screen.optionsHeld = false;
  // 7: the screen's frames, paced like the game's.
  for (;;) {
    MarkFrame();
    if (!ScreenFrame()) break;
    if (appFrame.quitRequested || PumpMessages()) break;
    // Each frame waits on the mark taken at its start, with 5 passed to WaitSinceMark.
    WaitSinceMark(5);
  }
  // 8: closing.
  FadeTooltipOut(PumpWait);
  gameLoop.playerHasControl = 0;
  RemoveToolSprites();
  for (int16_t& id : screen.pressedSprites) {
    if (id >= 0) RemoveSprite(id);
    id = -1;
  }
  // The row is restored only when it was forced to the back part.
  if (!screen.scrolling) tools.firstRow = keptFirstRow;
  compositor.background = sceneBackground;
  compositor.captureBackground = sceneCapture;
  view.scrollX = scrollX;
  display.viewX = scrollX;
  UnparkLowSprites();
  RedrawAll(0);
  screen.background.reset();
  for (Picture16Ptr& p : screen.pressed) p.reset();
  WaitForRelease();
  if (!tools.heldName[0]) {
    // A base mode of take returns as pointer; any other base mode returns as it was.
    int mode = baseMode == kModeTake ? kModePointer : baseMode;
    gameLoop.cursorMode = gameLoop.cursorModeBase = static_cast<int16_t>(mode);
    SetCursorPicture(mode);
  } else {
    SetMode(kModeTool);
  }
  input.mouseX = input.mouseClientX + display.viewX;
  for (int channel = 1; channel <= 4; ++channel) PauseChannel(channel);
  gameLoop.scriptsPaused = paused;
  compositor.smoothEdges = smooth;
  screen.open = false;
}
