#pragma once

#include "panel/events.h"
#include "panel/graph_model.h"
#include "panel/number_format.h"
#include "panel/table_model.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quelt::panel {

enum class ControlKind {
  Numeric,          // editable number
  NumericIndicator, // number the program writes
  String,           // editable text
  StringIndicator,  // text the program writes
  Ring,             // list of label/value items, one selected
  Switch,           // two-state switch with two state labels
  CheckBox,
  Command, // button
  Table,
  Graph,
  Text, // static text
  Splitter,
  Frame,
};

enum class DataType { None, Double, Int, UInt16, String };

// What one state colour of a control means, in words: the colour alone must not carry the state.
// A `plain` colour is drawn as the ordinary face of the control: a state that asks nothing of
// the user (the negative file's button when no negative file is expected).
struct ColorMeaning {
  int color = 0;
  std::string text;
  bool plain = false;
};

struct RingItem {
  std::string label;
  std::string text;  // value of a string ring
  double number = 0; // value of a numeric ring
};

// One control of a panel: its description (identifier, constant, kind, label, limits, format,
// callback name) and its state (value, colours, dimmed, items, table or graph). Every change
// bumps `revision`, which the window uses to redraw only what changed.
struct Control {
  int id = 0;
  std::string constant;
  ControlKind kind = ControlKind::Text;
  DataType type = DataType::None;
  std::string label;
  std::string callbackName; // the description names the callback; the application binds it
  ControlCallback callback = nullptr;
  char accessKey = 0; // buttons: the underlined letter

  // Numeric, switch and check-box values live in `number`, text values in `text`.
  double number = 0;
  std::string text;
  double minimum = -std::numeric_limits<double>::infinity();
  double maximum = std::numeric_limits<double>::infinity();
  double increment = 1;
  NumberFormat format;
  int maxLength = 255;                  // string controls
  std::vector<std::string> stateLabels; // switches: {off, on}
  std::string valueTooltip;             // what the program explains about the current value
  // Why the value shown is in doubt (the quality flags of the TTP it comes from): the window
  // marks the value and gives this text in the mark's tooltip. Empty: no doubt.
  std::string doubt;

  // For people: what the control is for, the name a screen reader gives it (empty: its label),
  // and what its state colours mean (button colour for buttons, text background otherwise).
  std::string tooltip;
  std::string accessibleName;
  std::vector<ColorMeaning> colorMeanings;

  // A readout with nothing to show: the data it was computed from are gone or changed. Its
  // number reads as NaN until the program writes a value again.
  bool cleared = false;
  // Readouts computed from other controls' values: cleared when one of those values changes.
  std::vector<int> computedFrom;

  bool dimmed = false;
  int textBgColor = 0xFFFFFF;
  int buttonColor = 0xC0C0C0;

  std::vector<RingItem> items;
  int index = -1; // selected ring item, -1 when the ring is empty

  std::unique_ptr<TableModel> table;
  std::unique_ptr<GraphModel> graph;

  std::uint64_t revision = 0;

  bool isNumeric() const {
    return kind == ControlKind::Numeric || kind == ControlKind::NumericIndicator ||
           kind == ControlKind::Switch || kind == ControlKind::CheckBox;
  }
  // The meaning of the colour the control shows now, or nullptr.
  const ColorMeaning* colorMeaning() const {
    const int shown = kind == ControlKind::Command ? buttonColor : textBgColor;
    for (const ColorMeaning& m : colorMeanings)
      if (m.color == shown) return &m;
    return nullptr;
  }
  bool isText() const {
    return kind == ControlKind::String || kind == ControlKind::StringIndicator;
  }
  bool editable() const {
    return kind != ControlKind::NumericIndicator && kind != ControlKind::StringIndicator &&
           kind != ControlKind::Text && kind != ControlKind::Frame && kind != ControlKind::Splitter;
  }
};

} // namespace quelt::panel
