// The pixel blitters. Rectangles are cut to their source and target first; the inner loops are
// plain runs over 16-bit pixels that the compiler can vectorise.
#include "draw/blitters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "platform/display.h"

// --- Tables ----------------------------------------------------------------------------------

namespace {

// v * (32 - level) / 32 to the nearest integer, ties down.
constexpr int ShadeValue(int v, int level) {
  return (v * (32 - level) + 15) / 32;
}

// d * level / 32 to the nearest integer, ties to the even one.
constexpr int BlendValue(int d, int level) {
  int n = d * level;
  int q = n >= 0 ? n / 32 : -((-n) / 32);  // truncated
  int r = n - q * 32;                      // same sign as n
  int twice = 2 * (r < 0 ? -r : r);
  if (twice > 32 || (twice == 32 && (q & 1))) q += n >= 0 ? 1 : -1;
  return q;
}

constexpr std::array<ShadeLevel, kLevels> MakeShadeTable() {
  std::array<ShadeLevel, kLevels> t{};
  for (int level = 0; level < kLevels; ++level) {
    for (int v = 0; v < 32; ++v) {
      t[level].red[v] = static_cast<uint16_t>(ShadeValue(v, level) << 11);
      int blue = ShadeValue(v, level);
      t[level].blue[v] = static_cast<uint16_t>(blue == 0 ? 1 : blue);
    }
    for (int v = 0; v < 64; ++v)
      t[level].green[v] = static_cast<uint16_t>(ShadeValue(v, level) << 5);
  }
  return t;
}

constexpr std::array<BlendLevel, kLevels> MakeBlendTable() {
  std::array<BlendLevel, kLevels> t{};
  for (int level = 0; level < kLevels; ++level) {
    for (int d = -31; d <= 31; ++d) {
      t[level].red[d + 31] = BlendValue(d, level) * 2048;
      t[level].blue[d + 31] = BlendValue(d, level);
    }
    for (int d = -63; d <= 63; ++d) t[level].green[d + 63] = BlendValue(d, level) * 32;
  }
  return t;
}

int ClampLevel(int level) {
  return level < 0 ? 0 : (level > 32 ? 32 : level);
}

}  // namespace

constexpr std::array<ShadeLevel, kLevels> ShadeTable = MakeShadeTable();
constexpr std::array<BlendLevel, kLevels> BlendTable = MakeBlendTable();
namespace {
const auto& kShade = ShadeTable;
const auto& kBlend = BlendTable;
}  // namespace

namespace {

// ShadeColour by arithmetic with k = 32 - level: the same values as the table, in a form the
// compiler turns into vector code for the rectangle loops.
inline uint16_t ShadeByFactor(uint16_t c, unsigned k) {
  unsigned r = ((c >> 11) * k + 15) >> 5;
  unsigned g = (((c >> 5) & 63u) * k + 15) >> 5;
  unsigned b = ((c & 31u) * k + 15) >> 5;
  return static_cast<uint16_t>(r << 11 | g << 5 | (b ? b : 1));
}

}  // namespace

uint16_t ShadeColour(uint16_t c, int level) {
  const ShadeLevel& s = kShade[ClampLevel(level)];
  return s.blue[c & 31] | s.green[(c >> 5) & 63] | s.red[c >> 11];
}

// Eight pixels at once, in the compiler's portable vector form.
typedef uint16_t Lanes __attribute__((vector_size(16)));

// --- Clipping --------------------------------------------------------------------------------

namespace {

// A rectangle between a source and a target, cut to both.
struct Span {
  int sx, sy, tx, ty, w, h;
};

bool ClipPair(int sx, int sy, int w, int h, const PixelArea& src, int tx, int ty,
              const PixelArea& dst, Span& out) {
  if (w <= 0 || h <= 0 || !src.pixels || !dst.pixels) return false;
  sx = std::max(sx, 0);
  sy = std::max(sy, 0);
  tx = std::max(tx, 0);
  ty = std::max(ty, 0);
  w = std::min({w, src.rowWidth - sx, dst.rowWidth - tx});
  h = std::min({h, src.rows - sy, dst.rows - ty});
  out = {sx, sy, tx, ty, w, h};
  return w > 0 && h > 0;
}

bool ClipOne(int& x, int& y, int& w, int& h, const PixelArea& area) {
  if (w <= 0 || h <= 0 || !area.pixels) return false;
  x = std::max(x, 0);
  y = std::max(y, 0);
  w = std::min(w, area.rowWidth - x);
  h = std::min(h, area.rows - y);
  return w > 0 && h > 0;
}

PixelArea BackBufferArea() {
  return {display.drawPixels, display.drawPitch, kBufferHeight};
}

PixelArea AreaOf8(const Picture8* p) {
  // The pixel bytes are read through their own pointer; only the extent matters here.
  return {reinterpret_cast<uint16_t*>(const_cast<uint8_t*>(p->Pixels())), p->width, p->height};
}

uint16_t* Row(const PixelArea& a, int x, int y) {
  return a.pixels + static_cast<ptrdiff_t>(y) * a.rowWidth + x;
}

// Rows written into the back buffer pass through the 5-5-5 conversion when the display uses it.
void WriteBackRow(uint16_t* dst, const uint16_t* src, int n) {
  if (display.use555)
    ConvertRow565To555(src, dst, n);
  else
    std::memcpy(dst, src, static_cast<size_t>(n) * 2);
}

void WriteBackRowKeyed(uint16_t* dst, const uint16_t* src, int n) {
  if (display.use555) {
    for (int i = 0; i < n; ++i)
      if (src[i]) dst[i] = To565to555(src[i]);
  } else {
    for (int i = 0; i < n; ++i) dst[i] = src[i] ? src[i] : dst[i];
  }
}

// The walk of a scaled, possibly mirrored draw of an 8-bit picture, cut so that it reads only
// inside the picture and writes only inside the target.
struct ScaledWalk {
  int tx, ty, w, h;
  bool mirrored;
  uint32_t step;
  uint64_t sx0, sy0;  // 16.16 source position of the first pixel of the first row
};

bool PlanScaledWalk(int width, int height, uint16_t stepFraction, int16_t stepInteger, int skipX,
                    int skipY, const Picture8* picture, const PixelArea& target, int tx, int ty,
                    ScaledWalk& walk) {
  if (width <= 0 || height <= 0 || !picture || !target.pixels) return false;
  if (picture->width == 0 || picture->height == 0) return false;
  walk.mirrored = stepInteger < 0;
  walk.step =
      static_cast<uint32_t>(walk.mirrored ? -stepInteger : stepInteger) * 65536u + stepFraction;
  tx = std::max(tx, 0);
  ty = std::max(ty, 0);
  int64_t first = std::max(skipX, 0);  // source step index of the leftmost target pixel
  if (walk.mirrored) first += width - 1;
  int64_t firstRow = std::max(skipY, 0);
  // Cut to the target: pixels past its right or bottom edge are dropped.
  int64_t count = std::min(width, target.rowWidth - tx);
  int64_t rows = std::min(height, target.rows - ty);
  // Cut to the picture: target pixels whose source lies past its right or bottom edge too.
  if (walk.step > 0) {
    int64_t lastCol = ((int64_t{picture->width} << 16) - 1) / walk.step;
    int64_t lastRow = ((int64_t{picture->height} << 16) - 1) / walk.step;
    rows = std::min(rows, lastRow - firstRow + 1);
    if (walk.mirrored) {
      int64_t over = first - lastCol;
      if (over > 0) {
        tx += static_cast<int>(std::min(over, count));
        count -= over;
        first = lastCol;
      }
    } else {
      count = std::min(count, lastCol - first + 1);
    }
  }
  if (count <= 0 || rows <= 0 || tx >= target.rowWidth) return false;
  walk.tx = tx;
  walk.ty = ty;
  walk.w = static_cast<int>(count);
  walk.h = static_cast<int>(rows);
  walk.sx0 = static_cast<uint64_t>(first) * walk.step;
  walk.sy0 = static_cast<uint64_t>(firstRow) * walk.step;
  return true;
}

// The source columns of target pixels band .. band + n - 1 of each row.
void FillColumns(const ScaledWalk& walk, int band, int n, uint32_t* columns) {
  uint64_t sx =
      walk.mirrored ? walk.sx0 - uint64_t(band) * walk.step : walk.sx0 + uint64_t(band) * walk.step;
  for (int i = 0; i < n; ++i) {
    columns[i] = static_cast<uint32_t>(sx >> 16);
    sx = walk.mirrored ? sx - walk.step : sx + walk.step;
  }
}

// Calls op(targetPixel, sourceByte) for every pixel of the walk, in bands of columns whose
// source columns are worked out once per band.
template <class Op>
void RunScaledWalk(const ScaledWalk& walk, const Picture8* picture, const PixelArea& target,
                   Op op) {
  constexpr int kBand = 1024;
  uint32_t columns[kBand];
  const uint8_t* pixels = picture->Pixels();
  for (int band = 0; band < walk.w; band += kBand) {
    int n = std::min(kBand, walk.w - band);
    FillColumns(walk, band, n, columns);
    uint64_t sy = walk.sy0;
    for (int row = 0; row < walk.h; ++row, sy += walk.step) {
      const uint8_t* src = pixels + (sy >> 16) * picture->width;
      uint16_t* dst = Row(target, walk.tx + band, walk.ty + row);
      for (int i = 0; i < n; ++i) op(dst[i], src[columns[i]]);
    }
  }
}

}  // namespace

// --- The back buffer -------------------------------------------------------------------------

void PutPixel(int x, int y, uint16_t colour) {
  if (!display.drawPixels) return;
  if (static_cast<uint16_t>(x) >= 640 || static_cast<uint16_t>(y) >= 480) return;
  display.drawPixels[y * display.drawPitch + x] = display.use555 ? To565to555(colour) : colour;
}

void DrawPicture16(int x, int y, const Picture16* picture) {
  if (!picture) return;
  PixelArea src{const_cast<uint16_t*>(picture->Pixels()), picture->width, picture->height};
  PutRect(x, y, picture->width, picture->height, src, 0, 0);
}

void DrawPicture8(int x, int y, const Picture8* picture) {
  if (!picture) return;
  PixelArea dst = BackBufferArea();
  int w = picture->width, h = picture->height;
  if (!ClipOne(x, y, w, h, dst)) return;
  for (int row = 0; row < h; ++row) {
    const uint8_t* src = picture->Pixels() + static_cast<size_t>(row) * picture->width;
    uint16_t* out = Row(dst, x, y + row);
    for (int i = 0; i < w; ++i) {
      uint16_t c = picture->Colour(src[i]);
      out[i] = display.use555 ? To565to555(c) : c;
    }
  }
}

void GrabRect(int sourceX, int sourceY, int width, int height, PixelArea target, int targetX,
              int targetY) {
  Span s;
  if (!ClipPair(sourceX, sourceY, width, height, BackBufferArea(), targetX, targetY, target, s))
    return;
  PixelArea back = BackBufferArea();
  for (int row = 0; row < s.h; ++row) {
    const uint16_t* src = Row(back, s.sx, s.sy + row);
    uint16_t* dst = Row(target, s.tx, s.ty + row);
    if (display.use555) {
      for (int i = 0; i < s.w; ++i) dst[i] = To555to565(src[i]);
    } else {
      std::memcpy(dst, src, static_cast<size_t>(s.w) * 2);
    }
  }
}

void PutRect(int targetX, int targetY, int width, int height, PixelArea source, int sourceX,
             int sourceY) {
  Span s;
  PixelArea back = BackBufferArea();
  if (!ClipPair(sourceX, sourceY, width, height, source, targetX, targetY, back, s)) return;
  for (int row = 0; row < s.h; ++row)
    WriteBackRow(Row(back, s.tx, s.ty + row), Row(source, s.sx, s.sy + row), s.w);
}

void PutRectKeyed(int targetX, int targetY, int width, int height, PixelArea source, int sourceX,
                  int sourceY) {
  Span s;
  PixelArea back = BackBufferArea();
  if (!ClipPair(sourceX, sourceY, width, height, source, targetX, targetY, back, s)) return;
  for (int row = 0; row < s.h; ++row)
    WriteBackRowKeyed(Row(back, s.tx, s.ty + row), Row(source, s.sx, s.sy + row), s.w);
}

void PutScaled8Keyed(int targetX, int targetY, int width, int height, uint16_t stepFraction,
                     int16_t stepInteger, int skipX, int skipY, const Picture8* picture) {
  ScaledWalk walk;
  PixelArea back = BackBufferArea();
  if (!PlanScaledWalk(width, height, stepFraction, stepInteger, skipX, skipY, picture, back,
                      targetX, targetY, walk))
    return;
  bool to555 = display.use555;
  RunScaledWalk(walk, picture, back, [picture, to555](uint16_t& dst, uint8_t b) {
    uint16_t c = picture->Colour(b);
    if (c) dst = to555 ? To565to555(c) : c;
  });
}

// --- Memory to memory ------------------------------------------------------------------------

namespace {

// Whether the rows of a span in the source and in the target share no memory, so that a keyed
// row may be run eight pixels at a time and its last eight again.
bool Apart(const Span& s, const PixelArea& source, const PixelArea& target) {
  const uint16_t* sourceFirst = Row(source, s.sx, s.sy);
  const uint16_t* sourceEnd = Row(source, s.sx + s.w, s.sy + s.h - 1);
  const uint16_t* targetFirst = Row(target, s.tx, s.ty);
  const uint16_t* targetEnd = Row(target, s.tx + s.w, s.ty + s.h - 1);
  return sourceEnd <= targetFirst || targetEnd <= sourceFirst;
}

inline Lanes LoadLanes(const uint16_t* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void StoreLanes(uint16_t* p, Lanes v) {
  std::memcpy(p, &v, sizeof v);
}

// A keyed row, eight pixels at a time. A row of eight or more ends with its last eight pixels,
// read before the row is written and stored after it: written twice, a keyed pixel gets the same
// value both times, and reading first spares the wait for the overlapping stores.
inline void KeyedRow(uint16_t* dst, const uint16_t* src, int w) {
  if (w < 8) {
    for (int i = 0; i < w; ++i) dst[i] = src[i] ? src[i] : dst[i];
    return;
  }
  Lanes lastSource = LoadLanes(src + w - 8);
  Lanes last = lastSource | (LoadLanes(dst + w - 8) & reinterpret_cast<Lanes>(lastSource == 0));
  for (int i = 0; i + 8 <= w; i += 8) {
    Lanes s = LoadLanes(src + i);
    StoreLanes(dst + i, s | (LoadLanes(dst + i) & reinterpret_cast<Lanes>(s == 0)));
  }
  StoreLanes(dst + w - 8, last);
}

// The probing form, for rows of eight or more: the covered target pixels are or-ed into
// `covered`; of the last eight, only the lanes the loop does not reach count.
inline void KeyedRowProbe(uint16_t* dst, const uint16_t* src, int w, Lanes& covered) {
  const Lanes index = {0, 1, 2, 3, 4, 5, 6, 7};
  // The bound as a vector of its own: a scalar would be promoted to int first, and the
  // unoptimised build refuses to narrow it back.
  const uint16_t first = static_cast<uint16_t>(8 - w % 8);
  const Lanes firstFresh = {first, first, first, first, first, first, first, first};
  Lanes fresh = reinterpret_cast<Lanes>(index >= firstFresh);
  Lanes lastSource = LoadLanes(src + w - 8), lastTarget = LoadLanes(dst + w - 8);
  Lanes lastOpaque = reinterpret_cast<Lanes>(lastSource != 0);
  if (w % 8) covered |= lastTarget & lastOpaque & fresh;
  Lanes last = lastSource | (lastTarget & ~lastOpaque);
  for (int i = 0; i + 8 <= w; i += 8) {
    Lanes s = LoadLanes(src + i), d = LoadLanes(dst + i);
    Lanes opaque = reinterpret_cast<Lanes>(s != 0);
    covered |= d & opaque;
    StoreLanes(dst + i, s | (d & ~opaque));
  }
  StoreLanes(dst + w - 8, last);
}

}  // namespace

void CopyRect(int sourceX, int sourceY, int width, int height, PixelArea source, int targetX,
              int targetY, PixelArea target) {
  Span s;
  if (!ClipPair(sourceX, sourceY, width, height, source, targetX, targetY, target, s)) return;
  for (int row = 0; row < s.h; ++row)
    std::memmove(Row(target, s.tx, s.ty + row), Row(source, s.sx, s.sy + row),
                 static_cast<size_t>(s.w) * 2);
}

void CopyRectKeyed(int sourceX, int sourceY, int width, int height, PixelArea source, int targetX,
                   int targetY, PixelArea target) {
  Span s;
  if (!ClipPair(sourceX, sourceY, width, height, source, targetX, targetY, target, s)) return;
  bool apart = Apart(s, source, target);
  for (int row = 0; row < s.h; ++row) {
    const uint16_t* src = Row(source, s.sx, s.sy + row);
    uint16_t* dst = Row(target, s.tx, s.ty + row);
    if (apart) {
      KeyedRow(dst, src, s.w);
    } else {
      for (int i = 0; i < s.w; ++i) dst[i] = src[i] ? src[i] : dst[i];
    }
  }
}

uint16_t CopyRectKeyedProbe(int sourceX, int sourceY, int width, int height, PixelArea source,
                            int targetX, int targetY, PixelArea target) {
  Span s;
  if (!ClipPair(sourceX, sourceY, width, height, source, targetX, targetY, target, s)) return 0;
  // Without branches (transparent pixels come unpredictably): each pixel's mask is all ones
  // where the source is opaque.
  uint16_t covered = 0;
  bool apart = Apart(s, source, target);
  Lanes coveredLanes{};
  for (int row = 0; row < s.h; ++row) {
    const uint16_t* src = Row(source, s.sx, s.sy + row);
    uint16_t* dst = Row(target, s.tx, s.ty + row);
    if (apart && s.w >= 8) {
      KeyedRowProbe(dst, src, s.w, coveredLanes);
      continue;
    }
    for (int i = 0; i < s.w; ++i) {
      uint16_t mask = static_cast<uint16_t>(-static_cast<int>(src[i] != 0));
      covered |= static_cast<uint16_t>(dst[i] & mask);
      dst[i] = static_cast<uint16_t>(src[i] | (dst[i] & ~mask));
    }
  }
  for (int lane = 0; lane < 8; ++lane) covered |= coveredLanes[lane];
  return covered;
}

void ClearRect(int x, int y, int width, int height, PixelArea pixels) {
  if (!ClipOne(x, y, width, height, pixels)) return;
  for (int row = 0; row < height; ++row)
    std::memset(Row(pixels, x, y + row), 0, static_cast<size_t>(width) * 2);
}

void DrawScaled8Keyed(int width, int height, uint16_t stepFraction, int16_t stepInteger, int skipX,
                      int skipY, const Picture8* picture, PixelArea target, int targetX,
                      int targetY) {
  ScaledWalk walk;
  if (!PlanScaledWalk(width, height, stepFraction, stepInteger, skipX, skipY, picture, target,
                      targetX, targetY, walk))
    return;
  // Eight looked-up pixels at a time are merged over the target without branches, since
  // transparent pixels come unpredictably. The source column is stepped in four interleaved
  // counters to keep the add chain short.
  constexpr int kBand = 1024;
  uint16_t colourOf[256];  // indexed by the pixel byte itself
  for (int b = 0; b < 256; ++b) colourOf[b] = picture->Colour(static_cast<uint8_t>(b));
  const uint8_t* pixels = picture->Pixels();
  int64_t step = walk.mirrored ? -int64_t{walk.step} : int64_t{walk.step};
  for (int band = 0; band < walk.w; band += kBand) {
    int n = std::min(kBand, walk.w - band);
    int64_t sx0 = static_cast<int64_t>(walk.sx0) + band * step;
    uint64_t sy = walk.sy0;
    for (int row = 0; row < walk.h; ++row, sy += walk.step) {
      const uint8_t* src = pixels + (sy >> 16) * picture->width;
      uint16_t* dst = Row(target, walk.tx + band, walk.ty + row);
      int64_t a = sx0, b = sx0 + step, c = sx0 + 2 * step, d = sx0 + 3 * step;
      int i = 0;
      for (; i + 7 < n; i += 8) {
        Lanes v;
        for (int k = 0; k < 8; k += 4, a += 4 * step, b += 4 * step, c += 4 * step, d += 4 * step) {
          v[k] = colourOf[src[a >> 16]];
          v[k + 1] = colourOf[src[b >> 16]];
          v[k + 2] = colourOf[src[c >> 16]];
          v[k + 3] = colourOf[src[d >> 16]];
        }
        Lanes t;
        std::memcpy(&t, dst + i, sizeof t);
        t = v | (t & (v == 0));
        std::memcpy(dst + i, &t, sizeof t);
      }
      for (; i < n; ++i, a += step) {
        uint16_t colour = colourOf[src[a >> 16]];
        if (colour) dst[i] = colour;
      }
    }
  }
}

void DrawScaled8(int width, int height, uint16_t stepFraction, int16_t stepInteger, int skipX,
                 int skipY, const Picture8* picture, PixelArea target, int targetX, int targetY) {
  ScaledWalk walk;
  if (!PlanScaledWalk(width, height, stepFraction, stepInteger, skipX, skipY, picture, target,
                      targetX, targetY, walk))
    return;
  RunScaledWalk(walk, picture, target,
                [picture](uint16_t& dst, uint8_t b) { dst = picture->Colour(b); });
}

uint16_t DrawScaled8KeyedProbe(int width, int height, uint16_t stepFraction, int16_t stepInteger,
                               int skipX, int skipY, const Picture8* picture, PixelArea target,
                               int targetX, int targetY) {
  ScaledWalk walk;
  if (!PlanScaledWalk(width, height, stepFraction, stepInteger, skipX, skipY, picture, target,
                      targetX, targetY, walk))
    return 0;
  uint16_t covered = 0;
  RunScaledWalk(walk, picture, target, [picture, &covered](uint16_t& dst, uint8_t b) {
    uint16_t c = picture->Colour(b);
    if (!c) return;
    covered |= dst;
    dst = c;
  });
  return covered;
}

void ShadeRect(int sourceX, int sourceY, int width, int height, int level, PixelArea source,
               int targetX, int targetY, PixelArea target) {
  const unsigned k = static_cast<unsigned>(32 - ClampLevel(level));
  Span s;
  if (!ClipPair(sourceX, sourceY, width, height, source, targetX, targetY, target, s)) return;
  for (int row = 0; row < s.h; ++row) {
    const uint16_t* src = Row(source, s.sx, s.sy + row);
    uint16_t* dst = Row(target, s.tx, s.ty + row);
    for (int i = 0; i < s.w; ++i) dst[i] = ShadeByFactor(src[i], k);
  }
}

void ShadeRectKeyed(int sourceX, int sourceY, int width, int height, int level, PixelArea source,
                    int targetX, int targetY, PixelArea target) {
  Span s;
  if (!ClipPair(sourceX, sourceY, width, height, source, targetX, targetY, target, s)) return;
  for (int row = 0; row < s.h; ++row) {
    const uint16_t* src = Row(source, s.sx, s.sy + row);
    uint16_t* dst = Row(target, s.tx, s.ty + row);
    for (int i = 0; i < s.w; ++i)
      if (src[i]) dst[i] = ShadeColour(src[i], level);
  }
}

void ShadePixel(int sourceX, int sourceY, int level, PixelArea source, int targetX, int targetY,
                PixelArea target) {
  ShadeRect(sourceX, sourceY, 1, 1, level, source, targetX, targetY, target);
}

void ShadeUnderMask(int width, int height, uint16_t stepFraction, int16_t stepInteger, int level,
                    const Picture8* mask, PixelArea target) {
  ScaledWalk walk;
  if (!PlanScaledWalk(width, height, stepFraction, stepInteger, 0, 0, mask, target, 0, 0, walk))
    return;
  RunScaledWalk(walk, mask, target, [level](uint16_t& dst, uint8_t b) {
    if (b) dst = ShadeColour(dst, level);
  });
}

void ShadeByMask(const Picture8* mask, int level, int x, int y, PixelArea target) {
  if (!mask) return;
  Span s;
  if (!ClipPair(0, 0, mask->width, mask->height, AreaOf8(mask), x, y, target, s)) return;
  for (int row = 0; row < s.h; ++row) {
    const uint8_t* src = mask->Pixels() + static_cast<size_t>(row) * mask->width;
    uint16_t* dst = Row(target, s.tx, s.ty + row);
    for (int i = 0; i < s.w; ++i)
      if (src[i]) dst[i] = ShadeColour(dst[i], level);
  }
}

void BlendPicture16(int level, const Picture16* picture, PixelArea target) {
  if (!picture) return;
  PixelArea src{const_cast<uint16_t*>(picture->Pixels()), picture->width, picture->height};
  Span s;
  if (!ClipPair(0, 0, picture->width, picture->height, src, 0, 0, target, s)) return;
  for (int row = 0; row < s.h; ++row) {
    const uint16_t* from = Row(src, 0, row);
    uint16_t* dst = Row(target, 0, row);
    for (int i = 0; i < s.w; ++i)
      if (from[i]) dst[i] = BlendColour(from[i], dst[i], level);
  }
}

void BlendPicture8(int level, const Picture8* picture, PixelArea target) {
  if (!picture) return;
  Span s;
  if (!ClipPair(0, 0, picture->width, picture->height, AreaOf8(picture), 0, 0, target, s)) return;
  for (int row = 0; row < s.h; ++row) {
    const uint8_t* from = picture->Pixels() + static_cast<size_t>(row) * picture->width;
    uint16_t* dst = Row(target, 0, row);
    for (int i = 0; i < s.w; ++i) {
      uint16_t c = picture->Colour(from[i]);
      if (c) dst[i] = BlendColour(c, dst[i], level);
    }
  }
}

void BlendColourByMask(uint16_t colour, const Picture8* mask, PixelArea target) {
  if (!mask) return;
  Span s;
  if (!ClipPair(0, 0, mask->width, mask->height, AreaOf8(mask), 0, 0, target, s)) return;
  for (int row = 0; row < s.h; ++row) {
    const uint8_t* from = mask->Pixels() + static_cast<size_t>(row) * mask->width;
    uint16_t* dst = Row(target, 0, row);
    for (int i = 0; i < s.w; ++i) {
      int level = mask->Colour(from[i]) & 31;
      if (level) dst[i] = BlendColour(colour, dst[i], level);
    }
  }
}

void BlendColourRect(uint16_t colour, int level, int width, int height, PixelArea target) {
  int x = 0, y = 0;
  if (!ClipOne(x, y, width, height, target)) return;
  for (int row = 0; row < height; ++row) {
    uint16_t* dst = Row(target, 0, row);
    for (int i = 0; i < width; ++i)
      if (dst[i]) dst[i] = BlendColour(colour, dst[i], level);
  }
}

// --- Averaging -------------------------------------------------------------------------------

namespace {

// The source range [first, end) that target index i covers at the given step.
void Block(int i, uint32_t step, int limit, int& first, int& end) {
  first = static_cast<int>((uint64_t(i) * step) >> 16);
  end = static_cast<int>((uint64_t(i + 1) * step) >> 16);
  if (end <= first) end = first + 1;
  first = std::min(first, limit);
  end = std::min(end, limit);
}

// The average colour of n opaque pixels from their channels' sums; 0 for none. Blocks of one,
// two and four pixels are the common ones: shifts divide them exactly.
inline uint16_t Average(uint32_t red, uint32_t green, uint32_t blue, uint32_t n) {
  if (n == 1) return static_cast<uint16_t>(red << 11 | green << 5 | blue);
  if (n == 2 || n == 4) {
    int shift = n == 2 ? 1 : 2;
    return static_cast<uint16_t>((red >> shift) << 11 | (green >> shift) << 5 | blue >> shift);
  }
  if (n) return static_cast<uint16_t>((red / n) << 11 | (green / n) << 5 | blue / n);
  return 0;
}

template <class ColourAt>
void AverageScale(int width, int height, uint16_t stepFraction, int16_t stepInteger, int srcW,
                  int srcH, ColourAt colourAt, PixelArea target) {
  int x = 0, y = 0;
  if (!ClipOne(x, y, width, height, target)) return;
  bool mirrored = stepInteger < 0;
  uint32_t step =
      static_cast<uint32_t>(mirrored ? -stepInteger : stepInteger) * 65536u + stepFraction;
  // The columns' blocks are the same on every row.
  std::vector<int> columns(2 * static_cast<size_t>(width));
  for (int i = 0; i < width; ++i) Block(i, step, srcW, columns[2 * i], columns[2 * i + 1]);
  for (int row = 0; row < height; ++row) {
    int r0, r1;
    Block(row, step, srcH, r0, r1);
    uint16_t* dst = Row(target, 0, row);
    for (int i = 0; i < width; ++i) {
      int c0 = columns[2 * i], c1 = columns[2 * i + 1];
      uint32_t red = 0, green = 0, blue = 0, n = 0;
      for (int sy = r0; sy < r1; ++sy)
        for (int sx = c0; sx < c1; ++sx) {
          uint16_t c = colourAt(sx, sy);
          if (!c) continue;
          red += c >> 11;
          green += (c >> 5) & 63;
          blue += c & 31;
          ++n;
        }
      dst[mirrored ? width - 1 - i : i] = Average(red, green, blue, n);
    }
  }
}

}  // namespace

void AverageScale16(int width, int height, uint16_t stepFraction, int16_t stepInteger,
                    const Picture16* picture, PixelArea target) {
  if (!picture) return;
  const uint16_t* px = picture->Pixels();
  int w = picture->width;
  AverageScale(
      width, height, stepFraction, stepInteger, picture->width, picture->height,
      [px, w](int x, int y) { return px[y * w + x]; }, target);
}

namespace {

// A colour of an 8-bit picture's table as four 16-bit lanes: blue, green, red and a count of 1,
// or 0 for a transparent colour. Adding lanes sums a block's channels and counts its opaque
// pixels at once; a lane overflows only past 1,040 pixels (green: 63 x 1,040 < 65,536).
constexpr int kMostLanePixels = 1040;
uint64_t ColourLanes(uint16_t c) {
  if (!c) return 0;
  uint64_t blue = c & 31u, green = (c >> 5) & 63u, red = c >> 11u;
  return blue | green << 16 | red << 32 | uint64_t{1} << 48;
}

// Division of a lane's sum (below 65,536) by a count n, as (sum x m) >> 32 with m = 2^32 / n
// rounded up past the quotient: exact for every such sum (the error stays below 1 / n). A
// count of 0 gives 0, the transparent colour.
const uint64_t* LaneReciprocals() {
  static const std::vector<uint64_t> table = [] {
    std::vector<uint64_t> t(kMostLanePixels + 1, 0);
    for (uint64_t n = 1; n <= kMostLanePixels; ++n) t[n] = (uint64_t{1} << 32) / n + 1;
    return t;
  }();
  return table.data();
}

}  // namespace

std::unique_ptr<uint16_t[]> OpaqueSpans8(const Picture8* picture) {
  if (!picture) return nullptr;
  int w = picture->width, h = picture->height;
  auto spans = std::make_unique<uint16_t[]>(2 * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = picture->Pixels() + static_cast<ptrdiff_t>(y) * w;
    int left = 0, right = w;
    while (left < right && !picture->Colour(row[left])) ++left;
    while (right > left && !picture->Colour(row[right - 1])) --right;
    spans[2 * static_cast<size_t>(y)] = static_cast<uint16_t>(left);
    spans[2 * static_cast<size_t>(y) + 1] = static_cast<uint16_t>(right);
  }
  return spans;
}

void AverageScale8(int width, int height, uint16_t stepFraction, int16_t stepInteger,
                   const Picture8* picture, PixelArea target, const uint16_t* rowSpans) {
  if (!picture) return;
  const uint8_t* px = picture->Pixels();
  int w = picture->width;
  uint32_t step =
      static_cast<uint32_t>(stepInteger < 0 ? -stepInteger : stepInteger) * 65536u + stepFraction;
  uint64_t largestBlock = (step >> 16) + 1;
  if (largestBlock * largestBlock > kMostLanePixels) {
    AverageScale(
        width, height, stepFraction, stepInteger, picture->width, picture->height,
        [picture, px, w](int x, int y) { return picture->Colour(px[y * w + x]); }, target);
    return;
  }
  // The same averages as AverageScale, with the table's colours looked up as lanes. Per target
  // row, the row block's lanes are summed column by column into running totals, so a block's sum
  // is the difference of two totals: exact in 64 bits even where the totals' lanes carry into
  // each other, for the block's own lanes do not.
  uint64_t lanes[256];
  for (int i = 0; i < 256; ++i) lanes[i] = ColourLanes(picture->Colour(static_cast<uint8_t>(i)));
  const uint64_t* reciprocals = LaneReciprocals();
  int x = 0, y = 0;
  if (!ClipOne(x, y, width, height, target)) return;
  bool mirrored = stepInteger < 0;
  std::vector<int> columns(2 * static_cast<size_t>(width));
  for (int i = 0; i < width; ++i)
    Block(i, step, picture->width, columns[2 * i], columns[2 * i + 1]);
  int used = columns[2 * static_cast<size_t>(width) - 1];  // the last column any block reaches
  bool adjoining = true;
  for (int i = 0; i + 1 < width; ++i)
    adjoining = adjoining && columns[2 * i + 1] == columns[2 * i + 2];
  std::vector<uint64_t> totals(static_cast<size_t>(used) + 1);
  for (int row = 0; row < height; ++row) {
    int r0, r1;
    Block(row, step, picture->height, r0, r1);
    const uint8_t* a = px + static_cast<ptrdiff_t>(r0) * w;
    const uint8_t* b = a + w;
    uint16_t* dst = Row(target, 0, row);
    std::memset(dst, 0, sizeof *dst * static_cast<size_t>(width));
    // Only the span between the row block's first and last opaque pixel is summed: outside it
    // every block is transparent.
    int rows = r1 - r0;
    auto opaque = [&](int sx) {
      const uint8_t* from = a + sx;
      for (int k = 0; k < rows; ++k, from += w)
        if (lanes[*from]) return true;
      return false;
    };
    // Eight pixels at a time while they are all byte 0, when byte 0 is transparent.
    auto clear8 = [&](int sx) {
      const uint8_t* from = a + sx;
      for (int k = 0; k < rows; ++k, from += w) {
        uint64_t eight;
        std::memcpy(&eight, from, sizeof eight);
        if (eight) return false;
      }
      return true;
    };
    int left = 0, right = used;
    if (rowSpans) {
      left = used;
      right = 0;
      for (int sy = r0; sy < r1; ++sy) {
        int l = rowSpans[2 * sy], r = rowSpans[2 * sy + 1];
        if (l < r) left = std::min(left, l), right = std::max(right, r);
      }
      right = std::min(right, used);
      if (left >= right) continue;
    } else if (!lanes[0]) {
      while (left + 8 <= right && clear8(left)) left += 8;
      while (right - 8 >= left && clear8(right - 8)) right -= 8;
    }
    while (left < right && !opaque(left)) ++left;
    while (right > left && !opaque(right - 1)) --right;
    if (left == right) continue;
    uint64_t total = 0;
    uint64_t* out = totals.data() + 1;
    totals[static_cast<size_t>(left)] = 0;
    // Row blocks of one and two source rows are the common ones.
    if (r1 - r0 == 1) {
      for (int sx = left; sx < right; ++sx) out[sx] = total += lanes[a[sx]];
    } else if (r1 - r0 == 2) {
      for (int sx = left; sx < right; ++sx) out[sx] = total += lanes[a[sx]] + lanes[b[sx]];
    } else {
      for (int sx = left; sx < right; ++sx) {
        const uint8_t* from = a + sx;
        for (int sy = r0; sy < r1; ++sy, from += w) total += lanes[*from];
        out[sx] = total;
      }
    }
    // The blocks that reach into the span, and the totals at their edges within it.
    const int* c = columns.data();
    // The blocks run left to right, so each bound is the first block failing a test.
    auto firstFailing = [width](auto holds) {
      int lo = 0, hi = width;
      while (lo < hi) {
        int mid = lo + (hi - lo) / 2;
        if (holds(mid))
          lo = mid + 1;
        else
          hi = mid;
      }
      return lo;
    };
    int first = firstFailing([&](int i) { return c[2 * i + 1] <= left; });
    int end = firstFailing([&](int i) { return c[2 * i] < right; });
    if (first >= end) continue;
    // Totals past the span's edges, as far as the outer blocks reach: nothing before it, all
    // of it after it.
    for (int sx = c[2 * first]; sx < left; ++sx) totals[static_cast<size_t>(sx)] = 0;
    for (int sx = right + 1; sx <= c[2 * (end - 1) + 1]; ++sx)
      totals[static_cast<size_t>(sx)] = total;
    ptrdiff_t next = mirrored ? -1 : 1;
    dst += mirrored ? width - 1 - first : first;
    uint64_t before = totals[static_cast<size_t>(c[2 * first])];
    for (int i = first; i < end; ++i, dst += next) {
      // Where the blocks lie side by side, one block's end is the next one's start.
      if (!adjoining) before = totals[static_cast<size_t>(c[2 * i])];
      uint64_t after = totals[static_cast<size_t>(c[2 * i + 1])];
      uint64_t sum = after - before;
      before = after;
      auto n = static_cast<uint32_t>(sum >> 48);
      uint64_t blue, green, red;
      if ((n & (n - 1)) == 0) {
        // A count of 0, 1, 2 or 4 (the common ones): every lane shifted at once, the bits that
        // cross into the lane below masked off.
        uint64_t v = sum >> std::countr_zero(n);
        blue = v & 31, green = (v >> 16) & 63, red = (v >> 32) & 31;
      } else {
        uint64_t m = reciprocals[n];
        blue = ((sum & 0xFFFF) * m) >> 32, green = (((sum >> 16) & 0xFFFF) * m) >> 32,
        red = (((sum >> 32) & 0xFFFF) * m) >> 32;
      }
      *dst = static_cast<uint16_t>(red << 11 | green << 5 | blue);
    }
  }
}

// --- Fading, smoothing, conversions ----------------------------------------------------------

void FadeStep(const Picture16* goal, Picture16* picture) {
  if (!goal || !picture || goal->width != picture->width || goal->height != picture->height) return;
  const uint16_t* g = goal->Pixels();
  uint16_t* p = picture->Pixels();
  size_t count = size_t{picture->width} * picture->height;
  for (size_t i = 0; i < count; ++i) {
    if (p[i] == g[i]) continue;
    int r = p[i] >> 11, gr = (p[i] >> 5) & 63, b = p[i] & 31;
    int tr = g[i] >> 11, tg = (g[i] >> 5) & 63, tb = g[i] & 31;
    r += (tr > r) - (tr < r);
    int dg = tg - gr;
    gr += dg > 1 ? 2 : dg < -1 ? -2 : dg;
    b += (tb > b) - (tb < b);
    p[i] = static_cast<uint16_t>(r << 11 | gr << 5 | b);
  }
}

namespace {

// A 5-6-5 pixel spread out so that each channel has room to grow: blue in bits 0-4, red in
// 11-15, green in 21-26. Sums of four spread pixels keep their channels apart.
constexpr uint32_t kSpreadMask = 0x07E0F81F;
inline uint32_t Spread(uint16_t c) {
  return (c | uint32_t{c} << 16) & kSpreadMask;
}
inline uint16_t Gather(uint32_t v) {
  return static_cast<uint16_t>((v & 0xF81F) | ((v >> 16) & 0x07E0));
}

// p := ((sum of the four diagonal neighbours) / 4 + p) / 2, per channel, truncating.
inline __attribute__((always_inline)) void Soften(uint16_t* p, ptrdiff_t w) {
  uint32_t sum = Spread(p[-w - 1]) + Spread(p[-w + 1]) + Spread(p[w - 1]) + Spread(p[w + 1]);
  uint32_t v = (((sum >> 2) & kSpreadMask) + Spread(*p)) >> 1;
  *p = Gather(v & kSpreadMask);
}

inline __attribute__((always_inline)) void SoftenAt(PixelArea& t, int x, int y) {
  if (x < 1 || y < 1 || x >= t.rowWidth - 1 || y >= t.rows - 1) return;
  Soften(Row(t, x, y), t.rowWidth);
}

// Eight pixels of a row at once: which are opaque with a transparent neighbour.
bool AnyEdge(const uint16_t* s, int width) {
  Lanes c, l, r, u, d;
  std::memcpy(&c, s, sizeof c);
  std::memcpy(&l, s - 1, sizeof l);
  std::memcpy(&r, s + 1, sizeof r);
  std::memcpy(&u, s - width, sizeof u);
  std::memcpy(&d, s + width, sizeof d);
  Lanes edge = (c != 0) & ((l == 0) | (r == 0) | (u == 0) | (d == 0));
  uint64_t halves[2];
  std::memcpy(halves, &edge, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// Which of a pixel's four neighbours are transparent (the bits of SpriteEdge::open).
inline uint8_t OpenSides(const uint16_t* s, int width) {
  return static_cast<uint8_t>((s[-1] == 0) | (s[1] == 0) << 1 | (s[-width] == 0) << 2 |
                              (s[width] == 0) << 3);
}

void SmoothPixel(PixelArea& target, int px, int py, uint8_t open) {
  bool left = open & 1, right = open & 2, up = open & 4, down = open & 8;
  if (left || right) {
    SoftenAt(target, px, py);
    if (left) SoftenAt(target, px - 1, py);
    if (right) SoftenAt(target, px + 1, py);
  }
  if (up || down) {
    SoftenAt(target, px, py);
    if (up) SoftenAt(target, px, py - 1);
    if (down) SoftenAt(target, px, py + 1);
  }
}

// Calls edge(x, y, open) for every opaque pixel with a transparent neighbour, rows 2 to
// height - 3 and columns 2 to width - 3, in row order.
template <class Edge>
void ForEachEdge(int width, int height, const uint16_t* sprite, Edge edge) {
  for (int y = 2; y <= height - 3; ++y) {
    const uint16_t* row = sprite + y * width;
    int x = 2;
    // Whole groups without an edge are passed over; pixels are still visited in order.
    for (; x + 8 <= width - 2; x += 8) {
      if (!AnyEdge(row + x, width)) continue;
      for (int k = x; k < x + 8; ++k)
        if (row[k])
          if (uint8_t open = OpenSides(row + k, width)) edge(k, y, open);
    }
    for (; x <= width - 3; ++x)
      if (row[x])
        if (uint8_t open = OpenSides(row + x, width)) edge(x, y, open);
  }
}

}  // namespace

void SmoothEdges(int width, int height, const uint16_t* sprite, int targetX, int targetY,
                 PixelArea target) {
  if (!sprite || !target.pixels || width <= 4 || height <= 4) return;
  ForEachEdge(width, height, sprite, [&](int x, int y, uint8_t open) {
    SmoothPixel(target, targetX + x, targetY + y, open);
  });
}

void FindEdges(int width, int height, const uint16_t* sprite, std::vector<SpriteEdge>& edges) {
  edges.clear();
  if (!sprite || width <= 4 || height <= 4) return;
  ForEachEdge(width, height, sprite, [&](int x, int y, uint8_t open) {
    edges.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), open});
  });
}

EdgeReach ReachOf(const std::vector<SpriteEdge>& edges) {
  EdgeReach reach;
  for (const SpriteEdge& e : edges) {
    reach.right = std::max(reach.right, int{e.x});
    reach.bottom = std::max(reach.bottom, int{e.y});
  }
  return reach;
}

void SmoothEdgeList(const std::vector<SpriteEdge>& edges, int targetX, int targetY,
                    PixelArea target) {
  SmoothEdgeList(edges, ReachOf(edges), targetX, targetY, target);
}

void SmoothEdgeList(const std::vector<SpriteEdge>& edges, EdgeReach reach, int targetX, int targetY,
                    PixelArea target) {
  if (!target.pixels || edges.empty()) return;
  // Edges lie two pixels in from the sprite's border, so what they soften (one pixel around
  // them, reading one more) stays within it; a sprite well inside the target needs no check.
  int right = reach.right, bottom = reach.bottom;
  if (targetX < 0 || targetY < 0 || targetX + right + 2 >= target.rowWidth ||
      targetY + bottom + 2 >= target.rows) {
    for (const SpriteEdge& e : edges) SmoothPixel(target, targetX + e.x, targetY + e.y, e.open);
    return;
  }
  ptrdiff_t w = target.rowWidth;
  for (const SpriteEdge& e : edges) {
    uint16_t* p = Row(target, targetX + e.x, targetY + e.y);
    if (e.open & 3) {
      Soften(p, w);
      if (e.open & 1) Soften(p - 1, w);
      if (e.open & 2) Soften(p + 1, w);
    }
    if (e.open & 12) {
      Soften(p, w);
      if (e.open & 4) Soften(p - w, w);
      if (e.open & 8) Soften(p + w, w);
    }
  }
}

void ConvertRowRgb24(const uint8_t* source, uint16_t* target, int count) {
  for (int i = 0; i < count; ++i, source += 3) {
    uint8_t r = source[0], g = source[1], b = source[2];
    target[i] = display.use555 ? static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | b >> 3)
                               : static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
  }
}

void ConvertRow565To555(const uint16_t* source, uint16_t* target, int count) {
  for (int i = 0; i < count; ++i) target[i] = To565to555(source[i]);
}

int ClampCoordinate(int value) {
  return value <= 0 ? 0 : (value & 0x7FFF);
}
