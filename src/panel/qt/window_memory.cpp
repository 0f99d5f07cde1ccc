/*
 * Keeps the window's memory as one JSON object on disk, with no copy held between calls. Getters
 * read the file afresh and take out one key; setters go through rememberValue(), which reads the
 * object, replaces one value and writes it all back. Missing or unsuitable content turns into
 * empty values along the way, so callers need no error path.
 */
#include "panel/qt/window_memory.h"

#include "files/atomic_file.h"
#include "files/folder.h"
#include "files/reading.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cstdint>
#include <filesystem>

namespace quelt::panel::qt {

namespace {

// Far more than the memory ever holds; a larger file is not the window's memory.
constexpr std::uint64_t kMaxBytes = std::uint64_t{1} << 20;

// These keys are the names in the stored file; a changed key no longer finds what was saved under
// the old one.
const QString kRecentKey = QStringLiteral("recent runs");
const QString kGeometryKey = QStringLiteral("window geometry");
const QString kFoldersKey = QStringLiteral("folders");
const QString kRecentFormatsKey = QStringLiteral("recent run formats");

std::filesystem::path localPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QJsonObject remembered() {
  const std::optional<std::string> bytes =
      files::readWholeFile(localPath(WindowMemory::file()), kMaxBytes, files::Links::Refuse);
  if (!bytes) return {};
  // Text that is not valid JSON, or whose top level is no object, gives an empty object here.
  return QJsonDocument::fromJson(QByteArray::fromStdString(*bytes)).object();
}

void remember(const QJsonObject& memory) {
  const std::filesystem::path file = localPath(WindowMemory::file());
  const QByteArray text = QJsonDocument(memory).toJson();
  files::writeWholeFile(files::Folder::create(file.parent_path()), file.filename().native(),
                        std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

// Changes one value of the memory as it is now on the disk.
void rememberValue(const QString& key, const QJsonValue& value) {
  // Starts from the stored object so that the other keys survive the write.
  QJsonObject memory = remembered();
  memory.insert(key, value);
  remember(memory);
}

} // namespace

// The path is built from the application's names on each call, so these must be set before the
// memory is first used; runWindow() does so at its start.
QString WindowMemory::file() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + '/' +
         QCoreApplication::organizationName() + '/' + QCoreApplication::applicationName() +
         QStringLiteral(".json");
}

QStringList WindowMemory::recentRuns() const {
  QStringList runs;
  for (const QJsonValue& run : remembered().value(kRecentKey).toArray())
    if (run.isString()) runs.append(run.toString());
  return runs;
}

void WindowMemory::addRecentRun(const QString& path, const QString& columnFormat) {
  QStringList runs = recentRuns();
  // Removing before prepending keeps a run from being listed twice. Loading a ninth run drops the
  // oldest of eight, while reloading a listed one drops none.
  runs.removeAll(path);
  runs.prepend(path);
  while (runs.size() > kRecentRuns)
    runs.removeLast();
  // The formats of the runs still listed, this one's new.
  const QJsonObject before = remembered().value(kRecentFormatsKey).toObject();
  // Built anew from the trimmed list, so a run that falls off takes its format with it. Loading a
  // run with an empty format also removes the one remembered for it.
  QJsonObject formats;
  for (const QString& run : runs)
    if (run == path ? !columnFormat.isEmpty() : before.contains(run))
      formats.insert(run, run == path ? QJsonValue(columnFormat) : before.value(run));
  rememberValue(kRecentKey, QJsonArray::fromStringList(runs));
  rememberValue(kRecentFormatsKey, formats);
}

QString WindowMemory::recentRunFormat(const QString& path) const {
  return remembered().value(kRecentFormatsKey).toObject().value(path).toString();
}

QString WindowMemory::folderFor(const QString& kind) const {
  return remembered().value(kFoldersKey).toObject().value(kind).toString();
}

void WindowMemory::rememberFolder(const QString& kind, const QString& folder) {
  // An empty kind or folder leaves the stored folders untouched.
  if (kind.isEmpty() || folder.isEmpty()) return;
  QJsonObject folders = remembered().value(kFoldersKey).toObject();
  folders.insert(kind, folder);
  rememberValue(kFoldersKey, folders);
}

QByteArray WindowMemory::windowGeometry() const {
  // The geometry is binary and JSON holds text, hence Base64; with none stored the result is an
  // empty array.
  return QByteArray::fromBase64(remembered().value(kGeometryKey).toString().toLatin1());
}

void WindowMemory::rememberWindowGeometry(const QByteArray& geometry) {
  rememberValue(kGeometryKey, QString::fromLatin1(geometry.toBase64()));
}

void WindowMemory::forgetAll() {
  // Writes an empty object; the file itself stays.
  remember({});
}

// The first match wins: a pattern with both *.csv and *.png counts as "runs".
QString fileKind(const QString& pattern) {
  if (pattern.contains(QLatin1String("*.csv"))) return QStringLiteral("runs");
  if (pattern.contains(QLatin1String("*.cal"))) return QStringLiteral("sequences");
  if (pattern.contains(QLatin1String("*.ini"))) return QStringLiteral("settings");
  if (pattern.contains(QLatin1String("*.png"))) return QStringLiteral("images");
  return QStringLiteral("other");
}

} // namespace quelt::panel::qt
