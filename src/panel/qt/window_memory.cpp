#include "panel/qt/window_memory.h"

#include <QSettings>

namespace quelt::panel::qt {

namespace {

const QString kRecentKey = QStringLiteral("recent/runs");
const QString kGeometryKey = QStringLiteral("window/geometry");

QString folderKey(const QString& kind) {
  return QStringLiteral("folders/") + kind;
}

} // namespace

QStringList WindowMemory::recentRuns() const {
  return QSettings().value(kRecentKey).toStringList();
}

void WindowMemory::addRecentRun(const QString& path) {
  QStringList runs = recentRuns();
  runs.removeAll(path);
  runs.prepend(path);
  while (runs.size() > kRecentRuns)
    runs.removeLast();
  QSettings().setValue(kRecentKey, runs);
}

QString WindowMemory::folderFor(const QString& kind) const {
  return QSettings().value(folderKey(kind)).toString();
}

void WindowMemory::rememberFolder(const QString& kind, const QString& folder) {
  if (!kind.isEmpty() && !folder.isEmpty()) QSettings().setValue(folderKey(kind), folder);
}

QByteArray WindowMemory::windowGeometry() const {
  return QSettings().value(kGeometryKey).toByteArray();
}

void WindowMemory::rememberWindowGeometry(const QByteArray& geometry) {
  QSettings().setValue(kGeometryKey, geometry);
}

void WindowMemory::forgetAll() {
  QSettings().clear();
}

QString fileKind(const QString& pattern) {
  if (pattern.contains(QLatin1String("*.csv"))) return QStringLiteral("runs");
  if (pattern.contains(QLatin1String("*.cal"))) return QStringLiteral("sequences");
  if (pattern.contains(QLatin1String("*.ini"))) return QStringLiteral("settings");
  if (pattern.contains(QLatin1String("*.png"))) return QStringLiteral("images");
  return QStringLiteral("other");
}

} // namespace quelt::panel::qt
