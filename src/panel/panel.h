#pragma once

#include "panel/control.h"
#include "panel/menu_model.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace quelt::panel {

// A panel: a title, a size, visibility, its controls by identifier, and optionally a menu bar.
class Panel {
public:
  Panel(std::string name, std::string title, int width, int height);

  const std::string& name() const { return name_; }
  const std::string& title() const { return title_; }
  // What the window names after the title: the run shown. Empty: none.
  const std::string& subtitle() const { return subtitle_; }
  void setSubtitle(std::string subtitle) { subtitle_ = std::move(subtitle); }
  int width() const { return width_; }
  int height() const { return height_; }

  Control& add(Control control); // identifiers are unique within a panel
  bool has(int id) const { return controls_.count(id) != 0; }
  // Throws std::out_of_range for an unknown identifier: that is a programming error.
  Control& control(int id);
  const Control& control(int id) const;
  const std::map<int, Control>& controls() const { return controls_; }
  std::map<int, Control>& controls() { return controls_; }
  // The control whose constant is `constant`, or nullptr.
  Control* findByConstant(const std::string& constant);

  bool visible() const { return visible_; }
  void setVisible(bool visible) { visible_ = visible; }

  MenuBarModel* menuBar() { return menuBar_.get(); }
  const MenuBarModel* menuBar() const { return menuBar_.get(); }
  void setMenuBar(std::unique_ptr<MenuBarModel> menuBar) { menuBar_ = std::move(menuBar); }

private:
  std::string name_;
  std::string title_;
  std::string subtitle_;
  int width_;
  int height_;
  bool visible_ = false;
  std::map<int, Control> controls_;
  std::unique_ptr<MenuBarModel> menuBar_;
};

} // namespace quelt::panel
