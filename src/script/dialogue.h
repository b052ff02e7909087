// Conversations: saying a line (text, speech, the talking face), the one end of every talk, the
// answer menu's choice, and the talk, dialogue and face commands.
#pragma once

#include <cstdint>

#include "script/macros.h"

// The speakers the compiler writes for the words LEFT, RIGHT and POS; the hero is kHeroPerson
// and a person its row.
constexpr int16_t kSpeakerLeft = -10, kSpeakerRight = -11, kSpeakerPosition = -12;
constexpr int kTalkVolume = 64, kGlobalTalkVolume = 164;  // 164: "GLOBAL.PAK" is searched too
constexpr float kTalkSpeed = 0.014f, kRandomTalkSpeed = 0.013f;
constexpr int kMouthCycle[10] = {0, 2, 4, 3, 1, 2, 4, 3, 1, 3};

// What the talk texts and the answer menu do; the front end installs them.
struct TalkTextHooks {
  void (*showBeside)(int cx, int y, int width, const char* text) = nullptr;
  void (*showAbove)(int cx, int bottom, int width, const char* text) = nullptr;
  void (*hide)() = nullptr;
  void (*openMenu)(int x, int y, int first, int count, uint16_t outline, uint16_t fill) = nullptr;
  void (*closeMenu)() = nullptr;
  bool (*menuOpen)() = nullptr;
};
extern TalkTextHooks talkTextHooks;

struct DialogueState {
  int16_t posX = 320, posY = 240;  // the talk position (SETPOSXY), screen coordinates
  bool heroSide[2] = {};           // the hero's face is shown on the left, right side
  bool talking = false;            // a talk runs that has not ended yet
  bool armWhenReleased = false;    // the talk may be cut short once the button is up
  bool replyPending = false;       // a wrong-action reply waits (TALK cancels it)
  int16_t menuOwner = -1;          // the macro of the open DIALOG
  int16_t menuGroup = -1;
  int16_t menuChannel = 1;  // 1: the answer is said on the left, 2 on the right
};
extern DialogueState dialogue;

// A line to say: who, which line, on which speech channel (1 to 4; others: no speech), at what
// volume, the mouth speed factor, the command's flag and whether a pending reply is cancelled.
struct LineToSay {
  int speaker = kSpeakerLeft;
  int line = -1;
  int channel = 1;
  int volume = kTalkVolume;
  float speed = kTalkSpeed;
  char flag = 0;
  bool cancelReply = false;
  int owner = -1;  // the macro that says it
  // A line that is not the scene's (the wrong-action replies): its text, width and speech
  // member; `line` is then not read.
  const char* text = nullptr;
  int width = 0;
  const char* speech = nullptr;
};
// Says the line; false (and nothing happens) when the line or speaker is out of range.
bool SayLine(const LineToSay& say);
// Fills talk.mouthShapes and talk.talkSteps for the text; `spoken` with speech.
void BuildMouthPattern(const char* text, bool spoken);
// The mouth table: shape and count for a character code.
struct MouthEntry {
  uint8_t shape, count;
};
MouthEntry MouthOf(uint8_t code);

// The one end of every talk: runs once per talk, whatever ends it.
void EndTalk();
// The frame loop's steps: a talk whose text time has run out ends (and the cut-short is armed
// once the button is up); the open menu is polled and a pick is said.
void StepTalkTimeout();
bool AnswerMenuOpen();
// The player picked the line of that index in the open DIALOG's group: it becomes the group's
// last answer and is said on the DIALOG's side; its macro runs again when the line ends.
void SayChosenAnswer(int index);
// Scene start and end: no talk, no menu, the talk position in the middle.
void ResetDialogue();
// Installs the faces' end-of-talk hook.
void InstallDialogueHooks();

// The commands.
void TalkCommand(int m, Command& c);
void TalkRandomCommand(int m, Command& c);
void TalkRandomIndexCommand(int m, Command& c);
void HideTalkCommand(int m, Command& c);
void DialogCommand(int m, Command& c);
void SetDialogCommand(int m, Command& c);
void ShowFaceCommand(int m, Command& c);
void HideFaceCommand(int m, Command& c);
void HideFaceAtCommand(int m, Command& c);
void SetPosXYCommand(int m, Command& c);
