/*
 * Opens, shows and closes the main window in step with the model's panels. The runtime hooks send
 * visibility changes to panelVisibility(), and open() creates the window on first need, from there
 * or from start(). The hooks hold this session's address, so the destructor clears them before it
 * closes the window.
 */
#include "ui/qt/window_session.h"

#include "ui/toolkit.h"

#include <QCoreApplication>

#include <utility>

namespace quelt::gui {

WindowSession::WindowSession(WindowExtension extend) : extend_(std::move(extend)) {
  ui::setRuntimeHooks({[this](int panel, bool visible) { panelVisibility(panel, visible); },
                       [] { QCoreApplication::quit(); }, nullptr});
}

WindowSession::~WindowSession() {
  ui::setRuntimeHooks({});
  close();
}

int WindowSession::start(const StartUpFunction& startUp, std::shared_ptr<ui::Dialogs> dialogs) {
  const int result = startUp(std::move(dialogs));
  if (result != 0) return result;
  open().sync();
  return 0;
}

MainWindow& WindowSession::open() {
  if (!window_) {
    window_ = std::make_unique<MainWindow>(ui::mainpanel, ui::waitpanel);
    // The extension runs before the place is restored and the window shown.
    if (extend_) extend_(*window_);
    window_->restorePlace();
    if (ui::panel(ui::mainpanel).visible()) window_->show();
    if (ui::waitpanel != 0 && ui::panelExists(ui::waitpanel) && ui::panel(ui::waitpanel).visible())
      window_->setWaitPanelVisible(true);
  }
  return *window_;
}

void WindowSession::close() {
  if (window_) window_->rememberPlace();
  window_.reset();
}

void WindowSession::panelVisibility(int panel, bool visible) {
  // Handle 0 means no panel, so it must not match a main panel handle that is itself still 0.
  if (panel == ui::mainpanel && panel != 0) {
    if (visible) {
      open().show();
    } else if (window_) {
      window_->hide();
    }
    return;
  }
  if (panel == ui::waitpanel && window_) window_->setWaitPanelVisible(visible);
}

} // namespace quelt::gui
