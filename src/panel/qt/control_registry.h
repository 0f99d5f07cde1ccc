#pragma once

#include "panel/panel.h"
#include "panel/qt/control_view.h"

#include <cstdint>
#include <map>

class QLabel;
class QString;
class QWidget;

namespace quelt::panel::qt {

// Which widget draws which control, and the model revision each one last showed. A sync copies
// only the controls whose revision moved.
class ControlRegistry {
public:
  void add(int control, ControlView* view, std::uint64_t revision);
  // A caption (label) that belongs to a control: dimmed with it.
  void addCaption(int control, QLabel* caption);
  // A widget that stands for a control without drawing its state (frames, splitter).
  void addStatic(int control, QWidget* widget);

  void syncChanged(const panel::Panel& panel);
  void syncAll(const panel::Panel& panel);

  QWidget* widget(int control) const;
  ControlView* view(int control) const;
  bool has(int control) const { return widget(control) != nullptr; }

private:
  struct Entry {
    ControlView* view = nullptr;
    QWidget* widget = nullptr;
    QLabel* caption = nullptr;
    std::uint64_t revision = 0;
    bool dimmed = false;
  };
  void syncEntry(Entry& entry, const panel::Control& control);
  std::map<int, Entry> entries_;
};

// A control's tooltip: what it is for, what its colour means now and, for a text indicator, the
// whole text it shows.
QString controlToolTip(const panel::Control& control);
// Gives a widget its control's tooltip, accessible name and the meaning of its colour.
void describeWidget(QWidget& widget, const panel::Control& control);

} // namespace quelt::panel::qt
