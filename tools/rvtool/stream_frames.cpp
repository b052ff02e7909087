// One table for all frames, so that it is written once and unchanged pixels stay unchanged.
#include "stream_frames.h"

#include <map>

#include "colour_quantiser.h"

// Counts each non-zero colour over all pictures; std::map keeps them in ascending colour order, so
// the list given to ChoosePalette, which is asked for at most 255 entries, is the same for the
// same input.
std::vector<DeltaStreamFrame> QuantiseStreamFrames(
    const std::vector<std::vector<uint16_t>>& pictures) {
  std::map<uint16_t, uint32_t> counts;
  for (const auto& picture : pictures)
    for (uint16_t colour : picture)
      if (colour != 0) ++counts[colour];
  std::vector<ColourCount> colours;
  for (const auto& [colour, count] : counts) colours.push_back({colour, count});
  std::vector<uint16_t> table = ChoosePalette(colours, 255);
  std::vector<size_t> mapping = MapToPalette(table, colours);
  std::map<uint16_t, uint8_t> indexOf;
  // Table slots are shifted up by one so that index 0 stays for colour 0; with a 255-entry table
  // the indices run 1 to 255 and still fit a byte.
  for (size_t i = 0; i < colours.size(); ++i) indexOf[colours[i].colour] = uint8_t(mapping[i] + 1);
  std::vector<DeltaStreamFrame> frames(pictures.size());
  for (size_t f = 0; f < pictures.size(); ++f) {
    DeltaStreamFrame& frame = frames[f];
    for (size_t i = 0; i < table.size(); ++i) frame.colours[i + 1] = table[i];
    frame.indices.reserve(pictures[f].size());
    for (uint16_t colour : pictures[f]) frame.indices.push_back(colour ? indexOf[colour] : 0);
  }
  return frames;
}
