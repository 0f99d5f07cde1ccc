#pragma once

#include "ui/dialogs.h"

#include <functional>

class QString;
class QWidget;

namespace quelt::gui {

// The program's dialogs as the desktop's own: message boxes, a text prompt, file and folder
// choosers, and the desktop's viewer for documents. They open over the widget `parent` gives
// (the main window once it exists).
class QtDialogs : public ui::Dialogs {
public:
  explicit QtDialogs(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

  void message(std::string_view title, std::string_view text) override;
  std::optional<std::string> prompt(std::string_view title, std::string_view text,
                                    int maxLength) override;
  std::optional<std::string> openFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> saveFile(std::string_view title, std::string_view pattern) override;
  std::optional<std::string> selectFolder(std::string_view title) override;
  void openDocument(const std::string& path) override;

private:
  QWidget* parent() const { return parent_ ? parent_() : nullptr; }
  std::function<QWidget*()> parent_;
};

// "*.csv" becomes "Files (*.csv);;All files (*)"; several patterns may be separated by ';'.
QString fileFilter(std::string_view pattern);

} // namespace quelt::gui
