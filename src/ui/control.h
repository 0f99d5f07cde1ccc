#pragma once

#include "ui/events.h"
#include "ui/graph_model.h"
#include "ui/number_format.h"
#include "ui/table_model.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quelt::ui {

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

struct RingItem {
  std::string label;
  std::string text; // value of a string ring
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
  std::string tooltip;                  // what the program explains about the current value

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
  bool isText() const {
    return kind == ControlKind::String || kind == ControlKind::StringIndicator;
  }
  bool editable() const {
    return kind != ControlKind::NumericIndicator && kind != ControlKind::StringIndicator &&
           kind != ControlKind::Text && kind != ControlKind::Frame &&
           kind != ControlKind::Splitter;
  }
};

} // namespace quelt::ui
