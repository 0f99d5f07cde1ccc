#include "panel/qt/main_window.h"

#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/calibration_page.h"
#include "panel/qt/control_factory.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/qt_convert.h"
#include "panel/qt/regions.h"
#include "panel/qt/wait_panel_view.h"
#include "panel/qt/window_memory.h"
#include "panel/qt/window_place.h"
#include "panel/toolkit.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace quelt::panel::qt {

namespace MP = panel::MainPanel;

namespace {

// The graphs stay readable however wide the columns beside them are.
constexpr int kSmallestGraphWidth = 420;
// Below this the regions would overlap or be cut off; the control columns scroll instead.
constexpr int kSmallestWidth = 1000;
constexpr int kSmallestHeight = 560;
// Below this width a screen is given to the window whole.
constexpr int kLargeScreenWidth = 1600;

WaitPanelView* makeWaitPanel(int handle, QWidget* over) {
  QString text = QStringLiteral("Processing, please wait...");
  QSize size(193, 96);
  if (handle != 0 && panel::panelExists(handle)) {
    const panel::Panel& wait = panel::panel(handle);
    if (wait.has(panel::WaitPanel::TEXTMSG))
      text = toQString(wait.control(panel::WaitPanel::TEXTMSG).text);
    size = QSize(wait.width(), wait.height());
  }
  return new WaitPanelView(text, size, over);
}

} // namespace

MainWindow::MainWindow(int mainPanel, int waitPanel, QWidget* parent)
    : QMainWindow(parent), panel_(mainPanel), waitHandle_(waitPanel) {
  const panel::Panel& panel = panel::panel(panel_);
  setObjectName(toQString(panel.name()));
  setWindowTitle(toQString(panel.title()));
  if (const panel::MenuBarModel* bar = panel.menuBar())
    menus_ = new MenuBarView(*bar, *menuBar(), *this);
  buildRegions();
  addWindowMenus();
  statusBar()->setSizeGripEnabled(true);
  wait_ = makeWaitPanel(waitHandle_, this);
  revision_ = panel::modelRevision();
  setMinimumSize(smallestSize());
  resize(panel.width(), panel.height() + menuBar()->sizeHint().height());
}

QSize MainWindow::smallestSize() {
  return {kSmallestWidth, kSmallestHeight};
}

void MainWindow::restorePlace() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QByteArray remembered = WindowMemory().windowGeometry();
  if (!remembered.isEmpty() && restoreGeometry(remembered)) {
    // The screen may have changed since: keep the window on the one it is on now.
    if (const QScreen* now = this->screen()) screen = now;
    if (screen) {
      fitInto_ = screen->availableGeometry();
      setGeometry(keptInside(geometry(), frameMargins(), *fitInto_, minimumSize()));
    }
    return;
  }
  if (screen) placeOnScreen(screen->availableGeometry());
}

void MainWindow::placeOnScreen(const QRect& available) {
  const QMargins frame = frameMargins();
  const QRect place = firstPlace(available, frame, minimumSize(), kLargeScreenWidth);
  resize(place.size());
  move(place.topLeft() - QPoint(frame.left(), frame.top())); // the frame's corner
  fitInto_ = available;
}

// The frame a window manager draws around the window; none known before it is shown.
QMargins MainWindow::frameMargins() const {
  if (const QWindow* handle = windowHandle()) return handle->frameMargins();
  return {};
}

// A window manager tells the size of its frame only once the window is shown: the window placed
// before that is placed again, once, so that with its frame it fits the screen.
void MainWindow::fitFrameIntoScreen() {
  if (!fitInto_ || !isVisible()) return;
  const QMargins frame = frameMargins();
  if (frame.isNull()) return;
  const QRect place = keptInside(geometry(), frame, *fitInto_, minimumSize());
  fitInto_.reset();
  if (place != geometry()) setGeometry(place);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  fitFrameIntoScreen();
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  fitFrameIntoScreen();
}

void MainWindow::rememberPlace() const {
  WindowMemory().rememberWindowGeometry(saveGeometry());
}

// The widgets go first, while the window can still tell them to ignore what they report on the
// way out (a box losing the focus reports its edit).
MainWindow::~MainWindow() {
  closing_ = true;
  delete takeCentralWidget();
}

void MainWindow::buildRegions() {
  const panel::Panel& panel = panel::panel(panel_);
  ControlFactory factory(panel, *this, registry_);
  showCalibration_ = new QAction(tr("Calibration Plot"), this);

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
  row->addWidget(new SettingsRegion(factory, showCalibration_));
  row->addWidget(new CommandRegion(factory), 1);
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("ControlsArea"));
  scroll->setWidget(columns);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  controls_ = scroll;

  splitter_ = new QSplitter(Qt::Horizontal);
  splitter_->setObjectName(QStringLiteral("SPLITTER"));
  splitter_->addWidget(buildGraphTabs(graphs));
  splitter_->addWidget(scroll);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  splitter_->setChildrenCollapsible(false);
  // Once the user has moved the splitter, the window keeps that division.
  connect(splitter_, &QSplitter::splitterMoved, this, [this] { splitByUser_ = true; });
  factory.registerStatic(MP::SPLITTER, splitter_);
  setCentralWidget(splitter_);
  divideWidth(panel.width());
}

// The graphs of the run on the first tab, the calibration plot on the second; the View menu's
// action and the button by the calibration table go to the plot and back.
QWidget* MainWindow::buildGraphTabs(QWidget* graphs) {
  graphTabs_ = new QTabWidget;
  graphTabs_->setObjectName(QStringLiteral("GraphTabs"));
  graphTabs_->setDocumentMode(true);
  graphTabs_->addTab(graphs, tr("Run graphs"));
  graphTabs_->setTabToolTip(0, tr("The raw and the processed data of the loaded run"));
  calibration_ = new CalibrationPage;
  const int plot = graphTabs_->addTab(calibration_, tr("Calibration plot"));
  graphTabs_->setTabToolTip(plot, calibration_->toolTip());

  showCalibration_->setObjectName(QStringLiteral("ShowCalibrationPlot"));
  showCalibration_->setCheckable(true);
  showCalibration_->setShortcut(QKeySequence(QStringLiteral("Ctrl+K")));
  showCalibration_->setShortcutContext(Qt::ApplicationShortcut);
  showCalibration_->setToolTip(tr("Show the calibration plot in place of the run's graphs "
                                  "(Ctrl+K again goes back)"));
  addAction(showCalibration_);
  connect(showCalibration_, &QAction::toggled, this,
          [this, plot](bool on) { graphTabs_->setCurrentIndex(on ? plot : 0); });
  connect(graphTabs_, &QTabWidget::currentChanged, this,
          [this, plot](int index) { showCalibration_->setChecked(index == plot); });
  return graphTabs_;
}

GraphView* MainWindow::graph(int control) const {
  return dynamic_cast<GraphView*>(registry_.widget(control));
}

void MainWindow::sync() {
  if (!panel::panelExists(panel_)) return;
  const std::uint64_t now = panel::modelRevision();
  if (now == revision_) return;
  syncing_ = true;
  const panel::Panel& panel = panel::panel(panel_);
  registry_.syncChanged(panel);
  showTitle(panel);
  if (menus_ && panel.menuBar()) menus_->sync(*panel.menuBar());
  calibration_->panelChanged();
  if (waitHandle_ != 0 && panel::panelExists(waitHandle_))
    setWaitPanelVisible(panel::panel(waitHandle_).visible());
  revision_ = now;
  syncing_ = false;
}

// "QUELT Analysis — plate.rdml, well B3, sample S2 (std), target T1 (run R1)".
void MainWindow::showTitle(const panel::Panel& panel) {
  QString title = toQString(panel.title());
  if (!panel.subtitle().empty()) title += QStringLiteral(" \u2014 ") + toQString(panel.subtitle());
  if (windowTitle() != title) setWindowTitle(title);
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
  if (dispatching_ || syncing_ || !panel::panelExists(panel_)) return;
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
  run([&] { panel::dispatchEvent(panel_, control, event, eventData1, eventData2); });
}

void MainWindow::valueEdited(int control, int eventData1, int eventData2) {
  run([&] {
    panel::dispatchEvent(panel_, control, panel::Event::ValueChanged, eventData1, eventData2);
    panel::dispatchEvent(panel_, control, panel::Event::Commit, eventData1, eventData2);
  });
}

void MainWindow::userMenu(int item) {
  run([&] { panel::dispatchMenu(panel_, item); });
}

// The close box is the Quit button: the window closes only when the program has asked to end.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (!panel::quitRequested() && panel::panelExists(panel_) && !dispatching_)
    userEvent(MP::Quit, panel::Event::Commit);
  if (panel::quitRequested() || !panel::panelExists(panel_)) {
    rememberPlace();
    event->accept();
  } else {
    event->ignore();
  }
}

// The columns get the width they ask for and the graphs the rest; on a narrow window the graphs
// keep a readable width and the columns scroll.
void MainWindow::divideWidth(int width) {
  const int columns =
      controls_->widget()->sizeHint().width() + controls_->verticalScrollBar()->sizeHint().width();
  const int room = width - splitter_->handleWidth();
  const int graphs = std::max(kSmallestGraphWidth, room - columns);
  splitter_->setSizes({graphs, std::max(0, room - graphs)});
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  fitFrameIntoScreen();
  if (!splitByUser_) divideWidth(splitter_->width());
  if (wait_ && wait_->isVisible())
    wait_->move((width() - wait_->width()) / 2, (height() - wait_->height()) / 2);
}

} // namespace quelt::panel::qt
