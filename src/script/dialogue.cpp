// Conversations: saying a line, the one end of every talk, the answer menu's choice and the
// dialogue commands.
#include "script/dialogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "anim/faces.h"
#include "anim/hero.h"
#include "audio/effects.h"
#include "audio/music.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "platform/app_services.h"
#include "platform/game_clock.h"
#include "platform/host/common/process_lock.h"
#include "platform/input.h"
#include "script/interpreter.h"
#include "script/variables.h"
#include "world/scene.h"
#include "world/walkers.h"

// The text display's callbacks. Each one is checked before it is called, so a missing callback
// only skips its part.
TalkTextHooks talkTextHooks;
DialogueState dialogue;

namespace {

// The y of text beside a face, and the gap between a sprite's top and the text above it.
constexpr int kFaceTalkY = 140, kAboveGap = 10;
constexpr int kScreenWidth = 640;
// The answer menu's left edge and bottom. Each listed line raises the top by 25, so three lines
// put it at 467 - 75 = 392.
constexpr int kMenuX = 6, kMenuBottom = 467, kMenuLineStep = 25;
constexpr uint16_t kMenuFill = 0xFFE0;
// The cap on the countdown is the largest int16_t, so the cast in SayLine cannot wrap.
constexpr int16_t kMostCountdown = 32767;

bool LineInScene(int line) {
  return line >= 0 && line < scene.lineCount && line < kMaxDialogueLines;
}

bool GroupInScene(int group) {
  return group >= 0 && group < scene.groupCount && group < kMaxAnswerGroups;
}

// A group's lines that are in the scene.
int LinesOf(const AnswerGroup& g) {
  if (g.first < 0 || g.count <= 0) return 0;
  // Example: with first 10, count 5 and lineCount 12, only 2 of the lines exist, so 2 is returned.
  // A group that starts past the last line gives 0.
  return std::clamp(scene.lineCount - g.first, 0, static_cast<int>(g.count));
}

bool SpeakerKnown(int speaker) {
  // Accepts the two screen sides, the talk position, the hero, or a person index below the scene's
  // person count.
  return speaker == kSpeakerLeft || speaker == kSpeakerRight || speaker == kSpeakerPosition ||
         speaker == kHeroPerson || (speaker >= 0 && speaker < scene.personCount);
}

// The centre of the top of a visible sprite, in back-buffer coordinates.
bool SpriteTop(int id, int& cx, int& top) {
  // A negative id is not looked up. A sprite that is not found or not visible gives false and
  // leaves cx and top unchanged.
  int i = id >= 0 ? FindSprite(id) : -1;
  if (i < 0 || !spriteList.sprites[i].visible) return false;
  const Sprite& s = spriteList.sprites[i];
  cx = s.x + s.width / 2;
  top = s.y;
  return true;
}

void ShowAbove(int cx, int bottom, int width, const char* text) {
  if (talkTextHooks.showAbove) talkTextHooks.showAbove(cx, bottom, width, text);
}

void ShowBeside(int cx, int y, int width, const char* text) {
  if (talkTextHooks.showBeside) talkTextHooks.showBeside(cx, y, width, text);
}

void HideFacesMarkedForTheEnd() {
  // The flag is cleared before the face is hidden, so each marked face is hidden once.
  for (int side = 0; side < kFaceSides; ++side)
    if (faceFrames[side].hideAtTalkEnd) {
      faceFrames[side].hideAtTalkEnd = false;
      HideFace(side == kFaceRight ? 'R' : 'L');
    }
}

// Places the text and starts the talking face for the speaker.
void PlaceTalk(int speaker, int width, const char* text) {
  int scroll = view.scrollX;
  // The face sides anchor their text at the screen's left or right edge in back-buffer coordinates
  // (scroll or scroll + 640), at y 140.
  if (speaker == kSpeakerLeft || speaker == kSpeakerRight) {
    bool left = speaker == kSpeakerLeft;
    ShowBeside(left ? scroll : scroll + kScreenWidth, kFaceTalkY, width, text);
    StartTalkingFace(left ? 'L' : 'R');
    return;
  }
  int cx = 0, top = 0;
  bool placed = speaker == kHeroPerson ? SpriteTop(hero.sprite, cx, top)
                : IsPerson(speaker)    ? SpriteTop(personSprites[speaker], cx, top)
                                       : false;
  if (placed) {
    ShowAbove(cx, top - kAboveGap, width, text);
  } else {
    // The talk position is kept in screen coordinates (SETPOSXY takes the scroll off); the
    // text is drawn in the back buffer, so the scroll is added back here.
    ShowAbove(dialogue.posX + scroll, dialogue.posY, width, text);
  }
  // The left talking face is started here too, with faceless set so that RestTalkingFace leaves it
  // alone.
  StartTalkingFace('L');
  talk.faceless = true;
}

}  // namespace

// Gives the mouth shape for one byte of text and how many steps it lasts. Bytes 250 and above give
// no steps. Bytes 128 to 249 are matched one by one, with a default for the rest. Letters are
// compared in upper case.
MouthEntry MouthOf(uint8_t code) {
  if (code >= 250) return {0, 0};
  if (code >= 128) {
    switch (code) {
      case 134:
      case 141:
      case 146:
      case 151:
      case 152:
      case 156:
      case 158:
      case 160:
      case 161:
      case 166:
      case 167:
      case 171:
      case 189:
      case 190:
      case 227:
      case 228:
        return {1, 1};
      case 136:
      case 157:
        return {2, 1};
      case 143:
      case 144:
      case 145:
      case 163:
        return {4, 1};
      case 162:
      case 164:
      case 165:
      case 224:
        return {4, 2};
      case 168:
      case 169:
        return {0, 2};
      default:
        return {0, 1};
    }
  }
  // Lower-case ASCII letters are folded to upper case by subtracting 32 before the letter tests.
  char c = static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
  if (c >= 'A' && c <= 'Z') {
    if (std::strchr("AEO", c)) return {4, 2};
    if (c == 'U') return {3, 2};
    if (c == 'I' || c == 'Y') return {2, 2};
    if (c == 'D' || c == 'L') return {2, 1};
    if (std::strchr("BMPVW", c)) return {0, 1};
    return {1, 1};
  }
  if (c == ' ' || c == ',' || c == '.' || c == '=') return {0, 2};
  return {0, 1};
}

// Spoken text gets two closed steps, then each character's entry, then ten closed steps; an empty
// spoken text gives 12 steps. Unspoken text cycles through kMouthCycle, one step per character,
// and its last step is closed.
void BuildMouthPattern(const char* text, bool spoken) {
  int steps = 0;
  // Never past the pattern's end, however long the text.
  auto put = [&steps](uint8_t shape) {
    if (steps < kMaxTalkSteps) talk.mouthShapes[steps++] = shape;
  };
  size_t length = std::strlen(text);
  if (spoken) {
    put(0);
    put(0);
    for (size_t i = 0; i < length; ++i) {
      MouthEntry e = MouthOf(static_cast<uint8_t>(text[i]));
      for (int k = 0; k < e.count; ++k) put(e.shape);
    }
    for (int k = 0; k < 10; ++k) put(0);
  } else {
    for (size_t i = 0; i < length; ++i) put(static_cast<uint8_t>(kMouthCycle[i % 10]));
    if (steps > 0) talk.mouthShapes[steps - 1] = 0;
  }
  // Keeps talkSteps at least 1, since SayLine divides by it.
  if (steps == 0) put(0);  // an empty text still has one step
  talk.talkSteps = static_cast<uint16_t>(steps);
}

bool SayLine(const LineToSay& say) {
  // Out of range: nothing happens, as for a name the scene does not have.
  if ((!say.text && !LineInScene(say.line)) || !SpeakerKnown(say.speaker)) return false;
  // Any talk still running ends first, which resumes its owner macro, before this talk's state is
  // set.
  EndTalk();
  if (say.cancelReply) dialogue.replyPending = false;
  const char* text = say.text ? say.text : scene.lines[say.line].text;
  const char* speech = say.text ? say.speech : scene.lines[say.line].speech;
  int width = say.text ? say.width : scene.lines[say.line].width;
  int length = static_cast<int>(std::strlen(text));
  // Example: a 40-character line gives 3 × 40 + 200 = 320, capped at 32767.
  gameClock.talkTextCountdown =
      static_cast<int16_t>(std::min<int>(3 * length + 200, kMostCountdown));
  // A channel outside 1..4 shows the line without speech.
  bool spoken = say.channel >= 1 && say.channel <= kEffectChannels && speech && speech[0] &&
                PlaySpeech(say.channel, speech, say.volume, false) == 1;
  BuildMouthPattern(text, spoken);
  // Without speech the duration is a tenth of the length, so 40 characters give 4.0. With speech,
  // the value already in effects.talkDuration is used.
  if (!spoken) effects.talkDuration = static_cast<float>(length) / 10.0f;
  // Ticks per mouth step are the duration divided by steps times speed, rounded, and never below
  // 1. For example, 4.0 over 50 steps at speed 0.02 gives 4.
  double ticks = effects.talkDuration / (talk.talkSteps * static_cast<double>(say.speed));
  uint32_t stepTicks = ticks >= 1.0 ? static_cast<uint32_t>(std::lround(ticks)) : 1u;
  PlaceTalk(say.speaker, width, text);
  talk.stepTicks = stepTicks;
  dialogue.talking = true;
  // The click that started the talk is still down: the cut-short waits for its release.
  talk.interruptible = false;
  dialogue.armWhenReleased = true;
  talk.ownerMacro = -1;
  // With flag '-', the owner macro is suspended until EndTalk resumes it; with other flags the
  // macro runs on.
  if (say.flag == '-' && say.owner >= 0) {
    SuspendOnFlag(say.owner, '-');
    talk.ownerMacro = static_cast<int16_t>(say.owner);
  }
  return true;
}

namespace {

// The face that spoke is drawn at rest again, its mouth shut, when its talk was cut off before
// the pattern's closing steps.
void RestTalkingFace() {
  int side = talk.talkSide == 'R' ? kFaceRight : kFaceLeft;
  const FaceFrame& f = faceFrames[side];
  if (talk.faceless || !f.talking || f.face < 0) return;
  ShowFace(f.face, side == kFaceRight ? 'R' : 'L', side == kFaceLeft && !f.mirrored);
}

}  // namespace

void EndTalk() {
  // Whether a talk was running is captured before the flags are cleared. The countdown, text,
  // music, speech and marked faces are handled only in that case, but the talking flags are reset
  // every time.
  bool running = dialogue.talking;
  if (running) RestTalkingFace();
  dialogue.talking = false;
  talk.talkActive = 0;
  for (FaceFrame& f : faceFrames) f.talking = false;
  if (!running) return;
  gameClock.talkTextCountdown = 0;
  if (talkTextHooks.hide) talkTextHooks.hide();
  UnduckMusic(1);
  StopSpeech();
  HideFacesMarkedForTheEnd();
  talk.interruptible = false;
  dialogue.armWhenReleased = false;
  // The owner is cleared before ResumeMacro, so the slot is already free whatever the resumed
  // macro does next.
  int owner = talk.ownerMacro;
  talk.ownerMacro = -1;
  if (owner >= 0) ResumeMacro(owner);
}

void StepTalkTimeout() {
  // Called every tick. Once the left button is up after SayLine, the talk becomes interruptible,
  // and a countdown at or below 0 ends the talk.
  if (dialogue.armWhenReleased && !input.leftButton) {
    dialogue.armWhenReleased = false;
    talk.interruptible = true;
  }
  if (dialogue.talking && gameClock.talkTextCountdown <= 0) EndTalk();
}

bool AnswerMenuOpen() {
  return talkTextHooks.menuOpen && talkTextHooks.menuOpen();
}

void SayChosenAnswer(int index) {
  // The menu's owner and group are cleared first, so the menu reads as closed even on the early
  // return.
  int owner = dialogue.menuOwner;
  int group = dialogue.menuGroup;
  dialogue.menuOwner = dialogue.menuGroup = -1;
  if (!GroupInScene(group)) {
    ResumeMacro(owner);
    return;
  }
  AnswerGroup& g = scene.groups[group];
  g.lastAnswer = static_cast<int16_t>(index);
  LineToSay say;
  // Channel 1 speaks from the left side and any other channel from the right. The '-' flag keeps
  // the owner suspended until the answer's talk ends; if the line is refused, the owner is resumed
  // at once.
  say.speaker = dialogue.menuChannel == 1 ? kSpeakerLeft : kSpeakerRight;
  say.channel = dialogue.menuChannel;
  say.line = g.first + index;
  say.flag = '-';
  say.owner = owner;
  if (!SayLine(say)) ResumeMacro(owner);
}

void ResetDialogue() {
  // EndTalk runs first, so the owner macro is resumed before the state is wiped.
  EndTalk();
  if (talkTextHooks.closeMenu) talkTextHooks.closeMenu();
  if (talkTextHooks.hide) talkTextHooks.hide();
  dialogue = DialogueState{};
  talk.ownerMacro = -1;
}

void InstallDialogueHooks() {
  talkEndHook = EndTalk;
}

// --- Commands -----------------------------------------------------------------------------

void TalkCommand(int m, Command& c) {
  SayLine({c.a, c.b, c.c, kTalkVolume, kTalkSpeed, c.flag, true, m});
}

void TalkRandomCommand(int m, Command& c) {
  // An unknown group, or one without lines (32767 / 0), says nothing and leaves RAND.
  if (!GroupInScene(c.b)) return;
  const AnswerGroup& g = scene.groups[c.b];
  int count = LinesOf(g);
  if (count <= 0) return;
  // Example: with 3 lines the divisor is 10922. A draw of 32767 gives 3, which is capped to 2, and
  // any draw from 0 to 10921 gives 0.
  int index = std::min(host::CrtRand() / (32767 / count), count - 1);
  SetVariable(variables.rand, static_cast<int16_t>(index));
  SayLine({c.a, g.first + index, c.c, kTalkVolume, kRandomTalkSpeed, c.flag, false, m});
}

void TalkRandomIndexCommand(int m, Command& c) {
  if (!GroupInScene(c.b)) return;
  const AnswerGroup& g = scene.groups[c.b];
  // The index must name one of the group's lines that is in the scene. The channel comes from d
  // here.
  if (c.c < 0 || c.c >= LinesOf(g)) return;
  SetVariable(variables.rand, c.c);
  SayLine({c.a, g.first + c.c, c.d, kTalkVolume, kRandomTalkSpeed, c.flag, false, m});
}

void HideTalkCommand(int, Command&) {
  EndTalk();
}

void DialogCommand(int m, Command& c) {
  if (!GroupInScene(c.a)) return;
  EndTalk();
  const AnswerGroup& g = scene.groups[c.a];
  int lines = LinesOf(g), visible = 0;
  // Hidden lines are left out of this count, but the menu still receives all of the group's lines.
  for (int i = 0; i < lines; ++i) visible += scene.lines[g.first + i].hidden ? 0 : 1;
  if (visible == 0) {
    // An empty menu could neither be picked nor closed while the scene takes no clicks: the
    // macro goes on and the last answer stays.
    LogLine("DIALOG: group %d has no visible line", static_cast<int>(g.id));
    return;
  }
  // The menu's height allows for at most 8 lines.
  int listed = std::min(visible, 8);
  dialogue.menuOwner = static_cast<int16_t>(m);
  dialogue.menuGroup = c.a;
  // The text "LEFT" picks channel 1; any other text picks channel 2.
  dialogue.menuChannel = std::strcmp(c.text1, "LEFT") == 0 ? 1 : 2;
  if (talkTextHooks.openMenu)
    talkTextHooks.openMenu(kMenuX, kMenuBottom - kMenuLineStep * listed, g.first, lines,
                           static_cast<uint16_t>(scene.view.textColours[0]), kMenuFill);
  // The macro stays suspended until SayChosenAnswer either resumes it or hands it to the answer's
  // talk.
  macroTables.macros[m].suspended = 1;
}

void SetDialogCommand(int, Command& c) {
  if (!GroupInScene(c.a)) return;
  const AnswerGroup& g = scene.groups[c.a];
  if (c.b < 0 || c.b >= LinesOf(g)) return;
  // A c of 0 hides the line from the menu; any other value shows it.
  scene.lines[g.first + c.b].hidden = c.c == 0 ? 1 : 0;
}

void ShowFaceCommand(int m, Command& c) {
  if (c.a < 0 || c.a >= scene.faceCount) return;
  // If the view scrolled this tick, the command waits for a later tick.
  if (view.scrolledThisTick) {
    RepeatCommand(m);
    return;
  }
  int side = c.flag == 'R' ? kFaceRight : kFaceLeft;
  // Only one side at a time is marked as the hero's. A face number below kFirstSceneFace marks its
  // side.
  dialogue.heroSide[0] = dialogue.heroSide[1] = false;
  int face = c.a;
  if (face < kFirstSceneFace) {
    dialogue.heroSide[side] = true;
    if (GetVariable(variables.gun) != 0) face = 1;  // armed: the outfit with the holster
  }
  ShowFace(face, c.flag == 'R' ? 'R' : 'L', c.b != 0);
}

void HideFaceCommand(int, Command& c) {
  HideFace(c.flag);
}

void HideFaceAtCommand(int, Command& c) {
  if (c.flag != 'L' && c.flag != 'R') return;
  // With no talk running the face goes at once rather than at some later talk's end.
  if (!dialogue.talking) {
    HideFace(c.flag);
    return;
  }
  faceFrames[c.flag == 'R' ? kFaceRight : kFaceLeft].hideAtTalkEnd = true;
}

void SetPosXYCommand(int, Command& c) {
  // Stored without the scroll; PlaceTalk adds the scroll back when the talk is shown.
  dialogue.posX = static_cast<int16_t>(c.a - view.scrollX);
  dialogue.posY = c.b;
}
