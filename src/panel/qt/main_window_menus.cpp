// What the window adds to the panel's menus: File > Recent runs and Edit > Copy.

#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/main_window.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/number_box.h"
#include "panel/qt/qt_convert.h"
#include "panel/qt/table_view.h"
#include "panel/qt/window_memory.h"
#include "panel/toolkit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>

namespace quelt::panel::qt {

namespace {

// The widget of the control that holds the focus: a number box's editor stands for the box.
template <typename W>
W* focusedOne(QWidget* focus) {
  // Starts at the focused widget itself and climbs through its parents; with no focus the loop
  // never runs and the result is null.
  for (QWidget* w = focus; w != nullptr; w = w->parentWidget())
    if (auto* found = dynamic_cast<W*>(w)) return found;
  return nullptr;
}

} // namespace

// Runs after buildRegions, which creates the showCalibration_ action added here. A panel without a
// menu bar gets none of these entries.
void MainWindow::addWindowMenus() {
  if (!menus_) return;
  if (QMenu* file = menus_->menu(panel::MenuBar::File)) {
    recent_ = new QMenu(tr("Recent runs"), file);
    recent_->setObjectName(QStringLiteral("RecentRuns"));
    recent_->setToolTipsVisible(true);
    QAction* before = menus_->action(panel::FileMenu::LoadNeg);
    file->insertMenu(before, recent_);
    connect(recent_, &QMenu::aboutToShow, this, &MainWindow::fillRecentRuns);
    // Filled now as well as before each showing, so the submenu has entries before it is first
    // opened.
    fillRecentRuns();
  }
  if (QMenu* view = menus_->menu(panel::MenuBar::View)) {
    view->addSeparator();
    view->addAction(showCalibration_);
  }
  if (QMenu* edit = menus_->menu(panel::MenuBar::Edit)) {
    QAction* copy = edit->addAction(tr("Copy"));
    copy->setObjectName(QStringLiteral("EditCopy"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setToolTip(tr("Copy the selected cells of a table, or the value of the readout that "
                        "has the focus"));
    connect(copy, &QAction::triggered, this, &MainWindow::copyFocused);
  }
}

void MainWindow::fillRecentRuns() {
  // Also deletes the old actions, which the menu owns, and their connections with them.
  recent_->clear();
  const QStringList runs = WindowMemory().recentRuns();
  for (int i = 0; i < runs.size(); ++i) {
    const QString& path = runs[i];
    // The ampersand makes the digit the access key: the first run, plate.rdml, reads "&1
    // plate.rdml". The tooltip tells apart files of the same name in different folders.
    QAction* action =
        recent_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
    action->setToolTip(path);
    // The path is captured by value, because the list it refers to ends with this function.
    connect(action, &QAction::triggered, this, [this, path] { openRecentRun(path); });
  }
  if (runs.isEmpty()) recent_->addAction(tr("(none yet)"))->setEnabled(false);
}

// A recent run is read with the column format it was loaded with, put in force first as a typed
// format is.
void MainWindow::openRecentRun(const QString& path) {
  const std::string format = WindowMemory().recentRunFormat(path).toStdString();
  // Both steps go through one run call, so an exception from the format's commit also skips the
  // load, and the widgets are synced once at the end.
  run([&] {
    // With no remembered format, or one already in force, the Columns control is left alone and no
    // commit is sent.
    if (!format.empty() && format != panel::getString(panel_, panel::MainPanel::Columns)) {
      panel::setString(panel_, panel::MainPanel::Columns, format);
      panel::dispatchEvent(panel_, panel::MainPanel::Columns, panel::Event::Commit, 0, 0);
    }
    panel::withFileChosen(QFile::encodeName(path).toStdString(),
                          [&] { panel::dispatchMenu(panel_, panel::FileMenu::Load); });
  });
}

void MainWindow::copyFocused() {
  QWidget* focus = QApplication::focusWidget();
  if (auto* table = focusedOne<TableView>(focus)) {
    table->copySelection();
  } else if (auto* box = focusedOne<NumberBox>(focus)) {
    // The box is looked for before a bare QLineEdit, so with nothing selected in its editor the
    // whole value is copied.
    if (box->editor()->hasSelectedText())
      box->editor()->copy();
    else
      box->copyValue();
  } else if (auto* line = dynamic_cast<QLineEdit*>(focus)) {
    line->copy();
  }
}

} // namespace quelt::panel::qt
