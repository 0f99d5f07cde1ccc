/*
 * Keeps a panel's controls in a map by identifier and searches controls and menu items. Asking the
 * panel for an unknown identifier throws, while the menu and constant searches return nullptr,
 * which callers must check.
 */
#include "panel/panel.h"

#include <stdexcept>

namespace quelt::panel {

MenuItem* MenuBarModel::find(int id) {
  for (MenuItem& item : entries)
    if (item.id == id) return &item;
  return nullptr;
}

const MenuItem* MenuBarModel::find(int id) const {
  for (const MenuItem& item : entries)
    if (item.id == id) return &item;
  return nullptr;
}

Panel::Panel(std::string name, std::string title, int width, int height)
    : name_(std::move(name)), title_(std::move(title)), width_(width), height_(height) {}

Control& Panel::add(Control control) {
  const int id = control.id;
  auto [it, inserted] = controls_.emplace(id, std::move(control));
  if (!inserted) throw std::logic_error("duplicate control identifier");
  // A map does not move its elements, so this reference stays valid while further controls are
  // added.
  return it->second;
}

Control& Panel::control(int id) {
  auto it = controls_.find(id);
  if (it == controls_.end()) throw std::out_of_range("no such control");
  return it->second;
}

const Control& Panel::control(int id) const {
  auto it = controls_.find(id);
  if (it == controls_.end()) throw std::out_of_range("no such control");
  return it->second;
}

Control* Panel::findByConstant(const std::string& constant) {
  // If two controls share a constant, the one with the lower identifier is found.
  for (auto& [id, c] : controls_)
    if (c.constant == constant) return &c;
  return nullptr;
}

} // namespace quelt::panel
