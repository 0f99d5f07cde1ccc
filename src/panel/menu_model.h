#pragma once

#include "panel/events.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quelt::panel {

struct MenuItem {
  int id = 0;
  int menu = 0; // identifier of the menu that holds the item; 0 for the menu titles
  std::string constant;
  std::string caption;
  std::string shortcut; // "Ctrl+O", "F1" or empty
  bool checked = false;
  bool dimmed = false;
};

// The menu bar: menu titles and their items, in order, with one callback for all items.
struct MenuBarModel {
  int handle = 0;
  std::vector<MenuItem> entries; // a title (menu == 0) is followed by its items
  MenuCallback callback = nullptr;
  std::uint64_t revision = 0;

  MenuItem* find(int id);
  const MenuItem* find(int id) const;
};

} // namespace quelt::panel
