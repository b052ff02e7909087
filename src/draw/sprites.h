// The depth-sorted sprite list and its compositor: only changed rectangles of the screen are
// built again, from the background and the sprites that touch them.
#pragma once

#include <cstdint>
#include <functional>

#include "formats/picture.h"
#include "platform/host/common/shared_word.h"

constexpr int kMaxSprites = 100;
constexpr int16_t kKindPicture16 = 16, kKindPicture8 = 8, kKindWindow = 18;
constexpr float kKeepStep = 16.0f;  // ShowSprite scale that keeps a kind-8 sprite's step
constexpr int kCursorDepth = 2000;
constexpr int kSmoothBufferPixels = 100000;

struct Sprite {
  int16_t id = 0;
  int16_t x = 0, y = 0, width = 0, height = 0;
  int16_t depth = 0;
  int16_t kind = 0;
  int16_t visible = 0;
  uint16_t stepFraction = 0;
  int16_t stepInteger = 1;
  int16_t clipLeft = 0, clipTop = 0, clipRight = 1016, clipBottom = 480;
  int16_t rowWidth = 0;
  int16_t excludeFromCapture = 0;
  float scale = 1.0f;
  const void* picture = nullptr;  // Picture16, Picture8, or the bare pixels of a window
  int16_t parkedX = 0;
  bool parked = false;
};

struct SpriteList {
  Sprite sprites[kMaxSprites];
  int count = 0;
  int16_t nextId = 0;  // never reset
};

// Ids of the sprites met while a region was built, with the coverage of each for the cursor.
struct SpriteHit {
  int16_t id = 0;
  uint16_t coverage = 0;
};

struct Compositor {
  const Picture16* background = nullptr;
  const Picture16* captureBackground = nullptr;
  const Picture16* cursorCapture = nullptr;  // a full-screen menu picture under the cursor
  int current = -1;
  int16_t newX = 0, newY = 0, newWidth = 0, newHeight = 0;
  uint16_t newStepFraction = 0;
  int16_t newStepInteger = 1;
  const void* newPicture = nullptr;
  int16_t offsetX = 0, offsetY = 0;
  bool clipped = false;
  int16_t overlapList[kMaxSprites] = {};
  int overlapCount = 0;
  SpriteHit underCursor[kMaxSprites] = {};
  int underCursorCount = 0;
  uint32_t smoothEdges = 1;
  uint8_t redrawEnabled = 1;
  uint8_t cursorUpdateAllowed = 1;
  uint8_t offscreenTarget = 0;
  Picture16* offscreenPicture = nullptr;
  // How many regions were composed, and the last of them: a cheap record of the work done.
  uint32_t regionsComposed = 0;
  int16_t lastRegionLeft = 0, lastRegionTop = 0, lastRegionRight = 0, lastRegionBottom = 0;
};

extern SpriteList spriteList;
extern Compositor compositor;

int16_t CreateSprite(const void* picture, int depth, float kindMarker, int clipLeft, int clipTop,
                     int clipRight, int clipBottom, int excludeFromCapture);
int16_t CreateWindowSprite(uint16_t* pixels, int depth, int width, int height, int rowWidth);
int FindSprite(int id);
void ShowSprite(int id, int x, int y, const void* picture, float scale);
void MoveSprite(int id, int x, int y);
void RedrawSprite(int id);
void HideSprite(int id);
void DeleteSprite(int id);
void RemoveSprite(int id);
void SetSpriteClip(int id, int left, int top, int right, int bottom);
void SendSpriteBackward(int id);
void BringSpriteForward(int id);
void MoveCursorSprite(int id, int x, int y, const void* picture, float scale);
// As MoveCursorSprite, with the cursor's picture built by `build` once the scene below the cursor
// is composed, before the cursor is drawn over it: a ComposeBelow made there takes what it can
// from the region just composed instead of composing it again. `build` runs once in any case.
using CursorPictureBuilder = std::function<void()>;
void MoveCursorSpriteBuilding(int id, int x, int y, const void* picture, float scale,
                              CursorPictureBuilder build);
// Background plus the visible sprites up to depthLimit, into the target at (targetX, targetY).
// The first form leaves out sprites marked excludeFromCapture; the second draws them too.
void ComposeBelow(int x, int y, int width, int height, int depthLimit, int targetX, int targetY,
                  PixelArea target, int excludeId);
void ComposeBelowAll(int x, int y, int width, int height, int depthLimit, int targetX, int targetY,
                     PixelArea target, int excludeId);
void ComposeRegion(int left, int top, int right, int bottom, bool withMoving);
void RedrawAll(int depthBase);
void ParkLowSprites();
void UnparkLowSprites();
// Empties the list (game initialisation); the id counter keeps counting.
void ClearSprites();

// The sprites that live from a session's start to its end: the session creates and removes them;
// the painters, faces and the 14 ms callback read them.
struct SessionSprites {
  int16_t cursor = -1, pointerFrame = -1;
  Shared<const Picture16*> cursorPicture{nullptr};  // the 14 ms callback shows the busy cursor
};
extern SessionSprites sessionSprites;
