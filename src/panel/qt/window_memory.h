#pragma once

// What the window remembers between sessions: its size and place, the run files loaded last, and
// the folder last used for each kind of file. This is the window's own memory, not the program's
// settings files, which keep their format.
//
// It is kept in a small file of its own, "<organisation>/<program>.json" in the desktop's folder
// for settings (~/.config/QUELT/QUELT Analysis.json), read and written as every file of the
// program is: written whole or not at all, a link at the name replaced and never written through,
// never read through a link, and a pipe or device at the name passed over at once instead of
// waited on. A file that cannot be read is an empty memory; one that cannot be written leaves the
// memory as it was.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quelt::panel::qt {

class WindowMemory {
public:
  static constexpr int kRecentRuns = 8;

  QStringList recentRuns() const;
  // Puts a run file first, once, with the column format it was loaded with; the list keeps the
  // last eight.
  void addRecentRun(const QString& path, const QString& columnFormat = {});
  // The column format a recent run was loaded with; empty when none is remembered.
  QString recentRunFormat(const QString& path) const;

  // The folder last used for a kind of file ("runs", "sequences", "settings", "export",
  // "images"); empty when none was.
  QString folderFor(const QString& kind) const;
  void rememberFolder(const QString& kind, const QString& folder);

  QByteArray windowGeometry() const;
  void rememberWindowGeometry(const QByteArray& geometry);

  // Forgets everything (tests start from nothing).
  static void forgetAll();
  // The file the memory is kept in.
  static QString file();
};

// The kind of file a dialog's pattern stands for ("*.csv" → "runs").
QString fileKind(const QString& pattern);

} // namespace quelt::panel::qt
