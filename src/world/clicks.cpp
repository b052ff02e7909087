// Clicks on the scene. The scene's script decides what a click does: every reaction is a macro
// named after the cursor mode (or the carried tool) and the target, so a click only finds the
// target under the hot spot and starts the macro of that name.
#include "world/clicks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "anim/faces.h"
#include "anim/hero.h"
#include "anim/stepping.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "script/dialogue.h"
#include "script/game_loop_state.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "world/interaction.h"
#include "world/walk_area.h"
#include "world/walkers.h"

ClickState clicks;

namespace {

constexpr const char* kModeNames[] = {"POKAZANIE", "PATRZENIE", "UDERZENIE", "STRZELANIE",
                                      "BRANIE"};
constexpr const char* kCatchAll = "PIERDOLA-";
constexpr const char* kWalkArea = "WALKAREA";
constexpr const char* kReplySpeech[kReplySlots] = {"N010.SND", "N020.SND", "N030.SND"};
constexpr int kReplyVolume = 164;  // 64, and the global archive is searched too
constexpr float kCloseDistance = 200.0f;

struct ExitName {
  const char* name;
  int mode;
};
constexpr ExitName kExits[] = {{"LEWO", 10},  {"PRAWO", 11}, {"DOL", 13},
                               {"TO_IN", 14}, {"UP", 15},    {"TO_OUT", 17}};

bool TriangleOfAreaHolds(const Point16 (&points)[3], int x, int y) {
  auto [left, right] = std::minmax({points[0].x, points[1].x, points[2].x});
  auto [top, bottom] = std::minmax({points[0].y, points[1].y, points[2].y});
  if (x < left || x > right || y < top || y > bottom) return false;
  WalkTriangle t;
  for (int i = 0; i < 3; ++i) t.p[i] = points[i];
  // The loader sorts the points; a triangle set up otherwise is tested in its sorted form too.
  SortTriangleByX(t);
  ComputeTriangleBounds(t);
  return TriangleHolds(t, static_cast<float>(x), static_cast<float>(y));
}

// Starts the reaction; a started macro interrupts the other out-macros.
bool StartReaction(const std::string& name) {
  if (name.empty() || !ActivateMacro(name.c_str())) return false;
  InterruptOutMacros(lastActivated);
  return true;
}

// A person with the distance check stands too close to the hero for a walk.
bool PersonTooClose() {
  float radius = kCloseDistance * hero.scale;
  for (int i = 0; i < scene.personCount && i < kMaxPersons; ++i) {
    const PersonWalker& w = walkers.persons[i];
    if (!w.distanceCheck) continue;
    float px = w.x + static_cast<float>(w.shadowDx) * w.scale;
    float py = w.y + static_cast<float>(w.shadowDy) * w.scale;
    float dx = hero.x - px, dy = hero.y - py;
    if (static_cast<int>(std::sqrt(dx * dx + 9.0f * dy * dy)) < radius) return true;
  }
  return false;
}

ClickOutcome ClickAreas(const ClickContext& context, const std::string& modeName, bool tool) {
  int area =
      FindAreaAt(clicks.hotX, clicks.hotY, context.baseMode, IsExitArrowMode(context.mode), false);
  if (area < 0) return ClickOutcome::kNone;
  const ClickArea& a = scene.areas[area];
  std::string name = modeName + "-" + a.name;
  bool started = ReactionExists(name) && StartReaction(name);
  if (std::strcmp(a.name, kWalkArea) == 0) return ClickOutcome::kConsumed;
  if (!started && tool) started = StartReaction(std::string(kCatchAll) + a.name);
  if (started) return ClickOutcome::kReaction;
  if (tool) {
    dialogue.replyPending = true;
    return ClickOutcome::kReply;
  }
  return ClickOutcome::kNone;  // no reaction and no tool: the sprites, then the walk
}

// The sprite under the hot spot, from the last of `underCursor` to the first; with `coverage`
// the second pass, which takes any sprite with an opaque pixel under the cursor.
int SpriteUnderHotSpot(bool coverage) {
  for (int i = compositor.underCursorCount - 1; i >= 0; --i) {
    const SpriteHit& hit = compositor.underCursor[i];
    if (hit.id == sessionSprites.cursor || hit.id == sessionSprites.pointerFrame) continue;
    if (coverage ? hit.coverage != 0 : SpriteHitAt(hit.id, clicks.hotX, clicks.hotY)) return hit.id;
  }
  return -1;
}

ClickOutcome ClickSprites(const ClickContext& context, const std::string& modeName, bool tool) {
  int mode = context.baseMode;
  int id = SpriteUnderHotSpot(false);
  if (id < 0 && mode != kModePointer && mode != kModeExamine) id = SpriteUnderHotSpot(true);
  if (id < 0) return ClickOutcome::kNone;
  const char* target = SpriteTarget(id);
  if (target && !tool && context.rookIsMenu && id == hero.sprite) clicks.toolScreenRequested = 1;
  if (target && StartReaction(FindReaction(modeName, target, tool))) return ClickOutcome::kReaction;
  if (tool) {
    dialogue.replyPending = true;
    return ClickOutcome::kReply;
  }
  return ClickOutcome::kConsumed;
}

}  // namespace

HotSpotOffset HotSpotOffsetOf(int mode) {
  switch (mode) {
    case kModePointer:
      return {-9, -12};
    case kModeExamine:
      return {-4, -4};
    case kModeHit:
      return {-7, -10};
    case kModeTake:
      return {-10, 8};
    default:
      return IsExitArrowMode(mode) ? HotSpotOffset{-9, -12} : HotSpotOffset{};
  }
}

int ExitArrowMode(const char* areaName) {
  for (const ExitName& e : kExits)
    if (std::strcmp(e.name, areaName) == 0) return e.mode;
  return -1;
}

void ResetClicksForScene() {
  // No scene says its own trigger points are kept: every scene starts without them.
  view.triggerLeftX = view.triggerRightX = kUnsetTrigger;
  dialogue.replyPending = false;
  clicks.replyTalk = 0;
  clicks.toolScreenRequested = 0;
  clicks.modeAnimation = 0;
}

void UpdateHotSpot(int mode, int mouseX, int mouseY) {
  if (!clicks.modeAnimation) {
    HotSpotOffset o = HotSpotOffsetOf(mode);
    clicks.hotX = mouseX + o.dx;
    clicks.hotY = mouseY + o.dy;
  }
  SetVariable(variables.mouseX, static_cast<int16_t>(clicks.hotX));
  SetVariable(variables.mouseY, static_cast<int16_t>(clicks.hotY));
}

std::string ModeMacroName(int mode, int baseMode, const char* heldTool) {
  if (heldTool && heldTool[0]) return heldTool;
  int named = mode >= kModePointer && mode <= kModeTake ? mode : baseMode;
  if (named < kModePointer || named > kModeTake) named = kModePointer;
  return kModeNames[named];
}

namespace {

// An unblocked macro named prefix + target exists; compared in place, since the painter asks
// for every sprite under the cursor after every present.
bool ReactionExistsFor(const char* prefix, size_t prefixLength, const char* target) {
  for (int m = 0; m < macroTables.macroCount; ++m) {
    const Macro& macro = macroTables.macros[m];
    if (!macro.blocked && std::strncmp(macro.name, prefix, prefixLength) == 0 &&
        std::strcmp(macro.name + prefixLength, target) == 0)
      return true;
  }
  return false;
}

}  // namespace

bool ReactionExists(const std::string& name) {
  return ReactionExistsFor(name.c_str(), name.size(), "");
}

std::string FindReaction(const std::string& modeName, const char* target, bool toolCarried) {
  std::string prefix = modeName + "-";
  if (ReactionExistsFor(prefix.c_str(), prefix.size(), target)) return prefix + target;
  if (toolCarried && ReactionExistsFor(kCatchAll, std::strlen(kCatchAll), target))
    return std::string(kCatchAll) + target;
  return {};
}

bool AreaHit(const ClickArea& area, int mode, int x, int y) {
  if (!area.active || (!area.pointable && mode == kModePointer)) return false;
  for (int t = 0; t < area.triangleCount && t < kMaxAreaTriangles; ++t)
    if (TriangleOfAreaHolds(area.triangles[t], x, y)) return true;
  return false;
}

int FindAreaAt(int x, int y, int mode, bool exitsOnly, bool skipQuiet) {
  for (int i = std::min(scene.areaCount, kMaxClickAreas) - 1; i >= 0; --i) {
    const ClickArea& a = scene.areas[i];
    if (exitsOnly && !a.exit) continue;
    if (!AreaHit(a, mode, x, y)) continue;
    if (skipQuiet && a.quiet) return -1;  // the first area hit decides
    return i;
  }
  return -1;
}

bool SpriteHitAt(int spriteId, int x, int y) {
  int index = FindSprite(spriteId);
  if (index < 0) return false;
  const Sprite& s = spriteList.sprites[index];
  if (!s.visible || !s.picture) return false;
  int dx = x - s.x, dy = y - s.y;
  if (dx < 1 || dy < 1 || dx >= s.width || dy >= s.height) return false;
  if (s.kind == kKindPicture16) {
    auto* p = static_cast<const Picture16*>(s.picture);
    if (dx >= p->width || dy >= p->height) return false;
    return p->Pixels()[dy * p->width + dx] != 0;
  }
  if (s.kind == kKindPicture8) {
    auto* p = static_cast<const Picture8*>(s.picture);
    // A scaled sprite: the source pixel by the sprite's size; a mirrored one from the right.
    int px = dx * p->width / s.width, py = dy * p->height / s.height;
    if (s.stepInteger < 0) px = p->width - 1 - px;
    if (px < 0 || py < 0 || px >= p->width || py >= p->height) return false;
    return p->Colour(p->Pixels()[py * p->width + px]) != 0;  // colour 0 is transparent
  }
  return true;  // a window: all of it is opaque
}

const char* SpriteTarget(int spriteId) {
  if (spriteId < 0) return nullptr;
  if (spriteId == hero.sprite) return "ROOK";
  for (int i = 0; i < scene.personCount && i < kMaxPersons; ++i)
    if (personSprites[i] == spriteId) return scene.persons[i].name;
  for (int e = 0; e < std::min(scene.view.entryCount, kMaxSceneEntries); ++e)
    if (scene.entries[e].sprite == spriteId) return scene.entries[e].name;
  return nullptr;
}

bool ReactionUnderHotSpot(int mode, int baseMode) {
  if (mode < kModePointer || mode > kModeTool) return false;
  bool tool = mode == kModeTool;
  std::string modeName = ModeMacroName(mode, baseMode, tools.heldName);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1 && mode == kModeExamine) break;
    for (int i = compositor.underCursorCount - 1; i >= 0; --i) {
      const SpriteHit& hit = compositor.underCursor[i];
      if (hit.id == sessionSprites.cursor || hit.id == sessionSprites.pointerFrame) continue;
      bool hitHere = pass == 0 ? SpriteHitAt(hit.id, clicks.hotX, clicks.hotY) : hit.coverage != 0;
      if (!hitHere) continue;
      if (tool) return true;
      const char* target = SpriteTarget(hit.id);
      if (target && !FindReaction(modeName, target, false).empty()) return true;
    }
  }
  int area = FindAreaAt(clicks.hotX, clicks.hotY, mode, false, mode == kModePointer);
  if (area < 0) return false;
  return tool || !FindReaction(modeName, scene.areas[area].name, false).empty();
}

ClickOutcome StepClick(const ClickContext& context, bool leftButton) {
  // A click acts once per press: a held button starts nothing again.
  bool press = leftButton && !clicks.buttonDown;
  clicks.buttonDown = leftButton ? 1 : 0;
  if (!press) return ClickOutcome::kNone;
  return Click(context);
}

ClickOutcome Click(const ClickContext& context) {
  if (gameLoop.controlLocked || hero.turnPlaying || context.answerMenuOpen ||
      context.mode == kModeScrollLeft || context.mode == kModeScrollRight)
    return ClickOutcome::kNone;
  bool tool = tools.heldName[0] != 0;
  std::string modeName = ModeMacroName(context.mode, context.baseMode, tools.heldName);
  ClickOutcome outcome = ClickAreas(context, modeName, tool);
  if (outcome == ClickOutcome::kNone) outcome = ClickSprites(context, modeName, tool);
  if (outcome == ClickOutcome::kNone && hero.walkAllowed && context.mode == kModePointer &&
      InWalkArea(static_cast<float>(clicks.hotX), static_cast<float>(clicks.hotY))) {
    InterruptOutMacros(-1);
    // A goal inside a piece of furniture plans no walk.
    if (!PersonTooClose() &&
        FindFootprintAt(static_cast<float>(clicks.hotX), static_cast<float>(clicks.hotY)) < 0) {
      hero.steppedAside = 0;
      if (StartPlayerWalk(static_cast<float>(clicks.hotX), static_cast<float>(clicks.hotY)))
        outcome = ClickOutcome::kWalk;
    }
  }
  if (outcome == ClickOutcome::kReaction || outcome == ClickOutcome::kWalk ||
      outcome == ClickOutcome::kReply)
    gameLoop.playerHasActed = 1;
  return outcome;
}

void RunRequestedReply(int scrollX, const std::string* texts, const int* widths) {
  if (!dialogue.talking) clicks.replyTalk = 0;
  if (!dialogue.replyPending) return;
  dialogue.replyPending = false;
  if (clicks.replyTalk) return;  // one reply at a time
  clicks.replySlot = (clicks.replySlot + 1) % kReplySlots;
  int slot = clicks.replySlot;
  // The face goes on the side away from the cursor: the screen's middle is x 320.
  bool left = clicks.hotX - scrollX > 320;
  char side = left ? 'L' : 'R';
  EndTalk();
  int face = GetVariable(variables.gun) != 0 ? 1 : 0;  // armed: the outfit with the holster
  dialogue.heroSide[0] = dialogue.heroSide[1] = false;
  dialogue.heroSide[left ? kFaceLeft : kFaceRight] = true;
  ShowFace(face, side, left);
  LineToSay say;
  say.speaker = left ? kSpeakerLeft : kSpeakerRight;
  say.channel = left ? 1 : 2;
  say.volume = kReplyVolume;
  say.text = texts[slot].c_str();
  say.width = widths[slot];
  say.speech = kReplySpeech[slot];
  clicks.replyTalk = SayLine(say) ? 1 : 0;
  // Nothing else takes the reply's face away, and a face left shown keeps the selector and the
  // menus shut: it goes with the talk.
  faceFrames[left ? kFaceLeft : kFaceRight].hideAtTalkEnd = true;
}

int ExitModeUnderHotSpot(int baseMode) {
  int area = FindAreaAt(clicks.hotX, clicks.hotY, baseMode, true, false);
  if (area < 0) return baseMode;
  int mode = ExitArrowMode(scene.areas[area].name);
  return mode < 0 ? baseMode : mode;
}

int EdgeWalkTarget(bool leftEdge, float heroX, bool animationRuns) {
  if (view.triggerLeftX <= kUnsetTrigger || view.triggerRightX <= kUnsetTrigger || animationRuns)
    return -1;
  // A hero standing on a trigger point counts as beyond it: the right edge walks him onto the
  // right point, and the left edge must be able to walk him back from there.
  if (leftEdge) return heroX >= view.triggerRightX ? 0 : -1;
  return heroX <= view.triggerLeftX ? 1 : -1;
}

bool PersonInArea(int person, int area, int mode) {
  if (area < 0 || area >= std::min(scene.areaCount, kMaxClickAreas)) return false;
  float x = 0, y = 0;
  if (person == kHeroPerson) {
    x = hero.x;
    y = hero.y;
  } else if (IsPerson(person)) {
    x = walkers.persons[person].x;
    y = walkers.persons[person].y;
  } else {
    return false;
  }
  return AreaHit(scene.areas[area], mode, static_cast<int>(x), static_cast<int>(y));
}
