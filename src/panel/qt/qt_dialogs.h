#pragma once

#include "panel/dialogs.h"
#include "panel/qt/help_window.h"
#include "panel/qt/window_memory.h"

#include <QPointer>

#include <functional>

class QString;
class QWidget;

namespace quelt::panel::qt {

// The program's dialogs as the desktop's own: message boxes, questions, a text prompt, file and
// folder choosers that open in the folder last used for their kind of file, status notes in the
// main window's status bar, and the user guide in a help window. They open over the widget
// `parent` gives (the main window once it exists).
class QtDialogs : public panel::Dialogs {
public:
  explicit QtDialogs(std::function<QWidget*()> parent);
  ~QtDialogs() override;

  void message(std::string_view title, std::string_view text, std::string_view detail) override;
  bool confirm(std::string_view title, std::string_view text, std::string_view detail) override;
  void status(std::string_view text) override;
  std::optional<std::string> prompt(std::string_view title, std::string_view text,
                                    int maxLength) override;
  std::optional<std::string> openFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> saveFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> selectFolder(std::string_view title) override;
  void showHelp() override;
  void runLoaded(const std::string& path) override;
  void browseReactions(panel::ReactionBrowser& browser) override;

  HelpWindow* helpWindow() const { return help_; }

private:
  QWidget* parent() const { return parent_ ? parent_() : nullptr; }
  std::optional<std::string> chosen(const QString& path, const QString& kind, bool isFolder);
  std::function<QWidget*()> parent_;
  WindowMemory memory_;
  QPointer<HelpWindow> help_;
};

// "*.csv" becomes "Files (*.csv);;All files (*)"; several patterns may be separated by ';'.
QString fileFilter(std::string_view pattern);

} // namespace quelt::panel::qt
