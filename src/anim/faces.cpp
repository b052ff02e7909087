// Face portraits: a face's main picture over the shaded screen below its frame, then the mouth
// and the eyes of the talking step over it.
#include "anim/faces.h"

#include "draw/blitters.h"
#include "draw/frames.h"
#include "draw/sprites.h"
#include "draw/view.h"
#include "draw/working_block.h"
#include "frame/configuration.h"
#include "platform/game_clock.h"
#include "platform/input.h"
#include "world/scene.h"

FaceFrame faceFrames[kFaceSides];
TalkState talk;
void (*talkEndHook)() = nullptr;

namespace {

constexpr int kFaceArea = 128, kFaceBorder = 2, kFrameY = 2;
constexpr int kRightFrameOffset = 640 - 128 - 6, kLeftFrameOffset = 2;
constexpr FrameStyle kFaceFrameStyle{1, kWindowFrame.corner, kWindowFrame.light, kWindowFrame.dark,
                                     kWindowFrame.inside};
// The eye pictures of one blink, in order; blinkIndex walks these five entries and the blink ends
// after the fifth.
constexpr uint8_t kBlinkOrder[5] = {0, 1, 2, 1, 0};

// Any side other than 'R' gives the left frame.
FaceFrame& FrameOf(char side) {
  return faceFrames[side == 'R' ? kFaceRight : kFaceLeft];
}

// Unpacks into the working block's work picture; null when the picture is missing or bad.
const Picture8* Unpacked(const PackedPicture8& packed) {
  // Every call unpacks into the same work picture, so each result must be drawn before the next
  // call replaces it.
  return UnpackInto(packed, workingBlock.workPicture, kWorkPictureBytes);
}

// Draws a part of the face (eyes or mouth) at its place in the face area, in the size of the
// first picture of its set, mirrored like the face.
void DrawPart(const FaceFrame& f, const PackedPicture8& packed, int x, int y, int width,
              int height) {
  const Picture8* part = Unpacked(packed);
  if (!part) return;
  DrawScaled8Keyed(width, height, 0, f.mirrored ? -1 : 1, 0, 0, part, AreaOf(f.picture), x, y);
}

// Steps 1 to 3 of every face drawing: what lies below, the shaded frame, the face.
void DrawFaceBase(FaceFrame& f, int depthLimit, int excludeId) {
  Picture16* picture = f.picture;
  // The size is set again before every drawing, so each composition covers the whole portrait
  // square.
  picture->width = picture->height = kPortraitSize;
  ComposeBelow(f.frameX, kFrameY, kPortraitSize, kPortraitSize, depthLimit, 0, 0, AreaOf(picture),
               excludeId);
  DrawFrame(AreaOf(picture), 0, 0, kPortraitSize, kPortraitSize, kFaceFrameStyle);
  const Picture8* face = Unpacked(scene.faces[f.face].main);
  if (!face) return;
  // The face sits in the bottom-right corner, kFaceBorder inside the edge: a face of width w
  // starts at column edge - w.
  int edge = kPortraitSize - kFaceBorder;
  DrawScaled8Keyed(face->width, face->height, 0, f.mirrored ? -1 : 1, 0, 0, face, AreaOf(picture),
                   edge - face->width, edge - face->height);
}

void ShowFrame(const FaceFrame& f) {
  ShowSprite(f.sprite, f.frameX, kFrameY, f.picture, kKeepStep);
}

int MirroredX(const FaceFrame& f, int x, int width) {
  // Mirrored, x counts from the right of the 128-wide face area: x 10 and width 20 give 128 - 10 -
  // 20 + 2 = 100; unmirrored they give 12.
  return f.mirrored ? kFaceArea - x - width + kFaceBorder : x + kFaceBorder;
}

// Both frames stop talking; the hook does whatever else a talk's end needs.
void EndTalk() {
  talk.talkActive = 0;
  for (FaceFrame& f : faceFrames) f.talking = false;
  if (talkEndHook) talkEndHook();
}

// The talking step's own drawing: face, mouth and, every hundredth step, a blink.
void DrawTalkingStep(FaceFrame& f) {
  const Face& face = scene.faces[f.face];
  // The step wraps within the mouthShapes array, and % 5 keeps the mouth picture index below 5.
  int m = talk.mouthShapes[talk.talkStep % kMaxTalkSteps] % 5;
  compositor.cursorUpdateAllowed = 0;
  DrawFaceBase(f, 32000, sessionSprites.cursor);
  // The mouth takes the size of the first mouth picture, or 0 when there is none.
  uint16_t mouthWidth = face.mouthPictures[0] ? face.mouthPictures[0].Width() : 0;
  uint16_t mouthHeight = face.mouthPictures[0] ? face.mouthPictures[0].Height() : 0;
  DrawPart(f, face.mouthPictures[m], MirroredX(f, face.mouth.x, mouthWidth),
           face.mouth.y + kFaceBorder, mouthWidth, mouthHeight);
  // Step 0 also matches, so every talk opens with a blink.
  if (talk.talkStep % 100 == 0) {
    talk.blinking = true;
    talk.blinkIndex = 0;
  }
  if (talk.blinking) {
    DrawPart(f, face.eyePictures[kBlinkOrder[talk.blinkIndex]], f.eyesX, face.eyes.y + kFaceBorder,
             f.eyeWidth, f.eyeHeight);
    if (++talk.blinkIndex >= 5) talk.blinking = false;
  }
  compositor.cursorUpdateAllowed = 1;
  ShowFrame(f);
}

bool FaceShown(const FaceFrame& f) {
  return f.face >= 0 && f.face < scene.faceCount;
}

}  // namespace

bool FacePortraitShown() {
  return faceFrames[kFaceLeft].face >= 0 || faceFrames[kFaceRight].face >= 0;
}

void ShowFace(int face, char side, bool asDrawn) {
  if (face < 0 || face >= scene.faceCount) return;
  FaceFrame& f = FrameOf(side);
  if (!f.picture) return;  // no frames before the scene made them
  bool right = side == 'R';
  // The frame is placed relative to the scroll position at the moment the face is shown.
  f.frameX = static_cast<int16_t>(view.scrollX + (right ? kRightFrameOffset : kLeftFrameOffset));
  f.face = static_cast<int16_t>(face);
  f.talking = false;
  // Only the left side is mirrored, and only when asDrawn is false.
  f.mirrored = !right && !asDrawn;
  const PackedPicture8& eye = scene.faces[face].eyePictures[0];
  f.eyeWidth = eye ? eye.Width() : 0;
  f.eyeHeight = eye ? eye.Height() : 0;
  // The eyes' x is worked out once per ShowFace and reused by every blink and every talking step.
  f.eyesX = static_cast<int16_t>(MirroredX(f, scene.faces[face].eyes.x, f.eyeWidth));
  if (sessionSprites.cursor >= 0) HideSprite(sessionSprites.cursor);
  DrawFaceBase(f, 10, -1);
  ShowFrame(f);
}

void HideFace(char side) {
  // Sides other than 'L' and 'R' are ignored.
  if (side != 'L' && side != 'R') return;
  FaceFrame& f = FrameOf(side);
  if (f.sprite >= 0) HideSprite(f.sprite);
  f.face = -1;
  f.talking = false;
}

void StartTalkingFace(char side) {
  talk.talkSide = side;
  talk.talkActive = 1;
  talk.talkStep = 0;
  talk.blinking = false;
  talk.blinkIndex = 0;
  talk.faceless = false;
  talk.nextStepMark = 0;
  gameClock.talkCounter = 0;
  // With a side other than 'L' or 'R', neither frame is marked as talking.
  if (side == 'L' || side == 'R') FrameOf(side).talking = true;
}

void StepTalkingFace() {
  bool ended = false;
  // A faceless talk draws nothing but still counts its steps toward the end.
  if (!talk.faceless) {
    FaceFrame& f = FrameOf(talk.talkSide);
    // A talk whose face is no longer shown ends at once, without counting a step.
    if (!FaceShown(f))
      ended = true;
    else
      DrawTalkingStep(f);
  }
  if (!ended) {
    talk.talkStep = static_cast<int16_t>(talk.talkStep + 1);
    if (input.leftButton && talk.interruptible && config.TalkOnOff) {
      // The jump to step 10000 ends the talk at the comparison below whenever talkSteps is at most
      // 10000.
      talk.talkStep = 10000;
      talk.interruptible = false;
    }
    // Both sides are promoted to int, so the signed step is compared with the unsigned count as
    // plain numbers.
    ended = talk.talkStep >= talk.talkSteps;
  }
  if (ended) EndTalk();
  // This also runs on every call after the talk has ended, so a HIDEFACEAT mark set later is still
  // honoured.
  if (!talk.talkActive)
    for (int side = 0; side < kFaceSides; ++side)
      if (faceFrames[side].hideAtTalkEnd) {
        faceFrames[side].hideAtTalkEnd = false;
        HideFace(side == kFaceRight ? 'R' : 'L');
      }
}

void DrawFaceEyes(int side, int eyePicture) {
  // Any side value other than kFaceRight selects the left frame.
  FaceFrame& f = faceFrames[side == kFaceRight ? kFaceRight : kFaceLeft];
  if (!FaceShown(f) || eyePicture < 0 || eyePicture > 2) return;
  const Face& face = scene.faces[f.face];
  DrawPart(f, face.eyePictures[eyePicture], f.eyesX, face.eyes.y + kFaceBorder, f.eyeWidth,
           f.eyeHeight);
  ShowFrame(f);
}

void CreateFaceSprites() {
  for (int side = 0; side < kFaceSides; ++side) {
    FaceFrame& f = faceFrames[side];
    f.picture = workingBlock.portraits[side];
    // Each side gets one sprite drawing that side's portrait picture, at face depth.
    f.sprite = CreateSprite(f.picture, kFaceDepth, kKeepStep, 0, 0, 1016, 480, 0);
  }
}

// Each shown face's sprite is hidden, and all marks and the talk state are cleared.
void ResetFaces() {
  for (FaceFrame& f : faceFrames) {
    if (f.sprite >= 0) HideSprite(f.sprite);
    f.face = -1;
    f.talking = false;
    f.hideAtTalkEnd = false;
  }
  talk.talkActive = 0;
  talk.blinking = false;
  gameClock.talkCounter = 0;
}
