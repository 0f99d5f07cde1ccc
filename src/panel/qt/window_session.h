#pragma once

#include "panel/dialogs.h"
#include "panel/qt/main_window.h"

#include <functional>
#include <memory>

namespace quelt::panel::qt {

// The program's start-up, as the application provides it (the window does not link the
// application's modules).
using StartUpFunction = std::function<int(std::shared_ptr<panel::Dialogs>)>;
using ShutDownFunction = std::function<void()>;
// What the window program adds to the window once it is built (actions of modules above the
// window's own, such as the report).
using WindowExtension = std::function<void(MainWindow&)>;

// Ties the model's run-time to a window for as long as it lives: the main window appears when
// the model shows the main panel, the wait panel is painted over it when the model shows that,
// and the model's request to quit ends the Qt event loop.
class WindowSession {
public:
  explicit WindowSession(WindowExtension extend = {});
  ~WindowSession();
  WindowSession(const WindowSession&) = delete;
  WindowSession& operator=(const WindowSession&) = delete;

  // Runs the program's start-up with these dialogs; the window is built while it runs.
  int start(const StartUpFunction& startUp, std::shared_ptr<panel::Dialogs> dialogs);
  // The window of the main panel that exists now, built if need be.
  MainWindow& open();
  MainWindow* window() const { return window_.get(); }
  // Destroys the window (before the panels are discarded).
  void close();

private:
  void panelVisibility(int panel, bool visible);
  WindowExtension extend_;
  std::unique_ptr<MainWindow> window_;
};

} // namespace quelt::panel::qt
