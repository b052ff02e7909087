// A list box that asks the player to choose one of its items. Until the GUI toolkit's own box
// arrives, the choice goes through the host's button box, one button per item.
#pragma once

#include <string>
#include <vector>

struct ListBox {
  int x = 0, y = 0, width = 0, height = 0;  // screen coordinates; the stand-in does not use them
  std::string title;
  std::string items;  // the items joined by "|"
};

// The items of a "|"-joined list.
std::vector<std::string> ListBoxItems(const std::string& items);
// Shows the box and answers the chosen item's index, or -1 when none was chosen.
int RunChoice(const ListBox& box);
