#include "app/cli_export.h"

#include "panel/dialogs.h"

#include <filesystem>
#include <set>

namespace quelt::app {

namespace {

std::string ownFolderName(const std::string& run) {
  const std::filesystem::path file = std::filesystem::path(run).filename();
  const std::string stem = file.stem().string();
  return files::isPlainName(stem) ? stem : file.string();
}

} // namespace

std::vector<std::string> exportFolderNames(const std::vector<std::string>& runs) {
  std::vector<std::string> names;
  std::set<std::string> own; // every run's own name is kept free for it
  for (const std::string& run : runs)
    own.insert(ownFolderName(run));
  std::set<std::string> taken;
  for (const std::string& run : runs) {
    const std::string base = ownFolderName(run);
    std::string name = base;
    for (int copy = 2; taken.count(name) != 0; ++copy) {
      name = base + " (" + std::to_string(copy) + ")";
      if (own.count(name) != 0) name = base; // another run's own name: try the next number
    }
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

std::vector<ExportFailure> exportRun(const files::Folder& exportDir, const std::string& name,
                                     const ResultRecord& record) {
  const files::Folder folder = exportDir.inner(name);
  if (!folder.ok()) {
    panel::messagePopup("Error", "Could not create the export folder " + folder.path().string());
    return {{folder.path(), folder.error()}};
  }
  return exportInto(folder, &record);
}

} // namespace quelt::app
