// The About page's credits: the text strip, its line reader and the scroller's step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "formats/game_files.h"
#include "formats/picture.h"
#include "platform/host/common/shared_word.h"

constexpr int kStripWidth = 400, kStripHeight = 160, kStripRows = 192, kLineBufferRows = 8;
constexpr int kCreditsPause = 300;
constexpr size_t kCreditsCapacity = kCreditsTextBytes;  // the largest "TEKST.COD" read
constexpr uint16_t kCreditsYellow = 0xFFE0, kCreditsWhite = 0xFFFF, kCreditsOutline = 0x0841;

struct CreditLine {
  int font = 1;
  int height = 9;  // in scroller steps (2 rows each)
  uint16_t colour = kCreditsWhite;
  bool pause = false;
  const uint8_t* text = nullptr;  // not terminated
  size_t length = 0;
};

struct CreditsScroller {
  Picture16Ptr strip;                      // 400 x 160 as a picture; its pixels hold 192 rows
  std::unique_ptr<uint16_t[]> lineBuffer;  // 400 x 8
  std::vector<uint8_t> text;               // unscrambled
  size_t position = 0;
  bool hasLines = false;  // some line holds a character
  int pause = kCreditsPause;
  int calls = 0;
  int stepCount = 0;
  int lineHeight = 0;  // of the line drawn last, in steps
  bool scrolling = false;
  int16_t sprite = -1;
  Shared<uint32_t> pending{0};  // steps the timer has asked for and the main thread owes
};

// Clears the strip and the line buffer, takes the unscrambled text and draws its first eight
// lines from row 0 down.
void PrepareCredits(CreditsScroller& s, std::vector<uint8_t> text);
// The next line of the text, from the start again after the last; false when there is none.
bool NextCreditLine(CreditsScroller& s, CreditLine& line);
// One call of the scroller (the fast-countdown gate already passed); true when the strip moved.
bool CreditsStep(CreditsScroller& s, bool toolkitDrawing);
