// Drawing the hero: a walking or turning frame, the standing hero lit by the scene's lights, and
// the depth order of a walker against the scene's entries.
#pragma once

#include <cstdint>

#include "formats/picture.h"

// The brightness of a walker away from every light; the scene start sets it.
extern float baseBrightness;

// The walking frame of the current class and frame, or the current rotation frame's picture
// while a turn plays, scaled by the hero's scale into his picture and shown at its anchor
// (mirrored for side -1). Out-of-range classes, frames and rotation frames, and missing
// frames, draw nothing.
void DrawHeroFrame();

// A step of one of his moves: the packed picture unpacked, lit where he stands, scaled by his
// scale and shown with its left edge at x - dx x scale (dxLeft on side +1, dxRight mirrored on
// side -1) and its top at y - dy x scale. False, and nothing shown, for a picture that does
// not unpack into the work picture.
struct PackedPicture8;
bool ShowHeroPicture(const PackedPicture8& packed, int dxLeft, int dxRight, int dy);

// The hero standing in a class with his current side: lit, scaled by perspective and the
// class's size factor, shown, with `sortInDepth` ordered against the scene's entries, and his
// shadow drawn.
void ShowStandingHero(int cls, bool sortInDepth);

// A standing hero's scale for the perspective scale at his feet: times the class's size
// factor, limited to 0.1 .. 1.0.
float StandingScale(int cls, float perspective);
// The light at (x, y) for a walker of the given scale: the nearest light within 300 x scale
// gives (r - d) / r plus the base brightness; none in reach keeps `last`.
float LightAt(float x, float y, float scale, float last);
// Darkens every colour but 0 of an 8-bit picture's table by the brightness (below 1.0 only);
// a channel that becomes 0 is kept at 1.
void DarkenColours(Picture8* picture, float brightness);

// Orders a walker's sprite against the scene's entries and the hero by its foot point: in
// front of an entry when its feet are in front of the whole footprint or below a lower edge,
// behind it when they are behind the whole footprint or above an upper edge; entries without a
// convex footprint are not compared. The sprite moves one place at a time, never more often
// than the list is long.
// The same order without the redraw, for a caller that redraws once after more orderings.
void OrderWalkerInDepth(int16_t sprite, float footX, float footY);
void SortWalkerInDepth(int16_t sprite, float footX, float footY);

// Moves a walker's sprite one place at a time until it lies in front of (or behind) the other.
void PlaceSpriteAgainst(int16_t walker, int16_t other, bool inFront);

// The 16.16 step of a scaled draw for a scale, mirrored for side -1.
struct ScaledStep {
  uint16_t fraction = 0;
  int16_t integer = 1;
};
ScaledStep StepFor(float scale, int side);
