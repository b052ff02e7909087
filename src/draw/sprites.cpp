// The sprite list and the compositor. Every change of the screen goes through ComposeRegion,
// which builds one rectangle in a scratch picture from the background and the sprites that
// touch it, and writes it out.
#include "draw/sprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "draw/blitters.h"
#include "platform/display.h"

SpriteList spriteList;
Compositor compositor;
SessionSprites sessionSprites;

namespace {

uint16_t scratchPixels[kBufferWidth * kBufferHeight];

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// What is drawn for a sprite: its record, or the new state of the one that moves.
struct SpriteState {
  int16_t kind = 0;
  int x = 0, y = 0, width = 0, height = 0;
  uint16_t stepFraction = 0;
  int16_t stepInteger = 1;
  const void* picture = nullptr;
  int rowWidth = 0;
  Rect clip;
};

Rect ClipOf(const Sprite& s) {
  return {s.clipLeft, s.clipTop, s.clipRight, s.clipBottom};
}

SpriteState StateOf(const Sprite& s) {
  return {s.kind,         s.x,           s.y,       s.width,    s.height,
          s.stepFraction, s.stepInteger, s.picture, s.rowWidth, ClipOf(s)};
}

SpriteState MovingState(const Sprite& s) {
  const Compositor& c = compositor;
  return {s.kind,           c.newX,       c.newY,     c.newWidth, c.newHeight, c.newStepFraction,
          c.newStepInteger, c.newPicture, s.rowWidth, ClipOf(s)};
}

Rect Bounds(const SpriteState& s) {
  return {s.x, s.y, s.x + s.width, s.y + s.height};
}

// Any rectangle a caller gives is cut to the back buffer.
int16_t Cut(int v, int limit) {
  return static_cast<int16_t>(std::clamp(v, 0, limit));
}

struct Drawn {
  bool any = false;
  bool whole = false;
  uint16_t coverage = 0;
};

// Draws a sprite into the scratch picture of a region, cut to its clip rectangle and the region.
Drawn DrawSpriteInto(const SpriteState& s, const Rect& region, PixelArea scratch, bool probe) {
  Drawn d;
  if (!s.picture || s.width <= 0 || s.height <= 0) return d;
  Rect bounds = Bounds(s);
  Rect vis = Intersect(Intersect(bounds, s.clip), region);
  if (vis.Empty()) return d;
  d.any = true;
  d.whole = vis.left == bounds.left && vis.top == bounds.top && vis.right == bounds.right &&
            vis.bottom == bounds.bottom;
  int w = vis.right - vis.left, h = vis.bottom - vis.top;
  int dx = vis.left - region.left, dy = vis.top - region.top;
  int sx = vis.left - s.x, sy = vis.top - s.y;
  if (s.kind == kKindPicture8) {
    const Picture8* pic = static_cast<const Picture8*>(s.picture);
    // A mirrored sprite cut on the right takes that cut from its first source columns.
    int skipX = s.stepInteger < 0 ? bounds.right - vis.right : sx;
    if (probe)
      d.coverage = DrawScaled8KeyedProbe(w, h, s.stepFraction, s.stepInteger, skipX, sy, pic,
                                         scratch, dx, dy);
    else
      DrawScaled8Keyed(w, h, s.stepFraction, s.stepInteger, skipX, sy, pic, scratch, dx, dy);
    return d;
  }
  PixelArea source;
  if (s.kind == kKindWindow) {
    source = {const_cast<uint16_t*>(static_cast<const uint16_t*>(s.picture)), s.rowWidth, s.height};
  } else {
    const Picture16* pic = static_cast<const Picture16*>(s.picture);
    source = {const_cast<uint16_t*>(pic->Pixels()), pic->width, pic->height};
  }
  if (probe)
    d.coverage = CopyRectKeyedProbe(sx, sy, w, h, source, dx, dy, scratch);
  else
    CopyRectKeyed(sx, sy, w, h, source, dx, dy, scratch);
  return d;
}

bool Overlaps(const Sprite& s, const Rect& region) {
  return s.visible && !Intersect(Intersect(Bounds(StateOf(s)), ClipOf(s)), region).Empty();
}

// Draws a listed sprite around the one that moves, noting it in overlapList.
void DrawListed(int index, const Rect& region, PixelArea scratch, bool withMoving) {
  const Sprite& s = spriteList.sprites[index];
  if (!Overlaps(s, region)) return;
  DrawSpriteInto(StateOf(s), region, scratch, false);
  if (withMoving && compositor.overlapCount < kMaxSprites)
    compositor.overlapList[compositor.overlapCount++] = s.id;
}

// A moving sprite's frame as smoothing needs it, kept while the sprite shows that frame: a
// kind-8 frame drawn at its scale, and the outline of the frame. An entry serves only while the
// picture it was made from is byte for byte the same (pictures can change in place).
struct SmoothKey {
  const void* picture = nullptr;
  int16_t kind = 0;
  int width = 0, height = 0;
  uint16_t stepFraction = 0;
  int16_t stepInteger = 0;
  bool operator==(const SmoothKey&) const = default;
};
struct SmoothFrame {
  SmoothKey key;
  std::vector<uint8_t> source;   // the picture's bytes it was made from
  std::vector<uint16_t> pixels;  // kind 8: the scaled frame, colour 0 transparent
  std::vector<SpriteEdge> edges;
  EdgeReach reach;
};
constexpr int kSmoothFrames = 64;  // the frames of walkers and animated elements in play
SmoothFrame smoothFrames[kSmoothFrames];
int nextSmoothFrame = 0;

// The bytes a frame is made from: a kind-8 picture's size, colours and pixels; a kind-16
// picture's size and pixels.
std::pair<const uint8_t*, size_t> SourceBytes(const SpriteState& s) {
  if (s.kind == kKindPicture8) {
    const Picture8* p = static_cast<const Picture8*>(s.picture);
    return {reinterpret_cast<const uint8_t*>(p), sizeof(Picture8) + size_t{p->width} * p->height};
  }
  const Picture16* p = static_cast<const Picture16*>(s.picture);
  return {reinterpret_cast<const uint8_t*>(p),
          sizeof(Picture16) + size_t{p->width} * p->height * 2};
}

const SmoothFrame& SmoothedFrame(const SpriteState& s) {
  auto [bytes, size] = SourceBytes(s);
  SmoothKey key{s.picture, s.kind, s.width, s.height, s.stepFraction, s.stepInteger};
  for (SmoothFrame& f : smoothFrames)
    if (f.key == key && f.source.size() == size && std::memcmp(f.source.data(), bytes, size) == 0)
      return f;
  SmoothFrame& f = smoothFrames[nextSmoothFrame];
  nextSmoothFrame = (nextSmoothFrame + 1) % kSmoothFrames;
  f.key = key;
  f.source.assign(bytes, bytes + size);
  const uint16_t* outline;
  if (s.kind == kKindPicture8) {
    f.pixels.assign(size_t(s.width) * s.height, 0);
    DrawScaled8Keyed(s.width, s.height, s.stepFraction, s.stepInteger, 0, 0,
                     static_cast<const Picture8*>(s.picture),
                     PixelArea{f.pixels.data(), s.width, s.height}, 0, 0);
    outline = f.pixels.data();
  } else {
    f.pixels.clear();
    outline = static_cast<const Picture16*>(s.picture)->Pixels();
  }
  FindEdges(s.width, s.height, outline, f.edges);
  f.reach = ReachOf(f.edges);
  return f;
}

// Draws the moving sprite and, when it lies whole inside the region and smoothing is on, softens
// its outline: a kind-16 sprite over its own pixels, a kind-8 sprite drawn at its scale first
// (both kept in smoothFrames while the frame shows).
void DrawMoving(const SpriteState& s, const Rect& region, PixelArea scratch, bool smooth) {
  Rect bounds = Bounds(s);
  Rect vis = Intersect(Intersect(bounds, s.clip), region);
  bool whole = s.picture && !bounds.Empty() && vis.left == bounds.left && vis.top == bounds.top &&
               vis.right == bounds.right && vis.bottom == bounds.bottom;
  int dx = s.x - region.left, dy = s.y - region.top;
  if (smooth && whole && s.kind == kKindPicture8 && s.width * s.height < kSmoothBufferPixels) {
    const SmoothFrame& f = SmoothedFrame(s);
    CopyRectKeyed(0, 0, s.width, s.height,
                  PixelArea{const_cast<uint16_t*>(f.pixels.data()), s.width, s.height}, dx, dy,
                  scratch);
    SmoothEdgeList(f.edges, f.reach, dx, dy, scratch);
    return;
  }
  DrawSpriteInto(s, region, scratch, false);
  if (!smooth || !whole || s.kind != kKindPicture16) return;
  const Picture16* pic = static_cast<const Picture16*>(s.picture);
  if (pic->width == s.width && pic->height == s.height) {
    const SmoothFrame& f = SmoothedFrame(s);
    SmoothEdgeList(f.edges, f.reach, dx, dy, scratch);
  }
}

// The scratch picture of a region, filled with the background (or black where there is none).
// The region is first cut to the back buffer: blitters treat negative places as 0, so a region
// reaching above or left of the buffer would come out shifted.
PixelArea StartRegion(Rect& region, const Picture16* background, bool copyBackground) {
  region = Intersect(region, {0, 0, kBufferWidth, kBufferHeight});
  int width = region.right - region.left, height = region.bottom - region.top;
  width = std::max((width + 1) & ~1, 4);
  int limit = background ? background->width : kBufferWidth;
  width = std::min(width, limit);
  region.right = region.left + width;
  PixelArea scratch{scratchPixels, width, height};
  if (!copyBackground) return scratch;
  if (!background || region.left < 0 || region.top < 0 || region.right > background->width ||
      region.bottom > background->height)
    ClearRect(0, 0, width, height, scratch);
  if (background)
    CopyRect(region.left, region.top, width, height,
             PixelArea{const_cast<uint16_t*>(background->Pixels()), background->width,
                       background->height},
             0, 0, scratch);
  return scratch;
}

// Region limits for a rectangle composed on its own.
Rect Clamped(Rect r) {
  r.left = std::min(r.left, 1016);
  r.top = std::min(r.top, 480);
  r.right = std::max(r.right, 0);
  r.bottom = std::max(r.bottom, 0);
  return r;
}

Rect CutToClip(Rect r, const Sprite& s, bool* clipped) {
  Rect c = ClipOf(s);
  Rect cut = Intersect(r, c);
  if (clipped &&
      (cut.left != r.left || cut.top != r.top || cut.right != r.right || cut.bottom != r.bottom))
    *clipped = true;
  return cut;
}

// Whether the old and new places overlap or touch, so that one composition covers both.
bool Touching(const Rect& oldR, const Rect& newR, int offsetX, int offsetY) {
  int leftWidth = offsetX >= 0 ? oldR.right - oldR.left : newR.right - newR.left;
  int upperHeight = offsetY >= 0 ? oldR.bottom - oldR.top : newR.bottom - newR.top;
  return std::abs(offsetX) <= leftWidth && std::abs(offsetY) <= upperHeight;
}

// The state a sprite takes on when shown at (x, y) with a picture and a scale (negative:
// mirrored; kKeepStep: a kind-8 sprite keeps its step).
SpriteState PlanNewState(Sprite& s, int x, int y, const void* picture, float scale) {
  bool mirrored = scale < 0;
  scale = std::fabs(scale);
  if (s.kind == kKindPicture8 && scale == kKeepStep) {
    if (s.visible) {
      int64_t step = int64_t{std::abs(s.stepInteger)} * 65536 + s.stepFraction;
      scale = step > 0 ? std::clamp(65536.0f / static_cast<float>(step), 0.05f, 1.0f) : 1.0f;
      mirrored = s.stepInteger < 0;  // keeping the step keeps its direction too
    } else {
      s.stepFraction = 0;
      s.stepInteger = 1;
      scale = 1.0f;
    }
  }
  SpriteState n = StateOf(s);
  n.x = x;
  n.y = y;
  n.picture = picture;
  n.width = n.height = 0;
  if (s.kind == kKindPicture8 && picture) {
    const Picture8* pic = static_cast<const Picture8*>(picture);
    n.width = static_cast<int>(pic->width * scale);
    n.height = static_cast<int>(pic->height * scale);
  } else if (s.kind == kKindPicture16 && picture) {
    const Picture16* pic = static_cast<const Picture16*>(picture);
    n.width = pic->width;
    n.height = pic->height;
    scale = 1.0f;
  } else if (s.kind == kKindWindow) {
    n.width = s.width;
    n.height = s.height;
    scale = 1.0f;
  }
  uint32_t step = static_cast<uint32_t>(65535.0f / scale);
  n.stepFraction = static_cast<uint16_t>(step % 65535);
  n.stepInteger = static_cast<int16_t>(step / 65535);
  if (mirrored) n.stepInteger = static_cast<int16_t>(-n.stepInteger);
  return n;
}

// The compositor's working values for the sprite that moves.
void SetMoving(int index, const SpriteState& n) {
  Compositor& c = compositor;
  c.current = index;
  c.overlapCount = 0;
  c.clipped = false;
  c.newX = static_cast<int16_t>(n.x);
  c.newY = static_cast<int16_t>(n.y);
  c.newWidth = static_cast<int16_t>(n.width);
  c.newHeight = static_cast<int16_t>(n.height);
  c.newStepFraction = n.stepFraction;
  c.newStepInteger = n.stepInteger;
  c.newPicture = n.picture;
}

void StoreState(Sprite& s, const SpriteState& n) {
  s.x = static_cast<int16_t>(n.x);
  s.y = static_cast<int16_t>(n.y);
  s.width = static_cast<int16_t>(n.width);
  s.height = static_cast<int16_t>(n.height);
  s.stepFraction = n.stepFraction;
  s.stepInteger = n.stepInteger;
  s.picture = n.picture;
}

// Composes the old and the new place of the moving sprite: once when they touch, else the new
// place with the sprite and the old one without it.
void ComposeMove(const Sprite& s, const Rect& oldR, bool cutToClip) {
  Compositor& c = compositor;
  Rect newR{c.newX, c.newY, c.newX + c.newWidth, c.newY + c.newHeight};
  if (!c.redrawEnabled) return;
  if (Touching(oldR, newR, c.offsetX, c.offsetY)) {
    Rect u{std::min(oldR.left, newR.left), std::min(oldR.top, newR.top),
           std::max(oldR.right, newR.right), std::max(oldR.bottom, newR.bottom)};
    if (cutToClip) u = CutToClip(u, s, &c.clipped);
    ComposeRegion(u.left, u.top, u.right, u.bottom, true);
    return;
  }
  c.offsetX = c.offsetY = 0;
  Rect a = Clamped(newR), b = Clamped(oldR);
  if (cutToClip) {
    a = CutToClip(a, s, &c.clipped);
    b = CutToClip(b, s, nullptr);
  }
  ComposeRegion(a.left, a.top, a.right, a.bottom, true);
  ComposeRegion(b.left, b.top, b.right, b.bottom, false);
}

void SwapKeepingDepth(int a, int b) {
  Sprite& x = spriteList.sprites[a];
  Sprite& y = spriteList.sprites[b];
  std::swap(x, y);
  std::swap(x.depth, y.depth);
}

void CloseGap(int index) {
  for (int i = index; i + 1 < spriteList.count; ++i)
    spriteList.sprites[i] = spriteList.sprites[i + 1];
  --spriteList.count;
}

// Ids stay within 0 .. 32767, for a negative id means "no sprite" to every caller: after the
// last they start again from 0, passing over ids still in the list.
int16_t NextSpriteId() {
  for (;;) {
    int16_t id = spriteList.nextId;
    spriteList.nextId = id >= INT16_MAX || id < 0 ? int16_t{0} : static_cast<int16_t>(id + 1);
    if (id >= 0 && FindSprite(id) < 0) return id;
  }
}

int InsertAt(int depth) {
  if (spriteList.count >= kMaxSprites) return -1;
  int16_t id = NextSpriteId();
  int index = 0;
  while (index < spriteList.count && spriteList.sprites[index].depth < depth) ++index;
  for (int i = spriteList.count; i > index; --i) spriteList.sprites[i] = spriteList.sprites[i - 1];
  ++spriteList.count;
  Sprite& s = spriteList.sprites[index];
  s = Sprite{};
  s.id = id;
  s.depth = static_cast<int16_t>(depth);
  return index;
}

}  // namespace

// --- The list --------------------------------------------------------------------------------

int16_t CreateSprite(const void* picture, int depth, float kindMarker, int clipLeft, int clipTop,
                     int clipRight, int clipBottom, int excludeFromCapture) {
  int index = InsertAt(depth);
  if (index < 0) return -1;
  Sprite& s = spriteList.sprites[index];
  s.kind = kindMarker == 16.0f ? kKindPicture16 : kKindPicture8;
  s.scale = kindMarker;
  s.picture = picture;
  s.clipLeft = Cut(clipLeft, kBufferWidth);
  s.clipTop = Cut(clipTop, kBufferHeight);
  s.clipRight = Cut(clipRight, kBufferWidth);
  s.clipBottom = Cut(clipBottom, kBufferHeight);
  s.excludeFromCapture = static_cast<int16_t>(excludeFromCapture);
  return s.id;
}

int16_t CreateWindowSprite(uint16_t* pixels, int depth, int width, int height, int rowWidth) {
  int index = InsertAt(depth);
  if (index < 0) return -1;
  Sprite& s = spriteList.sprites[index];
  s.kind = kKindWindow;
  s.picture = pixels;
  s.width = static_cast<int16_t>(width);
  s.height = static_cast<int16_t>(height);
  s.rowWidth = static_cast<int16_t>(rowWidth);
  s.scale = 1.0f;
  return s.id;
}

int FindSprite(int id) {
  for (int i = 0; i < spriteList.count; ++i)
    if (spriteList.sprites[i].id == id) return i;
  return -1;
}

void ClearSprites() {
  spriteList.count = 0;
}

void SetSpriteClip(int id, int left, int top, int right, int bottom) {
  int i = FindSprite(id);
  if (i < 0) return;
  Sprite& s = spriteList.sprites[i];
  s.clipLeft = Cut(left, kBufferWidth);
  s.clipTop = Cut(top, kBufferHeight);
  s.clipRight = Cut(right, kBufferWidth);
  s.clipBottom = Cut(bottom, kBufferHeight);
}

void SendSpriteBackward(int id) {
  int i = FindSprite(id);
  if (i > 0) SwapKeepingDepth(i, i - 1);
}

void BringSpriteForward(int id) {
  int i = FindSprite(id);
  if (i >= 0 && i < spriteList.count - 2) SwapKeepingDepth(i, i + 1);
}

void RemoveSprite(int id) {
  int i = FindSprite(id);
  if (i >= 0) CloseGap(i);
}

void DeleteSprite(int id) {
  int i = FindSprite(id);
  if (i < 0) return;
  if (spriteList.sprites[i].visible) HideSprite(id);
  CloseGap(FindSprite(id));
}

void ParkLowSprites() {
  for (int i = 0; i < spriteList.count; ++i) {
    Sprite& s = spriteList.sprites[i];
    if (!s.visible || s.depth >= kCursorDepth || s.kind == kKindWindow) continue;
    s.parkedX = s.x;
    s.parked = true;
    s.x = 700;
  }
}

void UnparkLowSprites() {
  for (int i = 0; i < spriteList.count; ++i) {
    Sprite& s = spriteList.sprites[i];
    if (!s.parked) continue;
    s.x = s.parkedX;
    s.parked = false;
  }
}

// --- Showing and moving ----------------------------------------------------------------------

void ShowSprite(int id, int x, int y, const void* picture, float scale) {
  int i = FindSprite(id);
  if (i < 0) return;
  Sprite& s = spriteList.sprites[i];
  Rect oldR{s.x, s.y, s.x + s.width, s.y + s.height};
  SpriteState n = PlanNewState(s, x, y, picture, scale);
  s.scale = scale;
  SetMoving(i, n);
  if (!s.visible) {
    s.visible = 1;
    oldR = {x, y, x, y};
  }
  compositor.offsetX = static_cast<int16_t>(x - oldR.left);
  compositor.offsetY = static_cast<int16_t>(y - oldR.top);
  ComposeMove(s, oldR, true);
  StoreState(s, n);
}

void MoveSprite(int id, int x, int y) {
  int i = FindSprite(id);
  if (i < 0) return;
  Sprite& s = spriteList.sprites[i];
  SpriteState n = StateOf(s);
  n.x = x;
  n.y = y;
  SetMoving(i, n);
  Rect oldR{s.x, s.y, s.x + s.width, s.y + s.height};
  if (!s.visible) oldR = {x, y, x, y};
  compositor.offsetX = static_cast<int16_t>(x - oldR.left);
  compositor.offsetY = static_cast<int16_t>(y - oldR.top);
  ComposeMove(s, oldR, false);
  StoreState(s, n);
  s.visible = 1;
}

void RedrawSprite(int id) {
  int i = FindSprite(id);
  if (i < 0) return;
  Sprite& s = spriteList.sprites[i];
  SetMoving(i, StateOf(s));
  compositor.offsetX = compositor.offsetY = 0;
  s.visible = 1;
  if (!compositor.redrawEnabled) return;
  Rect r = CutToClip({s.x, s.y, s.x + s.width, s.y + s.height}, s, &compositor.clipped);
  ComposeRegion(r.left, r.top, r.right, r.bottom, true);
}

void HideSprite(int id) {
  int i = FindSprite(id);
  if (i < 0) return;
  Sprite& s = spriteList.sprites[i];
  compositor.current = i;
  compositor.overlapCount = 0;
  s.visible = 0;
  Rect r = CutToClip({s.x, s.y, s.x + s.width, s.y + s.height}, s, nullptr);
  ComposeRegion(r.left, r.top, r.right, r.bottom, false);
}

// --- Composing -------------------------------------------------------------------------------

void ComposeRegion(int left, int top, int right, int bottom, bool withMoving) {
  Compositor& c = compositor;
  Rect region{left, top, right, bottom};
  if (region.Empty()) return;
  int current = c.current >= 0 && c.current < spriteList.count ? c.current : -1;
  const Sprite* moving = current >= 0 ? &spriteList.sprites[current] : nullptr;
  bool coversAll = withMoving && moving && moving->kind == kKindWindow && !moving->visible;
  PixelArea scratch = StartRegion(region, c.background, !coversAll);
  if (region.Empty()) return;
  int last = spriteList.count - 1;
  for (int i = 0; i < current; ++i) DrawListed(i, region, scratch, withMoving);
  if (withMoving && moving)
    DrawMoving(MovingState(*moving), region, scratch, c.smoothEdges && !c.clipped);
  for (int i = current + 1; i < last; ++i) {
    const Sprite& s = spriteList.sprites[i];
    if (withMoving && s.kind == kKindWindow) continue;  // windows above a moving sprite
    DrawListed(i, region, scratch, withMoving);
  }
  if (current != last && last >= 0) {
    c.cursorUpdateAllowed = 0;
    const Sprite& topmost = spriteList.sprites[last];
    if (topmost.kind == kKindPicture16 && Overlaps(topmost, region))
      DrawSpriteInto(StateOf(topmost), region, scratch, false);
  }
  int width = region.right - region.left, height = region.bottom - region.top;
  ++c.regionsComposed;
  c.lastRegionLeft = static_cast<int16_t>(region.left);
  c.lastRegionTop = static_cast<int16_t>(region.top);
  c.lastRegionRight = static_cast<int16_t>(region.right);
  c.lastRegionBottom = static_cast<int16_t>(region.bottom);
  if (c.offscreenTarget && c.offscreenPicture)
    CopyRect(0, 0, width, height, scratch, region.left, region.top, AreaOf(c.offscreenPicture));
  else
    PutRect(region.left, region.top, width, height, scratch, 0, 0);
  c.cursorUpdateAllowed = 1;
}

namespace {

// The region the cursor moves over, composed without the cursor, while the cursor's picture is
// built: a ComposeBelow made then takes from it what holds the same sprites.
struct ComposedUnderCursor {
  bool live = false;
  Rect region;
  PixelArea scratch;
  int cursorIndex = -1, last = -1;
  const Picture16* background = nullptr;
};
ComposedUnderCursor composedUnderCursor;

// One region of the cursor's move, built with the probing blitters; `build` makes the cursor's
// picture once the scene below it is there.
void ComposeCursorRegion(Rect region, int cursorIndex, const SpriteState& cursor, bool record,
                         CursorPictureBuilder* build) {
  Compositor& c = compositor;
  if (region.Empty()) return;
  const Picture16* source = c.cursorCapture ? c.cursorCapture : c.background;
  PixelArea scratch = StartRegion(region, source, true);
  if (region.Empty()) return;
  int last = spriteList.count - 1;
  for (int i = 0; i < spriteList.count && !c.cursorCapture; ++i) {
    if (i == cursorIndex || i == last) continue;
    const Sprite& s = spriteList.sprites[i];
    if (!Overlaps(s, region)) continue;
    Drawn d = DrawSpriteInto(StateOf(s), region, scratch, true);
    if (record && c.underCursorCount < kMaxSprites)
      c.underCursor[c.underCursorCount++] = {s.id, d.coverage};
  }
  if (build && *build) {
    if (!c.cursorCapture) composedUnderCursor = {true, region, scratch, cursorIndex, last, source};
    (*build)();
    composedUnderCursor.live = false;
    *build = nullptr;
  }
  DrawSpriteInto(cursor, region, scratch, false);
  PutRect(region.left, region.top, region.right - region.left, region.bottom - region.top, scratch,
          0, 0);
}

}  // namespace

void MoveCursorSprite(int id, int x, int y, const void* picture, float scale) {
  MoveCursorSpriteBuilding(id, x, y, picture, scale, nullptr);
}

void MoveCursorSpriteBuilding(int id, int x, int y, const void* picture, float scale,
                              CursorPictureBuilder build) {
  int i = FindSprite(id);
  if (i < 0) {
    if (build) build();
    return;
  }
  Sprite& s = spriteList.sprites[i];
  compositor.underCursorCount = 0;
  // The cursor keeps its working values to itself: it is painted from the present hook and must
  // not disturb the compositor's.
  Rect oldR{s.x, s.y, s.x + s.width, s.y + s.height};
  SpriteState cursor = PlanNewState(s, x, y, picture, scale);
  s.scale = scale;
  if (!s.visible) oldR = {x, y, x, y};
  s.visible = 1;
  Rect newR = Bounds(cursor);
  StoreState(s, cursor);
  if (Touching(oldR, newR, x - oldR.left, y - oldR.top)) {
    Rect u{std::min(oldR.left, newR.left), std::min(oldR.top, newR.top),
           std::max(oldR.right, newR.right), std::max(oldR.bottom, newR.bottom)};
    ComposeCursorRegion(Intersect(u, ClipOf(s)), i, cursor, true, &build);
  } else {
    ComposeCursorRegion(Intersect(Clamped(newR), ClipOf(s)), i, cursor, true, &build);
    ComposeCursorRegion(Intersect(Clamped(oldR), ClipOf(s)), i, cursor, false, nullptr);
  }
  if (build) build();  // nothing of the cursor's place lies on the screen
}

namespace {

struct BelowRequest {
  int depthLimit = 0, excludeId = -1;
  bool honourExclusion = true;
  const Picture16* source = nullptr;
};

bool DrawnBelow(const Sprite& s, const BelowRequest& below) {
  return s.visible && s.depth <= below.depthLimit && s.id != below.excludeId &&
         !(below.honourExclusion && s.excludeFromCapture);
}

// A part of a ComposeBelow region; `area` holds the region from its top left corner on.
void ComposeBelowPart(const Rect& part, const Rect& region, PixelArea area,
                      const BelowRequest& below) {
  if (part.Empty()) return;
  PixelArea at{area.pixels + static_cast<ptrdiff_t>(part.top - region.top) * area.rowWidth +
                   (part.left - region.left),
               area.rowWidth, area.rows - (part.top - region.top)};
  if (below.source)
    CopyRect(part.left, part.top, part.right - part.left, part.bottom - part.top,
             PixelArea{const_cast<uint16_t*>(below.source->Pixels()), below.source->width,
                       below.source->height},
             0, 0, at);
  for (int i = 0; i < spriteList.count; ++i) {
    const Sprite& s = spriteList.sprites[i];
    if (DrawnBelow(s, below)) DrawSpriteInto(StateOf(s), part, at, false);
  }
}

// While the cursor's region is composed, the part of a ComposeBelow region it covers is copied
// from it, when the same background lies there and the same sprites touch that part (the
// cursor's region leaves out the cursor and the topmost sprite; ComposeBelow those above the
// depth limit and those kept out of captures). Returns the part copied, or an empty one.
Rect TakeFromUnderCursor(const Rect& region, PixelArea area, const BelowRequest& below) {
  const ComposedUnderCursor& u = composedUnderCursor;
  if (!u.live || !below.source || below.source != u.background) return {};
  Rect taken =
      Intersect(Intersect(region, u.region), {0, 0, u.background->width, u.background->height});
  if (taken.Empty()) return {};
  for (int i = 0; i < spriteList.count; ++i) {
    const Sprite& s = spriteList.sprites[i];
    if (!Overlaps(s, taken)) continue;
    bool inRegion = i != u.cursorIndex && i != u.last;
    if (inRegion != DrawnBelow(s, below)) return {};
  }
  for (int y = taken.top; y < taken.bottom; ++y)
    std::memcpy(area.pixels + static_cast<ptrdiff_t>(y - region.top) * area.rowWidth +
                    (taken.left - region.left),
                u.scratch.pixels + static_cast<ptrdiff_t>(y - u.region.top) * u.scratch.rowWidth +
                    (taken.left - u.region.left),
                static_cast<size_t>(taken.right - taken.left) * 2);
  return taken;
}

// The background and the listed sprites of a rectangle, drawn straight into the target.
void ComposeBelowInto(int x, int y, int width, int height, int depthLimit, int targetX, int targetY,
                      PixelArea target, int excludeId, bool honourExclusion) {
  if (x < 0) {  // the part left of or above the back buffer stays as the target had it
    targetX -= x;
    width += x;
    x = 0;
  }
  if (y < 0) {
    targetY -= y;
    height += y;
    y = 0;
  }
  targetX = std::max(targetX, 0);
  targetY = std::max(targetY, 0);
  if (!target.pixels || targetX >= target.rowWidth || targetY >= target.rows) return;
  // The region is cut to what the target can take, then drawn straight into the target, whose
  // rows from (targetX, targetY) on stand for the region.
  Rect region{x, y, x + std::min(width, target.rowWidth - targetX),
              y + std::min(height, target.rows - targetY)};
  if (region.Empty()) return;
  PixelArea area{target.pixels + static_cast<ptrdiff_t>(targetY) * target.rowWidth + targetX,
                 target.rowWidth, target.rows - targetY};
  BelowRequest below{depthLimit, excludeId, honourExclusion, compositor.captureBackground};
  Rect taken = TakeFromUnderCursor(region, area, below);
  if (taken.Empty()) {
    ComposeBelowPart(region, region, area, below);
    return;
  }
  // What the cursor's region did not hold: the rows above and below it, the columns beside it.
  ComposeBelowPart({region.left, region.top, region.right, taken.top}, region, area, below);
  ComposeBelowPart({region.left, taken.bottom, region.right, region.bottom}, region, area, below);
  ComposeBelowPart({region.left, taken.top, taken.left, taken.bottom}, region, area, below);
  ComposeBelowPart({taken.right, taken.top, region.right, taken.bottom}, region, area, below);
}

}  // namespace

void ComposeBelow(int x, int y, int width, int height, int depthLimit, int targetX, int targetY,
                  PixelArea target, int excludeId) {
  ComposeBelowInto(x, y, width, height, depthLimit, targetX, targetY, target, excludeId, true);
}

void ComposeBelowAll(int x, int y, int width, int height, int depthLimit, int targetX, int targetY,
                     PixelArea target, int excludeId) {
  ComposeBelowInto(x, y, width, height, depthLimit, targetX, targetY, target, excludeId, false);
}

void RedrawAll(int depthBase) {
  if (compositor.background)
    DrawPicture16(0, 0, compositor.background);
  else if (display.drawPixels)
    ClearRect(0, 0, kBufferWidth, kBufferHeight,
              {display.drawPixels, display.drawPitch, kBufferHeight});
  for (int i = 0; i < spriteList.count; ++i) {
    const Sprite& s = spriteList.sprites[i];
    if (s.visible && s.depth < depthBase + 2000) RedrawSprite(s.id);
  }
}
