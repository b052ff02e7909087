// The pixel blitters over 5-6-5 pictures: copies, keyed copies (colour 0 is transparent),
// probes, shading, blending, fading, scaled and mirrored 8-bit drawing, averaging and smoothing.
//
// Conventions of every member: a width or height of 0 or less draws nothing; a negative x or y
// becomes 0; then the rectangle is cut to the extent of its source and its target, so no call
// reads or writes outside them. Members that write the back buffer do nothing while the
// display's drawPixels is null, and convert to 5-5-5 when the display asks for it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/picture.h"

// --- Shading and blending tables -------------------------------------------------------------
constexpr int kLevels = 33;
struct ShadeLevel {
  uint16_t red[32], green[64], blue[32];
};
struct BlendLevel {
  int32_t red[63], green[127], blue[63];  // indexed by difference + 31 (green: + 63)
};
extern const std::array<ShadeLevel, kLevels> ShadeTable;
extern const std::array<BlendLevel, kLevels> BlendTable;

// c darkened by level/32 (0 keeps it, 32 gives black with blue 1); never 0.
uint16_t ShadeColour(uint16_t c, int level);
// t moved towards s by level/32 per channel (0 gives t, 32 gives s). Inline: the film's ring
// blends it pixel by pixel.
inline uint16_t BlendColour(uint16_t s, uint16_t t, int level) {
  const BlendLevel& b = BlendTable[static_cast<size_t>(level < 0 ? 0 : (level > 32 ? 32 : level))];
  int dr = (s >> 11) - (t >> 11);
  int dg = ((s >> 5) & 63) - ((t >> 5) & 63);
  int db = (s & 31) - (t & 31);
  return static_cast<uint16_t>(t + b.red[dr + 31] + b.green[dg + 63] + b.blue[db + 31]);
}

// --- The back buffer -------------------------------------------------------------------------
void PutPixel(int x, int y, uint16_t colour);
void DrawPicture16(int x, int y, const Picture16* picture);
void DrawPicture8(int x, int y, const Picture8* picture);
void GrabRect(int sourceX, int sourceY, int width, int height, PixelArea target, int targetX,
              int targetY);
void PutRect(int targetX, int targetY, int width, int height, PixelArea source, int sourceX,
             int sourceY);
void PutRectKeyed(int targetX, int targetY, int width, int height, PixelArea source, int sourceX,
                  int sourceY);
void PutScaled8Keyed(int targetX, int targetY, int width, int height, uint16_t stepFraction,
                     int16_t stepInteger, int skipX, int skipY, const Picture8* picture);

// --- Memory to memory ------------------------------------------------------------------------
void CopyRect(int sourceX, int sourceY, int width, int height, PixelArea source, int targetX,
              int targetY, PixelArea target);
void CopyRectKeyed(int sourceX, int sourceY, int width, int height, PixelArea source, int targetX,
                   int targetY, PixelArea target);
// Returns the bitwise or of the target pixels that were overwritten.
uint16_t CopyRectKeyedProbe(int sourceX, int sourceY, int width, int height, PixelArea source,
                            int targetX, int targetY, PixelArea target);
void ClearRect(int x, int y, int width, int height, PixelArea pixels);

// Scaled and mirrored drawing of 8-bit pictures. The step is 16.16 fixed point source pixels per
// target pixel; a negative integer part mirrors. skipX and skipY count target pixels already cut
// away on the left and top.
void DrawScaled8Keyed(int width, int height, uint16_t stepFraction, int16_t stepInteger, int skipX,
                      int skipY, const Picture8* picture, PixelArea target, int targetX,
                      int targetY);
void DrawScaled8(int width, int height, uint16_t stepFraction, int16_t stepInteger, int skipX,
                 int skipY, const Picture8* picture, PixelArea target, int targetX, int targetY);
uint16_t DrawScaled8KeyedProbe(int width, int height, uint16_t stepFraction, int16_t stepInteger,
                               int skipX, int skipY, const Picture8* picture, PixelArea target,
                               int targetX, int targetY);

void ShadeRect(int sourceX, int sourceY, int width, int height, int level, PixelArea source,
               int targetX, int targetY, PixelArea target);
void ShadeRectKeyed(int sourceX, int sourceY, int width, int height, int level, PixelArea source,
                    int targetX, int targetY, PixelArea target);
void ShadePixel(int sourceX, int sourceY, int level, PixelArea source, int targetX, int targetY,
                PixelArea target);
// The mask walked as a scaled draw would; target pixels under nonzero mask bytes are shaded.
void ShadeUnderMask(int width, int height, uint16_t stepFraction, int16_t stepInteger, int level,
                    const Picture8* mask, PixelArea target);
void ShadeByMask(const Picture8* mask, int level, int x, int y, PixelArea target);

void BlendPicture16(int level, const Picture16* picture, PixelArea target);
void BlendPicture8(int level, const Picture8* picture, PixelArea target);
// Blends `colour` at the blue value (1..31) of each mask pixel's colour.
void BlendColourByMask(uint16_t colour, const Picture8* mask, PixelArea target);
void BlendColourRect(uint16_t colour, int level, int width, int height, PixelArea target);

void AverageScale16(int width, int height, uint16_t stepFraction, int16_t stepInteger,
                    const Picture16* picture, PixelArea target);
// `rowSpans`, when given, holds for each of the picture's rows the first opaque column and the
// column past its last (equal when the row has none), as OpaqueSpans8 finds them; it spares the
// search for them.
void AverageScale8(int width, int height, uint16_t stepFraction, int16_t stepInteger,
                   const Picture8* picture, PixelArea target, const uint16_t* rowSpans = nullptr);
// Two values per row of the picture: its first opaque column and the column past its last.
std::unique_ptr<uint16_t[]> OpaqueSpans8(const Picture8* picture);

// One step of every pixel of `picture` towards `goal` (pictures of equal size).
void FadeStep(const Picture16* goal, Picture16* picture);
// Softens the outline of a sprite (width x height, packed) just drawn at (targetX, targetY).
void SmoothEdges(int width, int height, const uint16_t* sprite, int targetX, int targetY,
                 PixelArea target);
// The same outline found once and applied many times: the sprite's edge pixels in the order
// SmoothEdges visits them, each with its transparent neighbours (1 left, 2 right, 4 up, 8 down).
struct SpriteEdge {
  uint16_t x, y;
  uint8_t open;
};
void FindEdges(int width, int height, const uint16_t* sprite, std::vector<SpriteEdge>& edges);
void SmoothEdgeList(const std::vector<SpriteEdge>& edges, int targetX, int targetY,
                    PixelArea target);
// The furthest column and row of an edge list, for lists smoothed again and again.
struct EdgeReach {
  int right = 0, bottom = 0;
};
EdgeReach ReachOf(const std::vector<SpriteEdge>& edges);
void SmoothEdgeList(const std::vector<SpriteEdge>& edges, EdgeReach reach, int targetX, int targetY,
                    PixelArea target);

void ConvertRowRgb24(const uint8_t* source, uint16_t* target, int count);
void ConvertRow565To555(const uint16_t* source, uint16_t* target, int count);
int ClampCoordinate(int value);
