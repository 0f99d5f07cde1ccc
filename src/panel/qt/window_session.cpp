/*
 * Builds, shows and destroys the main window as the model's panels change. The hooks set in the
 * constructor bring visibility changes to panelVisibility(), which builds the window through
 * open() when first needed.
 */
#include "panel/qt/window_session.h"

#include "panel/toolkit.h"

#include <QCoreApplication>

#include <utility>

namespace quelt::panel::qt {

WindowSession::WindowSession(WindowExtension extend) : extend_(std::move(extend)) {
  panel::setRuntimeHooks({[this](int panel, bool visible) { panelVisibility(panel, visible); },
                          [] { QCoreApplication::quit(); }, nullptr});
}

WindowSession::~WindowSession() {
  // The hooks hold this object's address, so they are removed before it goes.
  panel::setRuntimeHooks({});
  close();
}

int WindowSession::start(const StartUpFunction& startUp, std::shared_ptr<panel::Dialogs> dialogs) {
  const int result = startUp(std::move(dialogs));
  if (result != 0) return result;
  // Builds the window if the start-up did not show the main panel.
  open().sync();
  return 0;
}

MainWindow& WindowSession::open() {
  if (!window_) {
    window_ = std::make_unique<MainWindow>(panel::mainpanel, panel::waitpanel);
    if (extend_) extend_(*window_);
    window_->restorePlace();
    // Catches up with panels that became visible before the window existed.
    if (panel::panel(panel::mainpanel).visible()) window_->show();
    if (panel::waitpanel != 0 && panel::panelExists(panel::waitpanel) &&
        panel::panel(panel::waitpanel).visible())
      window_->setWaitPanelVisible(true);
  }
  return *window_;
}

void WindowSession::close() {
  if (window_) window_->rememberPlace();
  window_.reset();
}

void WindowSession::panelVisibility(int panel, bool visible) {
  // A main panel handle of 0 matches nothing, so no window is built for it.
  if (panel == panel::mainpanel && panel != 0) {
    if (visible) {
      open().show();
    } else if (window_) {
      window_->hide();
    }
    return;
  }
  if (panel == panel::waitpanel && window_) window_->setWaitPanelVisible(visible);
}

} // namespace quelt::panel::qt
