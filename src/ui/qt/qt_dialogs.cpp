/*
 * Asks the program's questions and shows its messages through Qt's modal dialogs, and hands the
 * answers back as standard strings. The three choosers share chosenPath(), which turns a dismissed
 * dialog into nullopt; the two file choosers also share fileFilter(). Texts pass through
 * toQString() and toStdString(), but paths pass through QFile's name encoding, so a path returned
 * here can be given back to openDocument().
 */
#include "ui/qt/qt_dialogs.h"

#include "ui/qt/qt_convert.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

namespace quelt::gui {

namespace {

std::optional<std::string> chosenPath(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

// The match is exact and case-sensitive: "error" gets the information icon.
QMessageBox::Icon iconFor(std::string_view title) {
  if (title == "Error") return QMessageBox::Critical;
  if (title == "Warning") return QMessageBox::Warning;
  return QMessageBox::Information;
}

} // namespace

QString fileFilter(std::string_view pattern) {
  QString patterns = toQString(pattern).trimmed();
  // Qt wants spaces between the patterns of one filter: "*.csv; *.txt" becomes "*.csv *.txt" once
  // simplified() has collapsed the double space.
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  patterns = patterns.simplified();
  const QString all = QStringLiteral("All files (*)");
  if (patterns.isEmpty() || patterns == QLatin1String("*") || patterns == QLatin1String("*.*"))
    return all;
  return QStringLiteral("Files (%1);;%2").arg(patterns, all);
}

void QtDialogs::message(std::string_view title, std::string_view text) {
  QMessageBox box(iconFor(title), toQString(title), toQString(text), QMessageBox::Ok, parent());
  // Without this Qt guesses the format, and a text holding tags could be shown as rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

std::optional<std::string> QtDialogs::prompt(std::string_view title, std::string_view text,
                                             int maxLength) {
  QInputDialog dialog(parent());
  dialog.setWindowTitle(toQString(title));
  dialog.setLabelText(toQString(text));
  dialog.setInputMode(QInputDialog::TextInput);
  // A negative maxLength means no limit. The edit counts UTF-16 units, not bytes, so the loop
  // below is still needed.
  if (auto* edit = dialog.findChild<QLineEdit*>(); edit && maxLength >= 0)
    edit->setMaxLength(maxLength);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The limit counts bytes of the stored text: drop whole characters until it fits.
  QString answer = dialog.textValue();
  // With maxLength 3, "éé" takes 4 bytes in UTF-8 and is cut to "é".
  while (maxLength >= 0 && answer.toUtf8().size() > maxLength)
    answer.chop(1);
  return toStdString(answer);
}

std::optional<std::string> QtDialogs::openFile(std::string_view title, std::string_view pattern) {
  return chosenPath(
      QFileDialog::getOpenFileName(parent(), toQString(title), QString(), fileFilter(pattern)));
}

// The name is taken as typed: no extension is added.
std::optional<std::string> QtDialogs::saveFile(std::string_view title, std::string_view pattern) {
  return chosenPath(
      QFileDialog::getSaveFileName(parent(), toQString(title), QString(), fileFilter(pattern)));
}

std::optional<std::string> QtDialogs::selectFolder(std::string_view title) {
  return chosenPath(QFileDialog::getExistingDirectory(parent(), toQString(title)));
}

void QtDialogs::openDocument(const std::string& path) {
  const QString file =
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absoluteFilePath();
  QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

} // namespace quelt::gui
