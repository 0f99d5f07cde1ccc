/*
 * Adds the Plate tab to a main window and the Open Plate action that fills it. Triggering the
 * action calls the tab's openPlate, and the tab's opened signal brings the tab to the front. The
 * action is added to the window as well as to the File menu, so its shortcut works even when that
 * menu is not found.
 */
#include "panel/qt/plate_window.h"

#include "panel/main_panel.h"
#include "panel/qt/main_window.h"
#include "panel/qt/menu_bar_view.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

namespace quelt::panel::qt {

PlateTab& addPlateWindow(MainWindow& window, PlateReportWriter writeReport) {
  auto* tab = new PlateTab(window, std::move(writeReport));
  QTabWidget& tabs = window.graphTabs();
  const int index = tabs.addTab(tab, QObject::tr("Plate"));
  tabs.setTabToolTip(index, QObject::tr("The plate open in the window: its map, every well's "
                                        "result, the groups, QC and the standard curve"));
  QObject::connect(tab, &PlateTab::opened, &tabs, [&tabs, tab] { tabs.setCurrentWidget(tab); });

  auto* open = new QAction(QObject::tr("Open Plate\u2026"), &window);
  open->setObjectName(QStringLiteral("OpenPlate"));
  open->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+P")));
  open->setShortcutContext(Qt::ApplicationShortcut);
  open->setToolTip(QObject::tr("Open an RDML run and its targets, or a plate table with its "
                               "layout, as a plate: every well analysed, shown in the Plate tab"));
  QObject::connect(open, &QAction::triggered, tab, &PlateTab::openPlate);
  window.addAction(open);
  if (QMenu* file = window.menus().menu(panel::MenuBar::File)) {
    // After File > Open RDML...: the menu's entry before it moves down.
    const QList<QAction*> actions = file->actions();
    QAction* rdml = window.menus().action(panel::FileMenu::OpenRdml);
    const qsizetype at = actions.indexOf(rdml);
    // Qt appends when the action to insert before is null, which covers an RDML entry that is not
    // in the menu (index -1) and one that is its last. With RDML at index 1 of 5 actions, Open
    // Plate goes in before actions[2].
    file->insertAction(at >= 0 && at + 1 < actions.size() ? actions[at + 1] : nullptr, open);
  }
  return *tab;
}

} // namespace quelt::panel::qt
