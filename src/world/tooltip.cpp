// The tooltip panel: composed from what lies below it, the text blended in at a level.
#include "world/tooltip.h"

#include <algorithm>

#include "draw/blitters.h"
#include "draw/font.h"
#include "draw/sprites.h"
#include "draw/text.h"

TooltipPanel tooltip;

namespace {

constexpr uint16_t kOutline = 1, kFill = 0xFFFF;
constexpr int kShadeOutline = 10, kShadeFill = 6;

// What lies below the panel, with the text blended in at the current level, shown at its place.
void DrawPanel() {
  Picture16* panel = tooltip.panel.get();
  PixelArea area = AreaOf(panel);
  ComposeBelow(tooltip.x, tooltip.y, panel->width, panel->height, kTooltipDepth - 1, 0, 0, area,
               tooltip.sprite);
  BlendPicture16(std::clamp(tooltip.level, 0, kTooltipLevels), tooltip.text.get(), area);
  ShowSprite(tooltip.sprite, tooltip.x, tooltip.y, panel, kKeepStep);
}

void ClosePanel() {
  if (tooltip.sprite >= 0) RemoveSprite(tooltip.sprite);
  tooltip.sprite = -1;
  tooltip.text.reset();
  tooltip.panel.reset();
  tooltip.state = kTooltipNone;
  tooltip.slot = -1;
}

}  // namespace

int TooltipWidth(const char* text) {
  int width = (StringWidth(kSmallFont, text) + 1) & ~1;
  // A longer text is cut at the screen's edge, so the panel never starts left of the screen.
  return std::clamp(width, 2, kTooltipMostWidth);
}

void ShowTooltipPanel(int y, const char* text, int scrollX) {
  ClosePanel();
  int width = TooltipWidth(text);
  tooltip.text = NewPicture16(static_cast<uint16_t>(width), kTooltipRows);
  tooltip.panel = NewPicture16(static_cast<uint16_t>(width), kTooltipRows);
  tooltip.sprite = CreateSprite(tooltip.panel.get(), kTooltipDepth, 16.0f, 0, 0, 1016, 480, 0);
  if (tooltip.sprite < 0) {
    ClosePanel();  // the sprite list is full: no panel this time
    return;
  }
  tooltip.y = y;
  tooltip.screenX = (kTooltipMostWidth - width) / 2;
  tooltip.x = tooltip.screenX + scrollX;
  PixelArea panel = AreaOf(tooltip.panel.get()), textArea = AreaOf(tooltip.text.get());
  ComposeBelow(tooltip.x, y, width, kTooltipRows, kTooltipDepth - 1, 0, 0, panel, tooltip.sprite);
  ShadeCopyString(1, 1, kShadeOutline, kShadeFill, kSmallFont, text, panel, textArea);
  DrawString(0, 0, kOutline, kFill, kSmallFont, text, textArea);
  tooltip.level = 1;
  tooltip.state = kTooltipFadingIn;
}

void TooltipFadeInStep() {
  if (tooltip.state != kTooltipFadingIn) return;
  tooltip.level += 2;
  if (tooltip.level > kTooltipLevels) {
    tooltip.state = kTooltipShown;
    return;
  }
  DrawPanel();
}

void TooltipFadeOutStep() {
  if (tooltip.state == kTooltipNone) return;
  tooltip.level = std::min(tooltip.level, kTooltipLevels + 1) - 1;
  if (tooltip.level <= 0) {
    ClosePanel();
    return;
  }
  DrawPanel();
}

void FadeTooltipOut(void (*wait)()) {
  while (tooltip.state != kTooltipNone) {
    TooltipFadeOutStep();
    if (wait) wait();
  }
}
