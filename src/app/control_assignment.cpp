#include "app/control_assignment.h"

#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <charconv>
#include <cmath>

namespace quelt::app {

namespace {

std::optional<double> parseNumber(const std::string& text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  auto [ptr, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || ptr != end || begin == end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string describeRange(const ui::Control& c) {
  auto bound = [](double v) {
    if (std::isinf(v)) return std::string(v < 0 ? "-inf" : "inf");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return std::string(buffer);
  };
  return bound(c.minimum) + " .. " + bound(c.maximum);
}

std::optional<std::string> assignRing(ui::Control& c, const std::string& name,
                                      const std::string& value) {
  if (c.type == ui::DataType::String) {
    // The parser profiles: named by label or by format. Choosing one puts its format into
    // Columns, as choosing it in the window does; otherwise the column-format check that follows
    // would select the profile of the old format again.
    int index = ui::ringIndexOfValue(ui::mainpanel, c.id, value);
    for (std::size_t i = 0; index < 0 && i < c.items.size(); ++i)
      if (c.items[i].label == value) index = static_cast<int>(i);
    if (index < 0 || c.items[static_cast<std::size_t>(index)].text.empty())
      return name + " has no profile named or formatted '" + value + "'";
    ui::setRingIndex(ui::mainpanel, c.id, index);
    if (c.id == ui::MainPanel::ParserDefaults)
      ui::setString(ui::mainpanel, ui::MainPanel::Columns,
                    c.items[static_cast<std::size_t>(index)].text);
    return std::nullopt;
  }
  const auto number = parseNumber(value);
  const int index = number ? ui::ringIndexOfValue(ui::mainpanel, c.id, *number) : -1;
  if (index < 0) {
    std::string items;
    for (const ui::RingItem& item : c.items)
      items += (items.empty() ? "" : ", ") + std::to_string(static_cast<int>(item.number)) +
               " (" + item.label + ")";
    return name + " takes one of " + items + ", not '" + value + "'";
  }
  ui::setRingIndex(ui::mainpanel, c.id, index);
  return std::nullopt;
}

} // namespace

std::optional<std::string> assignControl(const std::string& name, const std::string& value) {
  ui::Control* c = ui::panel(ui::mainpanel).findByConstant(name);
  if (c == nullptr) return "there is no control named '" + name + "'";
  switch (c->kind) {
  case ui::ControlKind::Ring:
    return assignRing(*c, name, value);
  case ui::ControlKind::String:
    if (value.size() > static_cast<std::size_t>(c->maxLength))
      return name + " holds at most " + std::to_string(c->maxLength) + " characters";
    ui::setString(ui::mainpanel, c->id, value);
    return std::nullopt;
  case ui::ControlKind::Switch:
  case ui::ControlKind::CheckBox:
    if (value != "0" && value != "1") return name + " takes 0 or 1, not '" + value + "'";
    ui::setInt(ui::mainpanel, c->id, value == "1" ? 1 : 0);
    return std::nullopt;
  case ui::ControlKind::Numeric: {
    const auto number = parseNumber(value);
    if (!number) return name + " takes a finite number, not '" + value + "'";
    const bool integer = c->type == ui::DataType::Int || c->type == ui::DataType::UInt16;
    if (integer && std::trunc(*number) != *number)
      return name + " takes a whole number, not '" + value + "'";
    if (*number < c->minimum || *number > c->maximum)
      return name + " takes a value in " + describeRange(*c) + ", not '" + value + "'";
    ui::setDouble(ui::mainpanel, c->id, *number);
    return std::nullopt;
  }
  case ui::ControlKind::Table:
    return name + " is a table; tables cannot be set with --set";
  default:
    return name + " is not a setting and cannot be set";
  }
}

} // namespace quelt::app
