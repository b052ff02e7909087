// Pictures of 5-6-5 colours (0 transparent) as the frames of a delta-frame stream: one colour
// table of at most 255 colours shared by all frames, index 0 kept for the transparent colour 0.
#pragma once

#include <cstdint>
#include <vector>

#include "formats/delta_stream.h"

std::vector<DeltaStreamFrame> QuantiseStreamFrames(
    const std::vector<std::vector<uint16_t>>& pictures);
