// The credits strip: lines of "TEKST.COD" drawn below the visible rows and moved up two rows a
// step, faded at the top and bottom edges.
#include "frontend/credits.h"

#include <cstring>
#include <string>

#include "draw/blitters.h"
#include "draw/font.h"
#include "draw/text.h"

namespace {

constexpr int kNewLineRow = 160, kFirstLines = 8;
constexpr int kLargeSteps = 13, kSmallSteps = 9;
constexpr int kTopFade[] = {12, 10, 8, 6, 4, 2};
constexpr int kBottomFade[] = {4, 8, 12, 16, 20};

PixelArea StripArea(CreditsScroller& s) {
  return {s.strip->Pixels(), kStripWidth, kStripRows};
}

PixelArea LineArea(CreditsScroller& s) {
  return {s.lineBuffer.get(), kStripWidth, kLineBufferRows};
}

uint16_t* Row(CreditsScroller& s, int row) {
  return s.strip->Pixels() + static_cast<ptrdiff_t>(row) * kStripWidth;
}

// Draws a line centred at `row`; one wider than the strip is cut at its edges.
void DrawCreditLine(CreditsScroller& s, const CreditLine& line, int row) {
  if (line.length == 0) return;
  std::string text(reinterpret_cast<const char*>(line.text), line.length);
  int x = (kStripWidth - StringWidth(line.font, text.c_str())) / 2;
  DrawString(x, row, kCreditsOutline, line.colour, line.font, text.c_str(), StripArea(s));
}

bool Separator(uint8_t b) {
  return b <= 13;
}

}  // namespace

bool NextCreditLine(CreditsScroller& s, CreditLine& line) {
  // A text without a single line would have the reader search for ever: it shows nothing.
  if (!s.hasLines) return false;
  const std::vector<uint8_t>& t = s.text;
  for (int pass = 0; pass < 2; ++pass) {
    while (s.position < t.size() && Separator(t[s.position])) ++s.position;
    if (s.position < t.size()) break;
    s.position = 0;
  }
  size_t start = s.position;
  while (s.position < t.size() && !Separator(t[s.position])) ++s.position;
  size_t length = s.position - start;
  line = CreditLine{};
  line.font = t[start] == '=' ? kLargeFont : kSmallFont;
  line.height = line.font == kLargeFont ? kLargeSteps : kSmallSteps;
  if (length >= 2) {
    line.colour = t[start + 1] == '1' ? kCreditsYellow : kCreditsWhite;
    line.pause = t[start + 1] == '!';
  }
  if (length > 2) {
    line.text = t.data() + start + 2;
    line.length = length - 2;
  }
  return true;
}

void PrepareCredits(CreditsScroller& s, std::vector<uint8_t> text) {
  s.strip = NewPicture16(kStripWidth, kStripRows);
  s.strip->height = kStripHeight;  // the rows below are the margin new lines are drawn into
  s.lineBuffer = std::make_unique<uint16_t[]>(static_cast<size_t>(kStripWidth) * kLineBufferRows);
  s.text = std::move(text);
  s.position = 0;
  s.hasLines = false;
  for (uint8_t b : s.text) s.hasLines = s.hasLines || !Separator(b);
  s.pause = kCreditsPause;
  s.calls = 0;
  s.stepCount = 0;
  s.lineHeight = 0;
  s.pending = 0;
  CreditLine line;
  for (int i = 0, row = 0; i < kFirstLines && NextCreditLine(s, line); ++i) {
    DrawCreditLine(s, line, row);
    row += 2 * line.height;
    s.lineHeight = line.height;
    if (line.pause) s.pause = kCreditsPause;
  }
  s.stepCount = s.lineHeight;  // the next step draws the ninth line at row 160
}

bool CreditsStep(CreditsScroller& s, bool toolkitDrawing) {
  if (!s.strip) return false;
  if (s.pause > 0 && s.scrolling) {
    s.pause -= 1;
    return false;
  }
  s.calls += 1;
  if (s.calls % 5 != 0 || toolkitDrawing) return false;
  PixelArea strip = StripArea(s), lines = LineArea(s);
  std::memmove(Row(s, 0), Row(s, 2), sizeof(uint16_t) * kStripWidth * 188);
  for (int i = 0; i < 6; ++i) ShadeRectKeyed(0, i, kStripWidth, 1, kTopFade[i], strip, 0, i, strip);
  CopyRect(0, 158, kStripWidth, 2, strip, 0, 6, lines);
  CopyRect(0, 0, kStripWidth, 6, lines, 0, 153, strip);
  std::memmove(s.lineBuffer.get(), s.lineBuffer.get() + 2 * kStripWidth,
               sizeof(uint16_t) * kStripWidth * 6);
  for (int i = 0; i < 5; ++i)
    ShadeRectKeyed(0, 155 + i, kStripWidth, 1, kBottomFade[i], strip, 0, 155 + i, strip);
  if (s.stepCount >= s.lineHeight) {
    CreditLine line;
    if (NextCreditLine(s, line)) {
      DrawCreditLine(s, line, kNewLineRow);
      s.lineHeight = line.height;
      if (line.pause) s.pause = kCreditsPause;
    }
    s.stepCount = 0;
  }
  s.stepCount += 1;
  return true;
}
