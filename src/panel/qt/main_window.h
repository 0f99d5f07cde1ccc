#pragma once

#include "panel/qt/control_registry.h"
#include "panel/qt/event_sink.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QScrollArea;
class QSplitter;
class QTabWidget;

namespace quelt::panel::qt {

class CalibrationPage;
class GraphView;
class MenuBarView;
class WaitPanelView;

// The main panel as a window. It assembles the regions, and after every user event brings the
// widgets whose controls changed back in step with the model. Besides the panel's own menus it
// offers what only a window has: File > Recent runs, Edit > Copy, a status bar, and its size
// and place remembered between sessions.
class MainWindow : public QMainWindow, public EventSink {
  Q_OBJECT
public:
  // Draws the panel `mainPanel`; `waitPanel` (0 when there is none) gives the wait panel's text
  // and size.
  MainWindow(int mainPanel, int waitPanel, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Copies the controls whose revision moved into their widgets; nothing when the model has not
  // changed at all since the last sync.
  void sync();
  void setWaitPanelVisible(bool visible);

  // Opens where it was last time, kept inside the screen's available area, or the first time at
  // a size that fits that area; placeOnScreen saves nothing.
  void restorePlace();
  void placeOnScreen(const QRect& available);
  void rememberPlace() const;
  // The smallest size at which the window shows every region without overlap.
  static QSize smallestSize();

  // File > Recent runs: loads a run as File > Load QUELT Data does, without the dialog.
  void openRecentRun(const QString& path);
  QMenu* recentRunsMenu() const { return recent_; }
  // Edit > Copy: the selected cells of the focused table, or the focused readout's value.
  void copyFocused();

  QWidget* controlWidget(int control) const { return registry_.widget(control); }
  GraphView* graph(int control) const;
  WaitPanelView& waitPanel() const { return *wait_; }
  MenuBarView& menus() const { return *menus_; }
  QSplitter& splitter() const { return *splitter_; }
  QScrollArea& controlsArea() const { return *controls_; }
  // The run's graphs and the calibration plot, a tab each; View > Calibration Plot switches.
  QTabWidget& graphTabs() const { return *graphTabs_; }
  CalibrationPage& calibrationPage() const { return *calibration_; }
  QAction& showCalibrationAction() const { return *showCalibration_; }

  int panelHandle() const override { return panel_; }
  bool syncing() const override { return syncing_ || closing_; }
  void userEvent(int control, int event, int eventData1 = 0, int eventData2 = 0) override;
  void valueEdited(int control, int eventData1 = 0, int eventData2 = 0) override;
  void userMenu(int item) override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QMargins frameMargins() const;
  void fitFrameIntoScreen();
  void showTitle(const panel::Panel& panel);
  void buildRegions();
  QWidget* buildGraphTabs(QWidget* graphs);
  void addWindowMenus();
  void divideWidth(int width);
  void fillRecentRuns();
  void run(const std::function<void()>& callbacks);

  int panel_;
  int waitHandle_;
  ControlRegistry registry_;
  MenuBarView* menus_ = nullptr;
  WaitPanelView* wait_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QScrollArea* controls_ = nullptr;
  QMenu* recent_ = nullptr;
  QTabWidget* graphTabs_ = nullptr;
  CalibrationPage* calibration_ = nullptr;
  QAction* showCalibration_ = nullptr;
  bool syncing_ = false;
  bool dispatching_ = false;
  bool closing_ = false;
  bool splitByUser_ = false;
  // The area the window was placed in before the window manager told the size of its frame:
  // placed again inside it once it has.
  std::optional<QRect> fitInto_;
  std::uint64_t revision_ = 0;
};

} // namespace quelt::panel::qt
