// Median cut over the weighted distinct colours, then a few rounds of k-means; distances are
// measured in Oklab, where equal steps look about equally large.
#include "colour_quantiser.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "platform/host/common/png_writer.h"

namespace {

using Lab = std::array<float, 3>;

// Converts one 8-bit sRGB channel to linear light with the sRGB transfer curve: a straight segment
// at or below 0.04045 and a 2.4 power above it. For example, 128 gives v ≈ 0.502, then ((0.502 +
// 0.055) / 1.055)^2.4 ≈ 0.216.
float Linear(uint8_t c) {
  float v = c / 255.0f;
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// The inverse of Linear. The clamp comes first because a Lab centre can lie outside the sRGB
// gamut, so a channel can come back below 0 or above 1. The result rounds to the nearest of
// 0..255.
uint8_t Gamma(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  v = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f;
  return static_cast<uint8_t>(std::lround(v * 255));
}

Lab ToLab(uint16_t colour) {
  // Only 256 channel values exist, so the curve is computed once into a table on first use instead
  // of three pow calls per colour.
  static const std::array<float, 256> linear = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = Linear(static_cast<uint8_t>(i));
    return t;
  }();
  // The 5-6-5 colour is first widened to 8 bits per channel, then each channel is looked up in the
  // table.
  host::Rgb888 c = host::Rgb565(colour);
  float r = linear[c.r], g = linear[c.g], b = linear[c.b];
  // Linear RGB goes to l, m, s responses, each through a cube root, and these are mixed into L, a,
  // b: the Oklab transform.
  float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
  float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
  float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
  return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
          1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
          0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Undoes ToLab step by step: Lab back to l, m, s, cubing in place of the cube roots, then to
// linear RGB and through Gamma. OpaqueColour then turns a centre that rounds to 0 into 1.
uint16_t FromLab(const Lab& lab) {
  float l = lab[0] + 0.3963377774f * lab[1] + 0.2158037573f * lab[2];
  float m = lab[0] - 0.1055613458f * lab[1] - 0.0638541728f * lab[2];
  float s = lab[0] - 0.0894841775f * lab[1] - 1.2914855480f * lab[2];
  l = l * l * l;
  m = m * m * m;
  s = s * s * s;
  uint8_t r = Gamma(4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s);
  uint8_t g = Gamma(-1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s);
  uint8_t b = Gamma(-0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s);
  return OpaqueColour(To565(r, g, b));
}

// Squared Euclidean distance. The root is skipped because callers only compare distances, and
// squaring keeps their order.
float Distance(const Lab& a, const Lab& b) {
  float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return d0 * d0 + d1 * d1 + d2 * d2;
}

// One distinct colour: its Lab position, its pixel count as weight, and its 5-6-5 value, which
// breaks ties when sorting.
struct Entry {
  Lab lab;
  double weight;
  uint16_t colour;
};

// A run of entries that will become one palette colour.
struct Box {
  // A half-open range [begin, end) of the shared entry vector. SplitBox reorders only inside a
  // box's own range, so boxes stay disjoint runs.
  size_t begin, end;
  double error;  // weighted squared distance from the box's mean
  int axis;      // the axis along which its entries spread most
};

// Gets each axis's weighted spread in one pass as Σw·x² − (Σw·x)²/Σw, which equals Σw·(x − mean)².
// For weights 1 and 1 at x = 0 and x = 2: 4 − 2·2/2 = 2 = 1 + 1. error is the sum over the three
// axes, and axis is the largest.
Box MakeBox(const std::vector<Entry>& e, size_t begin, size_t end) {
  double weight = 0, sum[3] = {}, squares[3] = {};
  for (size_t i = begin; i < end; ++i) {
    weight += e[i].weight;
    for (int a = 0; a < 3; ++a) {
      sum[a] += e[i].weight * e[i].lab[a];
      squares[a] += e[i].weight * e[i].lab[a] * e[i].lab[a];
    }
  }
  Box box{begin, end, 0, 0};
  // Starting below zero means a box with no spread on any axis still picks axis 0.
  double widest = -1;
  for (int a = 0; a < 3; ++a) {
    double spread = squares[a] - sum[a] * sum[a] / weight;
    box.error += spread;
    if (spread > widest) {
      widest = spread;
      box.axis = a;
    }
  }
  return box;
}

// Splits the box at the weighted median of its widest axis; false when it cannot be split.
bool SplitBox(std::vector<Entry>& e, const Box& box, Box& low, Box& high) {
  // One entry, or entries with no spread, give nothing to split.
  if (box.end - box.begin < 2 || box.error <= 0) return false;
  int axis = box.axis;
  // Sorting by the colour after the coordinate fixes the order of equal coordinates regardless of
  // input order, which keeps the cut deterministic.
  std::sort(e.begin() + box.begin, e.begin() + box.end, [axis](const Entry& a, const Entry& b) {
    return a.lab[axis] != b.lab[axis] ? a.lab[axis] < b.lab[axis] : a.colour < b.colour;
  });
  double total = 0, below = 0;
  for (size_t i = box.begin; i < box.end; ++i) total += e[i].weight;
  // cut starts after the first entry and the loop stops before the last, so both halves get at
  // least one entry. With weights 1, 1, 6 (total 8), below never reaches half, so cut ends at 2:
  // low {1, 1}, high {6}. With weights 3, 1, 1, the loop breaks at once with cut 1.
  size_t cut = box.begin + 1;
  for (size_t i = box.begin; i + 1 < box.end; ++i) {
    below += e[i].weight;
    cut = i + 1;
    if (below * 2 >= total) break;
  }
  low = MakeBox(e, box.begin, cut);
  high = MakeBox(e, cut, box.end);
  return true;
}

// Splits the box with the largest error until there are count boxes, stopping early when that box
// cannot split, so fewer centres can come back. Each centre is then its box's weighted mean.
std::vector<Lab> MedianCut(std::vector<Entry>& entries, size_t count) {
  std::vector<Box> boxes = {MakeBox(entries, 0, entries.size())};
  while (boxes.size() < count) {
    auto worst = std::max_element(boxes.begin(), boxes.end(),
                                  [](const Box& a, const Box& b) { return a.error < b.error; });
    Box low, high;
    if (!SplitBox(entries, *worst, low, high)) break;
    *worst = low;
    // The low half has just replaced the split box in place and the high half is appended, so no
    // other box moves.
    boxes.push_back(high);
  }
  std::vector<Lab> centres;
  for (const Box& box : boxes) {
    Lab mean{};
    double weight = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      weight += entries[i].weight;
      for (int a = 0; a < 3; ++a)
        mean[a] += static_cast<float>(entries[i].weight) * entries[i].lab[a];
    }
    for (float& v : mean) v = static_cast<float>(v / weight);
    centres.push_back(mean);
  }
  return centres;
}

// Linear scan. Only a strictly smaller distance replaces the best, so ties go to the lowest index.
// centres must not be empty.
size_t Nearest(const std::vector<Lab>& centres, const Lab& lab) {
  size_t best = 0;
  float bestDistance = Distance(centres[0], lab);
  for (size_t i = 1; i < centres.size(); ++i) {
    float d = Distance(centres[i], lab);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// Lloyd's rounds: every colour to its nearest centre, every centre to the mean of its colours.
void RefineCentres(const std::vector<Entry>& entries, std::vector<Lab>& centres) {
  // A fixed number of rounds instead of a convergence test bounds the run time.
  constexpr int kRounds = 8;
  for (int round = 0; round < kRounds; ++round) {
    // Per centre: weighted sums of L, a, b in slots 0..2 and the total weight in slot 3.
    std::vector<std::array<double, 4>> sums(centres.size(), {0, 0, 0, 0});
    for (const Entry& e : entries) {
      auto& s = sums[Nearest(centres, e.lab)];
      for (int a = 0; a < 3; ++a) s[a] += e.weight * e.lab[a];
      s[3] += e.weight;
    }
    // A centre that won no colours keeps its old position instead of dividing by zero.
    for (size_t i = 0; i < centres.size(); ++i)
      if (sums[i][3] > 0)
        for (int a = 0; a < 3; ++a) centres[i][a] = static_cast<float>(sums[i][a] / sums[i][3]);
  }
}

}  // namespace

// Rounds 0..255 to the nearest step of 0..31 or 0..63; 127 is half of 255. For r = 128: (128·31 +
// 127) / 255 = 4095 / 255 = 16.
uint16_t To565(uint8_t r, uint8_t g, uint8_t b) {
  auto scale = [](int v, int top) { return (v * top + 127) / 255; };
  return static_cast<uint16_t>(scale(r, 31) << 11 | scale(g, 63) << 5 | scale(b, 31));
}

// Only the exact value 0 changes, to 1, the lowest blue step.
uint16_t OpaqueColour(uint16_t colour565) {
  return colour565 == 0 ? 1 : colour565;
}

// Colours that already fit are returned in order, with 0 made 1. Otherwise median cut seeds up to
// maxColours centres and k-means moves them. Empty input gives an empty palette.
std::vector<uint16_t> ChoosePalette(const std::vector<ColourCount>& colours, size_t maxColours) {
  std::vector<uint16_t> palette;
  if (colours.size() <= maxColours) {
    for (const ColourCount& c : colours) palette.push_back(OpaqueColour(c.colour));
    return palette;
  }
  std::vector<Entry> entries;
  entries.reserve(colours.size());
  // The weight is the pixel count, so frequent colours pull centres harder.
  for (const ColourCount& c : colours)
    entries.push_back({ToLab(c.colour), static_cast<double>(c.count), c.colour});
  std::vector<Lab> centres = MedianCut(entries, maxColours);
  RefineCentres(entries, centres);
  for (const Lab& centre : centres) palette.push_back(FromLab(centre));
  return palette;
}

// Each colour gets the index of the palette entry nearest to it in Oklab. The palette must not be
// empty.
std::vector<size_t> MapToPalette(const std::vector<uint16_t>& palette,
                                 const std::vector<ColourCount>& colours) {
  std::vector<Lab> centres;
  centres.reserve(palette.size());
  for (uint16_t p : palette) centres.push_back(ToLab(p));
  std::vector<size_t> indices;
  indices.reserve(colours.size());
  for (const ColourCount& c : colours) indices.push_back(Nearest(centres, ToLab(c.colour)));
  return indices;
}

IndexedPictures QuantisePictures(const std::vector<std::vector<uint16_t>>& pictures,
                                 size_t maxColours) {
  // The map counts each distinct 5-6-5 value over all pictures and iterates in ascending colour
  // order, so colours comes out sorted whatever the pixel order.
  std::map<uint16_t, uint32_t> counts;
  for (const auto& picture : pictures)
    for (uint16_t colour : picture) ++counts[colour];
  std::vector<ColourCount> colours;
  for (auto [colour, count] : counts) colours.push_back({colour, count});
  IndexedPictures out;
  out.palette = ChoosePalette(colours, maxColours);
  std::vector<size_t> index = MapToPalette(out.palette, colours);
  std::map<uint16_t, uint8_t> toIndex;
  // Indices are narrowed to uint8_t, so they survive intact only while the palette has at most 256
  // entries.
  for (size_t i = 0; i < colours.size(); ++i) toIndex[colours[i].colour] = uint8_t(index[i]);
  for (const auto& picture : pictures) {
    std::vector<uint8_t> indices(picture.size());
    // Every pixel colour was counted above, so this lookup finds an existing entry.
    for (size_t i = 0; i < picture.size(); ++i) indices[i] = toIndex[picture[i]];
    out.pictures.push_back(std::move(indices));
  }
  return out;
}
