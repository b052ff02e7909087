// The cursor-mode selector and the tool screen: the selector's place and buttons, the text
// selector's place and items, the tool screen's cells, scrolling and its one-row slide.
#include <gtest/gtest.h>

#include <string>

#include "session/selector.h"
#include "session/tool_screen.h"

namespace {

TEST(Selector, RoundSelectorStaysInTheView) {
  struct Case {
    int mouseX, mouseY, scrollX, x, y;
  };
  // 140 x 140: x within scrollX + 10 .. scrollX + 490, y within 15 .. 330.
  for (Case c :
       {Case{300, 240, 0, 198, 143}, Case{20, 240, 0, 10, 143}, Case{639, 240, 0, 490, 143},
        Case{1015, 240, 376, 866, 143}, Case{400, 240, 376, 386, 143}, Case{300, 2, 0, 198, 15},
        Case{300, 479, 0, 198, 330}}) {
    SelectorPlace p = RoundSelectorPlace(c.mouseX, c.mouseY, c.scrollX, 140, 140);
    EXPECT_EQ(p.x, c.x) << c.mouseX << "," << c.scrollX;
    EXPECT_EQ(p.y, c.y) << c.mouseY;
  }
  // Near the right edge it ends 10 pixels before it.
  SelectorPlace p = RoundSelectorPlace(1010, 240, 376, 140, 140);
  EXPECT_EQ(p.x + 140, 376 + 640 - 10);
}

TEST(Selector, ButtonsAndTheirOverlaps) {
  struct Case {
    int x, y;
    bool gun;
    int button;
  };
  for (Case c : {Case{54, 70, false, 0},    // the pointer's top-left corner is inside
                 Case{75, 107, false, 0},   // its last pixel
                 Case{76, 90, false, -1},   // its right edge is not
                 Case{60, 108, false, -1},  // nor its bottom edge
                 Case{100, 120, false, 1}, Case{121, 90, false, 3}, Case{152, 121, false, 3},
                 Case{80, 60, false, 2}, Case{74, 75, false, 2},  // pointer and take: the take
                 Case{72, 85, false, 0},  // pointer and gun without the gun: the pointer
                 Case{72, 85, true, 4},   // with it the gun
                 Case{90, 81, true, 4},   // take and gun: the gun
                 Case{90, 81, false, 2}, Case{106, 102, true, 4}, Case{0, 0, true, -1}}) {
    EXPECT_EQ(SelectorButtonAt(c.x, c.y, c.gun), c.button) << c.x << "," << c.y << "," << c.gun;
  }
}

TEST(Selector, TextSelectorPlaceAndItems) {
  struct Case {
    char language;
    bool gun;
    int mouseX, mouseY, scrollX, x, y, width, height;
  };
  for (Case c : {Case{'E', false, 300, 200, 0, 221, 137, 145, 158},
                 Case{'P', true, 300, 200, 0, 221, 137, 145, 185},
                 Case{'D', false, 300, 200, 0, 173, 137, 240, 158},
                 Case{'D', true, 700, 200, 376, 197, 137, 240, 185},
                 Case{'E', false, 5, 5, 0, 10, 15, 145, 158},
                 Case{'D', true, 1015, 479, 376, 390, 285, 240, 185},
                 Case{'E', false, 1015, 479, 376, 485, 312, 145, 158}}) {
    SelectorPlace p = TextSelectorPlace(c.mouseX, c.mouseY, c.scrollX, c.language, c.gun);
    EXPECT_EQ(p.x, c.x) << c.language << c.mouseX;
    EXPECT_EQ(p.y, c.y) << c.language << c.mouseY;
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
  }
  const std::string names[5] = {"Pointer", "Take", "Hit", "Examine", "Colt"};
  EXPECT_EQ(TextSelectorItems(names, false), "Pointer|Take|Hit|Examine");
  EXPECT_EQ(TextSelectorItems(names, true), "Pointer|Take|Hit|Examine|Colt");
  int modes[] = {0, 4, 2, 1, 3};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(TextSelectorMode(i), modes[i]);
  EXPECT_EQ(TextSelectorMode(-1), -1);
  EXPECT_EQ(TextSelectorMode(5), -1);
}

TEST(ToolScreen, CellsAtTheGridsBorders) {
  struct Case {
    int x, y;
    bool inside;
    int column, row;
  };
  for (Case c :
       {Case{86, 300, false, 0, 0}, Case{87, 300, true, 0, 2}, Case{229, 300, true, 2, 2},
        Case{230, 300, false, 3, 2}, Case{150, 174, false, 0, 0}, Case{150, 175, true, 1, 0},
        Case{150, 433, true, 1, 4}, Case{150, 434, false, 1, 5}, Case{134, 200, true, 1, 0},
        Case{133, 200, true, 0, 0}}) {
    ToolCell cell = ToolCellAt(c.x, c.y);
    EXPECT_EQ(cell.inside, c.inside) << c.x << "," << c.y;
    if (c.inside) {
      EXPECT_EQ(cell.column, c.column) << c.x;
      EXPECT_EQ(cell.row, c.row) << c.y;
    }
  }
}

TEST(ToolScreen, ScrollingStaysWithinSixteen) {
  struct Case {
    int from;
    ToolScroll how;
    int to;
  };
  // Sixteen is the last top row whatever the tools: End shows rows 16 to 20, never row 21.
  for (Case c : {Case{0, ToolScroll::kEnd, 16}, Case{16, ToolScroll::kDown, 16},
                 Case{15, ToolScroll::kDown, 16}, Case{14, ToolScroll::kPageDown, 16},
                 Case{3, ToolScroll::kPageDown, 7}, Case{7, ToolScroll::kPageUp, 3},
                 Case{2, ToolScroll::kPageUp, 0}, Case{0, ToolScroll::kUp, 0},
                 Case{10, ToolScroll::kHome, 0}, Case{10, ToolScroll::kUp, 9}}) {
    EXPECT_EQ(ScrolledFirstRow(c.from, c.how), c.to) << c.from;
  }
}

TEST(ToolScreen, OneRowSlideCoversTheCell) {
  ASSERT_EQ(SlideSteps(), 8);
  for (int step = 0; step < 7; ++step) EXPECT_EQ(SlideOffset(step), 7 * (step + 1));
  EXPECT_EQ(SlideOffset(7), 52);
}

}  // namespace
