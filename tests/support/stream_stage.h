// A stage for the stream player: a background of one colour and a scene of one streamed anima
// (entry and anima 0, a placeholder at depth 0) with its sprite and work buffer.
#pragma once

#include <cstdint>

#include "formats/picture.h"

struct StreamStage {
  Picture16Ptr background;
};
// The working block is allocated if it was not; the sprites are cleared.
void SetUpStreamStage(StreamStage& stage, int x, int y, uint32_t workUnits, uint16_t colour);
void TearDownStreamStage(StreamStage& stage);
