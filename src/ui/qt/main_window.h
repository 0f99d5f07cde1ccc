#pragma once

#include "ui/qt/control_registry.h"
#include "ui/qt/event_sink.h"

#include <QMainWindow>

#include <cstdint>
#include <functional>

class QSplitter;

namespace quelt::gui {

class GraphView;
class MenuBarView;
class WaitPanelView;

// The main panel as a window. It assembles the regions, and after every user event brings the
// widgets whose controls changed back in step with the model.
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

  QWidget* controlWidget(int control) const { return registry_.widget(control); }
  GraphView* graph(int control) const;
  WaitPanelView& waitPanel() const { return *wait_; }
  MenuBarView& menus() const { return *menus_; }
  QSplitter& splitter() const { return *splitter_; }

  int panelHandle() const override { return panel_; }
  bool syncing() const override { return syncing_ || closing_; }
  void userEvent(int control, int event, int eventData1 = 0, int eventData2 = 0) override;
  void valueEdited(int control, int eventData1 = 0, int eventData2 = 0) override;
  void userMenu(int item) override;

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void buildRegions();
  void run(const std::function<void()>& callbacks);

  int panel_;
  int waitHandle_;
  ControlRegistry registry_;
  MenuBarView* menus_ = nullptr;
  WaitPanelView* wait_ = nullptr;
  QSplitter* splitter_ = nullptr;
  bool syncing_ = false;
  bool dispatching_ = false;
  bool closing_ = false;
  std::uint64_t revision_ = 0;
};

} // namespace quelt::gui
