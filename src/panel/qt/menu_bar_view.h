#pragma once

#include "panel/menu_model.h"
#include "panel/qt/event_sink.h"

#include <QObject>

#include <cstdint>
#include <map>

class QAction;
class QMenu;
class QMenuBar;

namespace quelt::panel::qt {

// The panel's menu bar: one Qt menu per title, one action per item with its shortcut; ticks
// and dimmed items follow the model. Choosing an item runs the menu callback.
class MenuBarView : public QObject {
  Q_OBJECT
public:
  MenuBarView(const panel::MenuBarModel& model, QMenuBar& bar, EventSink& sink);
  void sync(const panel::MenuBarModel& model);
  QAction* action(int item) const;
  // The menu of a menu title (MenuBar::File...), or nullptr.
  QMenu* menu(int title) const;

private:
  EventSink& sink_;
  std::map<int, QAction*> actions_;
  std::map<int, QMenu*> menus_;
  std::uint64_t revision_ = 0;
};

} // namespace quelt::panel::qt
