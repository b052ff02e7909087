// The list box, for now a button box of the host.
#include "frontend/list_box.h"

#include "platform/host/host.h"

std::vector<std::string> ListBoxItems(const std::string& items) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t bar = items.find('|', start);
    out.push_back(items.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 1;
  }
}

// The title is shown as the box's text; a title's leading "/" and digit set the font's spacing
// and are not shown.
int RunChoice(const ListBox& box) {
  host::Dialogs* dialogs = host::Get().dialogs;
  if (!dialogs) return -1;
  std::string title = box.title;
  if (title.size() >= 2 && title[0] == '/' && title[1] >= '0' && title[1] <= '9') title.erase(0, 2);
  return dialogs->ChooseButton(title.c_str(), "", ListBoxItems(box.items));
}
