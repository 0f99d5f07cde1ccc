/*
 * Sets a control of the main panel from a name and a text value, under rules that depend on the
 * kind of control. The control is looked up by its constant name, the text is checked in full, and
 * only then is the panel changed. An empty optional means success; otherwise it holds the reason
 * for the refusal, and the control keeps its value.
 */
#include "app/control_assignment.h"

#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <charconv>
#include <cmath>

namespace quelt::app {

namespace {

// Accepts the text only if all of it is one finite number: "+2.5" gives 2.5 and "1.5e3" gives
// 1500, but "12abc" and " 3" give nothing.
std::optional<double> parseNumber(const std::string& text) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars does not accept a leading plus sign, so it is skipped first.
  if (begin != end && *begin == '+') ++begin;
  double value = 0;
  auto [ptr, error] = std::from_chars(begin, end, value);
  // from_chars also reads "inf" and "nan", hence the test for a finite value.
  if (error != std::errc() || ptr != end || begin == end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Gives the limits for an error message, such as "0 .. inf" for a control without an upper limit.
std::string describeRange(const panel::Control& c) {
  auto bound = [](double v) {
    if (std::isinf(v)) return std::string(v < 0 ? "-inf" : "inf");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", v);
    return std::string(buffer);
  };
  return bound(c.minimum) + " .. " + bound(c.maximum);
}

std::optional<std::string> assignRing(panel::Control& c, const std::string& name,
                                      const std::string& value) {
  if (c.type == panel::DataType::String) {
    // The parser profiles: named by label or by format. Choosing one puts its format into
    // Columns, as choosing it in the window does; otherwise the column-format check that follows
    // would select the profile of the old format again.
    int index = panel::ringIndexOfValue(panel::mainpanel, c.id, value);
    // Labels are tried only when no format matched, so a format wins over an equal label, and the
    // first of several equal labels is taken.
    for (std::size_t i = 0; index < 0 && i < c.items.size(); ++i)
      if (c.items[i].label == value) index = static_cast<int>(i);
    // The index is tested first, so a negative one is never used to reach into items. A profile
    // without a format is refused like an unknown one.
    if (index < 0 || c.items[static_cast<std::size_t>(index)].text.empty())
      return name + " has no profile named or formatted '" + value + "'";
    panel::setRingIndex(panel::mainpanel, c.id, index);
    if (c.id == panel::MainPanel::ParserDefaults)
      panel::setString(panel::mainpanel, panel::MainPanel::Columns,
                       c.items[static_cast<std::size_t>(index)].text);
    return std::nullopt;
  }
  const auto number = parseNumber(value);
  // Text that is not a number and a number the ring lacks both end as -1, and so get the same
  // answer listing the permitted items.
  const int index = number ? panel::ringIndexOfValue(panel::mainpanel, c.id, *number) : -1;
  if (index < 0) {
    std::string items;
    for (const panel::RingItem& item : c.items)
      items += (items.empty() ? "" : ", ") + std::to_string(static_cast<int>(item.number)) + " (" +
               item.label + ")";
    return name + " takes one of " + items + ", not '" + value + "'";
  }
  panel::setRingIndex(panel::mainpanel, c.id, index);
  return std::nullopt;
}

} // namespace

std::optional<std::string> assignControl(const std::string& name, const std::string& value) {
  panel::Control* c = panel::panel(panel::mainpanel).findByConstant(name);
  if (c == nullptr) return "there is no control named '" + name + "'";
  switch (c->kind) {
  case panel::ControlKind::Ring:
    return assignRing(*c, name, value);
  case panel::ControlKind::String:
    if (value.size() > static_cast<std::size_t>(c->maxLength))
      return name + " holds at most " + std::to_string(c->maxLength) + " characters";
    panel::setString(panel::mainpanel, c->id, value);
    return std::nullopt;
  case panel::ControlKind::Switch:
  case panel::ControlKind::CheckBox:
    // Only these two spellings pass; "true" or "01" is refused.
    if (value != "0" && value != "1") return name + " takes 0 or 1, not '" + value + "'";
    panel::setInt(panel::mainpanel, c->id, value == "1" ? 1 : 0);
    return std::nullopt;
  case panel::ControlKind::Numeric: {
    const auto number = parseNumber(value);
    if (!number) return name + " takes a finite number, not '" + value + "'";
    const bool integer = c->type == panel::DataType::Int || c->type == panel::DataType::UInt16;
    // Judges the value, not its spelling: "3.0" and "3e2" pass for an integer control, "2.5" does
    // not.
    if (integer && std::trunc(*number) != *number)
      return name + " takes a whole number, not '" + value + "'";
    // Both limits are themselves permitted. A value outside them is refused here instead of being
    // adjusted to fit.
    if (*number < c->minimum || *number > c->maximum)
      return name + " takes a value in " + describeRange(*c) + ", not '" + value + "'";
    panel::setDouble(panel::mainpanel, c->id, *number);
    return std::nullopt;
  }
  case panel::ControlKind::Table:
    return name + " is a table; tables cannot be set with --set";
  default:
    return name + " is not a setting and cannot be set";
  }
}

} // namespace quelt::app
