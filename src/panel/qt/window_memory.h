#pragma once

// What the window remembers between sessions: its size and place, the run files loaded last, and
// the folder last used for each kind of file. This is the window's own memory (QSettings, in the
// desktop's usual place for it), not the program's settings files, which keep their format.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quelt::panel::qt {

class WindowMemory {
public:
  static constexpr int kRecentRuns = 8;

  QStringList recentRuns() const;
  // Puts a run file first, once; the list keeps the last eight.
  void addRecentRun(const QString& path);

  // The folder last used for a kind of file ("runs", "sequences", "settings", "export",
  // "images"); empty when none was.
  QString folderFor(const QString& kind) const;
  void rememberFolder(const QString& kind, const QString& folder);

  QByteArray windowGeometry() const;
  void rememberWindowGeometry(const QByteArray& geometry);

  // Forgets everything (tests start from nothing).
  static void forgetAll();
};

// The kind of file a dialog's pattern stands for ("*.csv" → "runs").
QString fileKind(const QString& pattern);

} // namespace quelt::panel::qt
