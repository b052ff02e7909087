// The commands that drive the scene: animas, scene entries, the view, the movie request and the
// ways the game ends.
#include "script/scene_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "anim/animas.h"
#include "anim/faces.h"
#include "anim/hero_draw.h"
#include "anim/scene_refresh.h"
#include "anim/streams.h"
#include "audio/music.h"
#include "draw/blitters.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "platform/app_services.h"
#include "platform/display.h"
#include "resources/file_layer.h"
#include "script/click_commands.h"
#include "script/dialogue.h"
#include "script/game_loop_state.h"
#include "script/variables.h"

SceneCommandHooks sceneCommandHooks;

const char* const kGameOverLabels[kGameOverAnswers] = {"CONTINUE",  "EPISODE 1", "EPISODE 2",
                                                       "EPISODE 3", "EPISODE 4", "EXIT PROGRAM"};

namespace {

constexpr int kMaxShift = 376;
constexpr int kMostLevel = 32;
constexpr int16_t kParkX = 0, kParkY = 500;  // where scripts put an entry out of sight
constexpr int16_t kTalkSceneNumber = 38, kTalkClearX = 160, kTalkClearY = 120;
constexpr int kPaletteColours = 128;

struct Episode {
  const char* scene;
  int16_t last;  // the value LAST takes, -1: left as it is
};
constexpr Episode kEpisodes[4] = {
    {"SC001.CCG", -1}, {"SC032.CCG", 6}, {"SC075.CCG", 71}, {"SC100.CCG", 87}};

bool AnimaInScene(int anima) {
  return anima >= 0 && anima < std::min(scene.animaCount, kMaxAnimas);
}

Anima* AnimaOf(int anima) {
  return AnimaInScene(anima) ? &scene.animas[anima] : nullptr;
}

SceneEntry* EntryOf(int entry) {
  if (entry < 0 || entry >= std::min(scene.view.entryCount, kMaxSceneEntries)) return nullptr;
  return &scene.entries[entry];
}

int16_t ValueOf(int16_t value, int16_t mark) {
  return mark ? GetVariable(value) : value;
}

bool EightBit(const Anima& a) {
  return a.kind != 16 || a.converted;
}

int Level(float f) {
  // The shade level of a darkness between 0 (none) and 1 (black).
  return static_cast<int>(std::clamp(f * kMostLevel, 0.0f, static_cast<float>(kMostLevel)));
}

void MoveEntrySprite(const SceneEntry& e) {
  if (e.sprite >= 0) MoveSprite(e.sprite, e.x, e.y);
}

// A colour part times f, kept within its field (1 .. most).
uint16_t ScalePart(uint16_t part, float f, int most) {
  float scaled = std::floor(part * f);
  return static_cast<uint16_t>(std::clamp(scaled, 1.0f, static_cast<float>(most)));
}

// Where the blend for `to` goes: its own picture when that was made for at least w x h pixels,
// else a picture of its own for blends, grown as needed.
Picture16* BlendTarget(SceneEntry& to, uint16_t w, uint16_t h) {
  uint32_t need = uint32_t{w} * h;
  Picture16* own = to.picture16.get();
  if (own && to.pictureCapacity == 0) to.pictureCapacity = uint32_t{own->width} * own->height;
  Picture16* target = nullptr;
  if (own && need <= to.pictureCapacity) {
    target = own;
  } else {
    if (!to.blendPicture || to.blendCapacity < need) {
      to.blendPicture = NewPicture16(w, h);
      to.blendCapacity = need;
    }
    target = to.blendPicture.get();
  }
  target->width = w;
  target->height = h;
  return target;
}

}  // namespace

int RoundToScrollStep(int x) {
  return x >= 0 ? x & ~3 : -((-x + 3) & ~3);
}

// --- Animas -------------------------------------------------------------------------------

// A refused start (an operand out of range) neither counts nor suspends. Only a counted run
// suspends its macro on "-": nothing else would ever wake it.
void AnimaCommand(int m, Command& c) {
  AnimaRequest r;
  r.anima = c.a;
  r.first = c.b;
  r.delay = c.c;
  r.mode = c.d;
  r.track = c.e;
  r.owner = m;
  AnimaStart started = StartAnima(r);
  if (started == AnimaStart::Refused || started == AnimaStart::NoStream) return;
  if (!AnimaModeCounts(r.mode)) return;
  StartCountedAction(m);
  SuspendOnFlag(m, c.flag);
  if (started == AnimaStart::EndedAtOnce) ActionEnded(m);
}

void StopAnimaCommand(int, Command& c) {
  StopAnima(c.a);
}

void ContinueAnimaCommand(int, Command& c) {
  ContinueAnima(c.a);
}

void StopAnimaNegCommand(int, Command& c) {
  if (Anima* a = AnimaOf(c.a)) a->noContinue = 1;
}

void StopAnimaFrameCommand(int, Command& c) {
  Anima* a = AnimaOf(c.a);
  if (a && c.b >= 0 && c.b < a->frameCount) a->stopAtFrame = c.b;
}

void ShowAnimaFrameCommand(int, Command& c) {
  Anima* a = AnimaOf(c.a);
  if (!a || c.b < 0 || c.b >= a->frameCount) return;
  a->currentFrame = c.b;
  ShowAnimaFrame(*a);
}

void SetAnimaFrameCommand(int, Command& c) {
  Anima* a = AnimaOf(c.a);
  if (!a) return;
  int track = c.b, position = c.c;
  if (EightBit(*a) && (a->run.mode == 3 || a->run.mode == 4)) {
    int frame = TrackFrame(*a, track, position);
    if (frame < 0) return;
    a->run.track = static_cast<int16_t>(track);
    a->run.trackPosition = static_cast<int16_t>(position);
    a->currentFrame = static_cast<int16_t>(frame);
  } else {
    if (position < 0 || position >= a->frameCount) return;
    a->currentFrame = static_cast<int16_t>(position);
  }
  if (EightBit(*a)) UnpackAnimaFrame(*a, a->currentFrame);
}

void AnimaDelayCommand(int, Command& c) {
  if (Anima* a = AnimaOf(c.a)) a->run.delay = c.b;
}

// ANIMAEFFECT anima track step sound channel r volume; r is read and not used.
void AnimaEffectCommand(int, Command& c) {
  Anima* a = AnimaOf(c.a);
  if (!a || c.d < 0 || c.d >= scene.soundCount) return;
  if (a->effectCount >= kMaxAnimaEffects) {
    LogLine("ANIMAEFFECT: %s has %d sounds already, one more is ignored", a->name,
            kMaxAnimaEffects);
    return;
  }
  a->effects[a->effectCount++] = AnimaEffect{c.b, c.c, c.d, c.e, c.g};
}

// The darkness f (0 none .. 1 black) as a shade level: f x 32 truncated, within 0 .. 32.
void SetDarknessAnimaCommand(int, Command& c) {
  Anima* a = AnimaOf(c.a);
  if (a && std::isfinite(c.number)) a->darkness = static_cast<int16_t>(Level(c.number));
}

void ClearAnimaBufferCommand(int, Command& c) {
  Anima* a = AnimaOf(c.a);
  if (a && a->workBuffer) std::memset(a->workBuffer.get(), 0, a->workBufferSize);
}

// MIXING n: the playing stream fades in with step n, or, for n of 0 or less, fades out near its
// end (anim/streams.h).
void MixingCommand(int, Command& c) {
  SetMixing(c.a);
}

// --- Scene entries ------------------------------------------------------------------------

// The sprite follows unless the entry was converted from 8 bits (its anima shows it); the
// place (0, 500), where scripts park an entry out of sight, is always taken by the sprite too.
void SetPositionECommand(int, Command& c) {
  SceneEntry* e = EntryOf(c.a);
  if (!e) return;
  e->x = ValueOf(c.b, c.c);
  e->y = ValueOf(c.d, c.e);
  bool parked = e->x == kParkX && e->y == kParkY;
  if (!e->converted || parked) MoveEntrySprite(*e);
  if (gameLoop.sceneNumber == kTalkSceneNumber && e->x == kTalkClearX && e->y == kTalkClearY &&
      dialogue.talking && talkEndHook)
    talkEndHook();
}

void SetPositionEVCommand(int, Command& c) {
  SceneEntry* e = EntryOf(c.a);
  if (!e) return;
  e->x = c.b;
  e->y = c.c;
  MoveEntrySprite(*e);
}

void MoveECommand(int, Command& c) {
  SceneEntry* e = EntryOf(c.a);
  if (!e) return;
  e->x = static_cast<int16_t>(e->x + c.b);
  e->y = static_cast<int16_t>(e->y + c.c);
  if (!e->converted) MoveEntrySprite(*e);
}

void MoveEPCommand(int, Command& c) {
  SceneEntry* e = EntryOf(c.a);
  if (!e) return;
  e->x = static_cast<int16_t>(e->x + c.b);
  e->y = static_cast<int16_t>(e->y + c.c);
}

void EOverECommand(int, Command& c) {
  SceneEntry* a = EntryOf(c.a);
  SceneEntry* b = EntryOf(c.b);
  if (!a || !b || a->sprite < 0 || b->sprite < 0) return;
  for (int i = FindSprite(a->sprite); i >= 0 && i < FindSprite(b->sprite);) {
    BringSpriteForward(a->sprite);
    int moved = FindSprite(a->sprite);
    if (moved == i) break;  // it cannot go further
    i = moved;
  }
}

// Entry2's sprite shows entry1's picture blended over the background it covers, in entry1's
// shape. The blend is
// written into entry2's own picture when that holds entry1's size, else into a picture kept for
// the purpose, never past either.
void SetPositionEMixCommand(int, Command& c) {
  SceneEntry* from = EntryOf(c.a);
  SceneEntry* to = EntryOf(c.g);
  if (!from || !to) return;
  from->x = ValueOf(c.c, c.d);
  from->y = ValueOf(c.e, c.f);
  const Picture16* source = from->picture16.get();
  int sprite = to->sprite >= 0 ? FindSprite(to->sprite) : -1;
  if (!source || sprite < 0 || spriteList.sprites[sprite].kind != kKindPicture16) return;
  Picture16* target = BlendTarget(*to, source->width, source->height);
  if (!target) return;
  PixelArea area = AreaOf(target);
  const Picture16* background = scene.view.background.get();
  // Only what the background does not cover is cleared.
  if (!background || from->x < 0 || from->y < 0 || from->x + target->width > background->width ||
      from->y + target->height > background->height)
    ClearRect(0, 0, target->width, target->height, area);
  if (background)
    CopyRect(from->x, from->y, target->width, target->height,
             AreaOf(const_cast<Picture16*>(background)), 0, 0, area);
  BlendPicture16(std::clamp<int>(c.b, 0, kMostLevel), source, area);
  // Only entry1's shape shows: where it is transparent, so is the copy, and whatever stands
  // between the background and entry2 is not covered by a rectangle of background.
  const uint16_t* shape = source->Pixels();
  uint16_t* copy = target->Pixels();
  for (size_t i = 0, n = size_t{target->width} * target->height; i < n; ++i)
    if (shape[i] == 0) copy[i] = 0;
  ShowSprite(to->sprite, from->x, from->y, target, kKeepStep);
}

// Each non-zero colour among the first 128 of the entry's palette, each part times f: a part
// stays within its field, so nothing spills into the next part, and is at least 1.
void BrightnessECommand(int, Command& c) {
  SceneEntry* e = EntryOf(c.a);
  float f = c.number;
  if (!e || !e->picture8 || !std::isfinite(f)) return;
  for (int i = 0; i < kPaletteColours; ++i) {
    uint16_t& colour = e->picture8->colours[i];
    if (colour == 0) continue;
    uint16_t r = ScalePart(colour >> 11, f, 31);
    uint16_t g = ScalePart((colour >> 5) & 63, f, 63);
    uint16_t b = ScalePart(colour & 31, f, 31);
    colour = static_cast<uint16_t>(r << 11 | g << 5 | b);
  }
  if (e->sprite >= 0 && !e->hidden) RedrawSprite(e->sprite);
}

void BrightnessCommand(int, Command& c) {
  if (!std::isfinite(c.number)) return;
  baseBrightness = std::max(c.number, 0.0f);
}

// --- The view -----------------------------------------------------------------------------

void SetShiftXCommand(int, Command& c) {
  int x = RoundToScrollStep(std::clamp<int>(c.a, 0, kMaxShift));
  view.scrollX = x;
  display.viewX = x;
  view.pendingScroll = static_cast<int16_t>(x);
}

void ScrollLeftCommand(int, Command&) {
  view.scrollDirection = -1;
}

void ScrollRightCommand(int, Command&) {
  view.scrollDirection = 1;
}

void SetScrollX1Command(int, Command& c) {
  view.leftLimit = static_cast<int16_t>(RoundToScrollStep(std::max<int>(c.a, 0)));
}

void SetScrollX2Command(int, Command& c) {
  view.scrollLimit = static_cast<int16_t>(RoundToScrollStep(std::min<int>(c.a, kMaxShift)));
}

void SetScrollCommand(int, Command& c) {
  view.canScroll = c.a != 0 ? 1 : 0;
}

void RefreshScreenCommand(int, Command&) {
  fadeRequested = 1;
}

// --- Movies and the game's end ------------------------------------------------------------

// The second word names subtitles, which the player finds by the movie's own name. Only a flat
// file name is taken: anything else could reach outside the movie folder.
void RunAvxCommand(int, Command& c) {
  if (!IsFlatFileName(c.text1, kSceneNameSize - 1)) {
    LogLine("RUNAVX: movie name refused: %.40s", c.text1);
    return;
  }
  std::snprintf(gameLoop.movieName, sizeof gameLoop.movieName, "%s", c.text1);
  gameLoop.movieRequested = 1;
  gameLoop.sceneChangeRequested = 1;
}

void ApplyGameOverAnswer(int answer) {
  if (answer == kGameOverExit) FatalExit("");
  if (answer == kGameOverContinue) {
    // Before any GOTOSCENE there is no scene to go back to: the game stays where it is.
    if (gameLoop.lastGotoScene[0]) RequestSceneChange(gameLoop.lastGotoScene);
    return;
  }
  if (answer < kGameOverEpisode1 || answer > kGameOverEpisode4) return;  // the box was closed
  const Episode& e = kEpisodes[answer - kGameOverEpisode1];
  if (e.last >= 0) SetVariable(variables.last, e.last);
  RequestSceneChange(e.scene);
}

void GameOverCommand(int, Command&) {
  int answer = kGameOverClosed;
  if (sceneCommandHooks.chooseButton)
    answer = sceneCommandHooks.chooseButton("-Temporary Menu-", kGameOverLabels, kGameOverAnswers);
  ApplyGameOverAnswer(answer);
}

void SaveableCommand(int, Command& c) {
  if (sceneCommandHooks.setSavingAllowed) sceneCommandHooks.setSavingAllowed(c.a != 0);
}

void ExitGameCommand(int, Command&) {
  FatalExit("Bye!");
}

void ExitToDosCommand(int, Command&) {
  LowerMusicToSilence();
  if (sceneCommandHooks.wipeScreen) sceneCommandHooks.wipeScreen();
  StopMusic();
  FatalExit("Bye!");
}
