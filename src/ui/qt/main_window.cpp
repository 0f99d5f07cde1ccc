#include "ui/qt/main_window.h"

#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/qt/control_factory.h"
#include "ui/qt/graph_view.h"
#include "ui/qt/menu_bar_view.h"
#include "ui/qt/qt_convert.h"
#include "ui/qt/regions.h"
#include "ui/qt/wait_panel_view.h"
#include "ui/toolkit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScrollArea>
#include <QSplitter>

#include <algorithm>
#include <exception>

namespace quelt::gui {

namespace MP = ui::MainPanel;

namespace {

// The graphs stay readable however wide the columns beside them are.
constexpr int kSmallestGraphWidth = 420;

WaitPanelView* makeWaitPanel(int handle, QWidget* over) {
  QString text = QStringLiteral("Processing, please wait...");
  QSize size(193, 96);
  if (handle != 0 && ui::panelExists(handle)) {
    const ui::Panel& wait = ui::panel(handle);
    if (wait.has(ui::WaitPanel::TEXTMSG))
      text = toQString(wait.control(ui::WaitPanel::TEXTMSG).text);
    size = QSize(wait.width(), wait.height());
  }
  return new WaitPanelView(text, size, over);
}

} // namespace

MainWindow::MainWindow(int mainPanel, int waitPanel, QWidget* parent)
    : QMainWindow(parent), panel_(mainPanel), waitHandle_(waitPanel) {
  const ui::Panel& panel = ui::panel(panel_);
  setObjectName(toQString(panel.name()));
  setWindowTitle(toQString(panel.title()));
  if (const ui::MenuBarModel* bar = panel.menuBar())
    menus_ = new MenuBarView(*bar, *menuBar(), *this);
  buildRegions();
  wait_ = makeWaitPanel(waitHandle_, this);
  revision_ = ui::modelRevision();
  resize(panel.width(), panel.height() + menuBar()->sizeHint().height());
}

// The widgets go first, while the window can still tell them to ignore what they report on the
// way out (a box losing the focus reports its edit).
MainWindow::~MainWindow() {
  closing_ = true;
  delete takeCentralWidget();
}

void MainWindow::buildRegions() {
  const ui::Panel& panel = ui::panel(panel_);
  ControlFactory factory(panel, *this, registry_);

  auto* graphs = new QSplitter(Qt::Vertical);
  graphs->setObjectName(QStringLiteral("GraphsRegion"));
  graphs->addWidget(factory.make(MP::RawDataGraph));
  graphs->addWidget(factory.make(MP::ProcessedDataGraph));

  auto* columns = new QWidget;
  // The columns hold many controls side by side: a slightly smaller type lets them fit beside
  // graphs of a useful width.
  QFont dense = columns->font();
  dense.setPointSizeF(dense.pointSizeF() * 0.9);
  columns->setFont(dense);
  auto* row = new QHBoxLayout(columns);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  row->addWidget(new ReadoutsRegion(factory));
  row->addWidget(new SettingsRegion(factory));
  row->addWidget(new CommandRegion(factory), 1);
  auto* scroll = new QScrollArea;
  scroll->setWidget(columns);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);

  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->setObjectName(QStringLiteral("SPLITTER"));
  splitter_->addWidget(graphs);
  splitter_->addWidget(scroll);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setChildrenCollapsible(false);
  // The graphs take what the columns leave, about 600 pixels at the panel's size.
  const int columnsWidth = columns->sizeHint().width() + 4;
  const int graphWidth = std::max(kSmallestGraphWidth, panel.width() - columnsWidth);
  splitter_->setSizes({graphWidth, panel.width() - graphWidth});
  factory.registerStatic(MP::SPLITTER, splitter_);
  setCentralWidget(splitter_);
}

GraphView* MainWindow::graph(int control) const {
  return dynamic_cast<GraphView*>(registry_.widget(control));
}

void MainWindow::sync() {
  if (!ui::panelExists(panel_)) return;
  const std::uint64_t now = ui::modelRevision();
  if (now == revision_) return;
  syncing_ = true;
  const ui::Panel& panel = ui::panel(panel_);
  registry_.syncChanged(panel);
  if (menus_ && panel.menuBar()) menus_->sync(*panel.menuBar());
  if (waitHandle_ != 0 && ui::panelExists(waitHandle_))
    setWaitPanelVisible(ui::panel(waitHandle_).visible());
  revision_ = now;
  syncing_ = false;
}

void MainWindow::setWaitPanelVisible(bool visible) {
  if (visible == wait_->isVisible()) return;
  if (visible)
    wait_->showOver();
  else
    wait_->hide();
}

// Runs callbacks for a user action, one action at a time, then redraws what changed. A callback
// that throws must not take the window down with it.
void MainWindow::run(const std::function<void()>& callbacks) {
  if (dispatching_ || syncing_ || !ui::panelExists(panel_)) return;
  dispatching_ = true;
  try {
    callbacks();
  } catch (const std::exception& error) {
    QMessageBox::critical(this, QStringLiteral("Error"), QString::fromUtf8(error.what()));
  }
  dispatching_ = false;
  sync();
}

void MainWindow::userEvent(int control, int event, int eventData1, int eventData2) {
  run([&] { ui::dispatchEvent(panel_, control, event, eventData1, eventData2); });
}

void MainWindow::valueEdited(int control, int eventData1, int eventData2) {
  run([&] {
    ui::dispatchEvent(panel_, control, ui::Event::ValueChanged, eventData1, eventData2);
    ui::dispatchEvent(panel_, control, ui::Event::Commit, eventData1, eventData2);
  });
}

void MainWindow::userMenu(int item) {
  run([&] { ui::dispatchMenu(panel_, item); });
}

// The close box is the Quit button: the window closes only when the program has asked to end.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!ui::quitRequested() && ui::panelExists(panel_) && !dispatching_)
    userEvent(MP::Quit, ui::Event::Commit);
  if (ui::quitRequested() || !ui::panelExists(panel_))
    event->accept();
  else
    event->ignore();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (wait_ && wait_->isVisible())
    wait_->move((width() - wait_->width()) / 2, (height() - wait_->height()) / 2);
}

} // namespace quelt::gui
