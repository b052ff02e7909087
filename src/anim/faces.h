// The face portraits of conversations: two framed 132 x 132 pictures in the top corners, and the
// talking face animated step by step with mouth pictures and blinking eyes.
#pragma once

#include <cstdint>

#include "formats/picture.h"
#include "platform/host/common/shared_word.h"

constexpr int kFaceSides = 2, kFaceLeft = 0, kFaceRight = 1;
constexpr int kFaceDepth = 1700;
constexpr int kMaxTalkSteps = 2000;

struct FaceFrame {
  int16_t sprite = -1;
  Picture16* picture = nullptr;  // the working block's portrait picture of the side
  int16_t face = -1;
  int16_t frameX = 0;
  bool mirrored = false;
  int16_t eyesX = 0;
  uint16_t eyeWidth = 0, eyeHeight = 0;
  bool talking = false;
  bool hideAtTalkEnd = false;  // HIDEFACEAT: hidden when the running talk ends
};

struct TalkState {
  char talkSide = 'L';
  Shared<uint8_t> talkActive{0};  // the game clock counts talk ticks while set
  int16_t talkStep = 0;
  uint16_t talkSteps = 0;
  uint8_t mouthShapes[kMaxTalkSteps] = {};
  bool faceless = false;
  bool blinking = false;
  uint8_t blinkIndex = 0;
  bool interruptible = false;  // the left button may cut the talk short
  int16_t ownerMacro = -1;     // the macro waiting for the talk to end
  uint32_t stepTicks = 1;      // game ticks per talking step, set by the talk command
  uint32_t nextStepMark = 0;   // the talk counter's value for the next step
};

extern FaceFrame faceFrames[kFaceSides];
extern TalkState talk;
// What the end of a talk does beyond the faces (the talk text, speech and the owner's wait);
// the dialogue layer installs it.
extern void (*talkEndHook)();

void ShowFace(int face, char side, bool asDrawn);
// A portrait stands on either side (it keeps the selector, the tool screen and the menus shut).
bool FacePortraitShown();
void HideFace(char side);
void StartTalkingFace(char side);
void StepTalkingFace();
// Blinks between talks: draws the eye picture of the blink order into a shown face's frame.
void DrawFaceEyes(int side, int eyePicture);
// Scene start and end: the two sides' sprites and no face shown.
void CreateFaceSprites();
void ResetFaces();
