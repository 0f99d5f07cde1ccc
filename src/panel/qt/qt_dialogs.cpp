/*
 * Puts the panel's questions, messages and file choices to the user as Qt dialogs. Each call asks
 * parent() afresh for the widget to open over. The file and folder choosers share one path: a kind
 * selects the folder to start in, and chosen remembers the new folder and returns the path as
 * bytes. A cancelled chooser or prompt gives nullopt. The help window has no parent, is made at
 * its first use and is deleted with this object.
 */
#include "panel/qt/qt_dialogs.h"

#include "panel/main_panel.h"
#include "panel/qt/help_window.h"
#include "panel/qt/qt_convert.h"
#include "panel/qt/reaction_dialog.h"
#include "panel/toolkit.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

namespace quelt::panel::qt {

namespace {

// How long a status note stays, in milliseconds.
constexpr int kStatusTime = 15000;

// The title is compared exactly, so "error" in lower case gets the information icon.
QMessageBox::Icon iconFor(std::string_view title) {
  if (title == "Error") return QMessageBox::Critical;
  if (title == "Warning") return QMessageBox::Warning;
  return QMessageBox::Information;
}

} // namespace

// The separators become spaces, and simplified() drops the extra ones: "*.csv; *.txt" gives "Files
// (*.csv *.txt);;All files (*)". An empty or catch-all pattern gives the second part alone.
QString fileFilter(std::string_view pattern) {
  QString patterns = toQString(pattern).trimmed();
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  patterns = patterns.simplified();
  const QString all = QStringLiteral("All files (*)");
  if (patterns.isEmpty() || patterns == QLatin1String("*") || patterns == QLatin1String("*.*"))
    return all;
  return QStringLiteral("Files (%1);;%2").arg(patterns, all);
}

QtDialogs::QtDialogs(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

QtDialogs::~QtDialogs() {
  delete help_.data();
}

void QtDialogs::message(std::string_view title, std::string_view text, std::string_view detail) {
  QMessageBox box(iconFor(title), toQString(title), toQString(text), QMessageBox::Ok, parent());
  // Without this Qt guesses the format, and text with angle brackets could be taken for markup.
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(toQString(detail));
  box.exec();
}

bool QtDialogs::confirm(std::string_view title, std::string_view text, std::string_view detail) {
  QMessageBox box(QMessageBox::Question, toQString(title), toQString(text),
                  QMessageBox::Yes | QMessageBox::No, parent());
  box.setTextFormat(Qt::PlainText);
  box.setInformativeText(toQString(detail));
  // A bare Enter answers No.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::status(std::string_view text) {
  // The cast gives null for a missing parent or one that is not a main window, and the note is
  // then dropped.
  if (auto* window = qobject_cast<QMainWindow*>(parent()))
    window->statusBar()->showMessage(toQString(text), kStatusTime);
}

std::optional<std::string> QtDialogs::prompt(std::string_view title, std::string_view text,
                                             int maxLength) {
  QInputDialog dialog(parent());
  dialog.setWindowTitle(toQString(title));
  dialog.setLabelText(toQString(text));
  dialog.setInputMode(QInputDialog::TextInput);
  // The edit counts UTF-16 units, so this is only a first limit; the byte count is enforced after
  // the dialog closes. A negative maxLength means no limit.
  if (auto* edit = dialog.findChild<QLineEdit*>(); edit && maxLength >= 0)
    edit->setMaxLength(maxLength);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The limit counts bytes of the stored text: drop whole characters until it fits.
  QString answer = dialog.textValue();
  // With a limit of 2, "éé" passes the edit but takes 4 bytes in UTF-8, so it is cut to "é".
  while (maxLength >= 0 && answer.toUtf8().size() > maxLength)
    answer.chop(1);
  return toStdString(answer);
}

// A chosen path, its folder remembered for the next dialog of its kind.
std::optional<std::string> QtDialogs::chosen(const QString& path, const QString& kind,
                                             bool isFolder) {
  // Qt's choosers return an empty path when cancelled; the remembered folder then stays as it was.
  if (path.isEmpty()) return std::nullopt;
  memory_.rememberFolder(kind, isFolder ? path : QFileInfo(path).absolutePath());
  // The bytes are in the file system's encoding; runLoaded turns such a path back with decodeName.
  return QFile::encodeName(path).toStdString();
}

std::optional<std::string> QtDialogs::openFile(std::string_view title, std::string_view pattern) {
  const QString kind = fileKind(toQString(pattern));
  return chosen(QFileDialog::getOpenFileName(parent(), toQString(title), memory_.folderFor(kind),
                                             fileFilter(pattern)),
                kind, false);
}

// The name is taken as typed: no extension is added.
std::optional<std::string> QtDialogs::saveFile(std::string_view title, std::string_view pattern) {
  const QString kind = fileKind(toQString(pattern));
  return chosen(QFileDialog::getSaveFileName(parent(), toQString(title), memory_.folderFor(kind),
                                             fileFilter(pattern)),
                kind, false);
}

std::optional<std::string> QtDialogs::selectFolder(std::string_view title) {
  // All folder choices share this one kind, whatever the title.
  const QString kind = QStringLiteral("export");
  return chosen(
      QFileDialog::getExistingDirectory(parent(), toQString(title), memory_.folderFor(kind)), kind,
      true);
}

void QtDialogs::showHelp() {
  // The pointer clears itself if the window is destroyed, so the next call makes a new one.
  if (!help_) help_ = new HelpWindow;
  help_->show();
  help_->raise();
  help_->activateWindow();
}

// The run is remembered with the column format it was read with, to be read the same way again.
void QtDialogs::runLoaded(const std::string& path) {
  // The path is stored as absolute so that it still holds when the working directory changes.
  // Without a main panel the column format is stored empty.
  memory_.addRecentRun(
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath(),
      panel::panelExists(panel::mainpanel)
          ? QString::fromStdString(panel::getString(panel::mainpanel, panel::MainPanel::Columns))
          : QString());
}

void QtDialogs::browseReactions(panel::ReactionBrowser& browser) {
  ReactionDialog dialog(browser, parent());
  dialog.exec();
}

} // namespace quelt::panel::qt
