/*
 * Builds the Qt menus and actions from the menu model once, then keeps their ticks and dimming in
 * step with it. The constructor fills two maps keyed by the model's ids and ends in a sync; later
 * syncs do work after the model's revision has changed. A chosen item reports its id to the event
 * sink, unless the sink is syncing.
 */
#include "panel/qt/menu_bar_view.h"

#include "panel/qt/qt_convert.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace quelt::panel::qt {

MenuBarView::MenuBarView(const panel::MenuBarModel& model, QMenuBar& bar, EventSink& sink)
    : QObject(&bar), sink_(sink) {
  std::map<int, QMenu*>& menus = menus_;
  for (const panel::MenuItem& entry : model.entries) {
    if (entry.menu == 0) {
      QMenu* menu = bar.addMenu(toQString(entry.caption));
      menu->setObjectName(toQString(entry.constant));
      menus[entry.id] = menu;
      continue;
    }
    // A title must come before its items in the model: an item whose menu is not in the map yet
    // gets no action.
    auto found = menus.find(entry.menu);
    if (found == menus.end()) continue;
    QAction* action = found->second->addAction(toQString(entry.caption));
    action->setObjectName(toQString(found->second->objectName().toStdString() + entry.constant));
    if (!entry.shortcut.empty()) {
      action->setShortcut(QKeySequence(toQString(entry.shortcut)));
      action->setShortcutContext(Qt::ApplicationShortcut);
    }
    // Copied by value, since the lambda outlives the loop's reference into the model.
    const int item = entry.id;
    connect(action, &QAction::triggered, this, [this, item] {
      if (!sink_.syncing()) sink_.userMenu(item);
    });
    actions_[item] = action;
  }
  revision_ = model.revision + 1; // the first sync always runs
  sync(model);
}

QMenu* MenuBarView::menu(int title) const {
  auto it = menus_.find(title);
  return it == menus_.end() ? nullptr : it->second;
}

QAction* MenuBarView::action(int item) const {
  auto it = actions_.find(item);
  return it == actions_.end() ? nullptr : it->second;
}

void MenuBarView::sync(const panel::MenuBarModel& model) {
  if (model.revision == revision_) return;
  revision_ = model.revision;
  // Items of a menu that carries ticks show a tick box; the others are plain commands.
  std::map<int, bool> menuTicks;
  for (const panel::MenuItem& entry : model.entries)
    if (entry.menu != 0 && entry.checked) menuTicks[entry.menu] = true;
  for (const panel::MenuItem& entry : model.entries) {
    QAction* a = action(entry.id);
    // Titles land here too: they have a menu but no action.
    if (a == nullptr) continue;
    // Comes before setChecked, because an action shows a tick only once it is checkable.
    if (menuTicks[entry.menu]) a->setCheckable(true);
    a->setChecked(entry.checked);
    a->setEnabled(!entry.dimmed);
  }
}

} // namespace quelt::panel::qt
