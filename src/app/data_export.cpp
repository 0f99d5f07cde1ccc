#include "app/data_export.h"

#include "app/results_export.h"
#include "data/data_store.h"
#include "panel/dialogs.h"
#include "panel/message_detail.h"
#include "panel/toolkit.h"

#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quelt::app {

namespace {

constexpr std::string_view kColumnTitles =
    "Time (min),Chan A,Chan B,Chan NA,CHAN NB,TEMP A,TEMP B,TEMP NA,TEMP NB";

// The shortest text of a double that reads back exactly is at most 24 characters.
constexpr std::size_t kNumberRoom = 32;

// The two header lines and one line per sample row, each ending in a bare line feed. Numbers
// are the shortest decimal text that reads back to the same double.
std::string exportText(const data::ChannelBlock& block, std::string_view name) {
  std::string text;
  text.resize(name.size() + kColumnTitles.size() + 2 +
              std::size_t{data::kCapacity} * data::kRows * (kNumberRoom + 1));
  char* out = text.data();
  char* const end = text.data() + text.size();
  auto put = [&out](std::string_view part) {
    out = std::copy(part.begin(), part.end(), out);
    *out++ = '\n';
  };
  put(name);
  put(kColumnTitles);
  for (int sample = 0; sample < data::kCapacity; ++sample) {
    for (int row = 0; row < data::kRows; ++row) {
      out = std::to_chars(out, end, block.at(row, sample)).ptr;
      *out++ = row + 1 < data::kRows ? ',' : '\n';
    }
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

struct ExportedBlock {
  const data::ChannelBlock& block;
  std::string_view name;
};

std::vector<ExportedBlock> everyBlock() {
  return {
      {data::QUELTdata, "QUELT"},         {data::filteredData, "Filtered"},
      {data::croppedData, "Cropped"},     {data::decimData, "Deciminated"},
      {data::diffData, "Differentiated"}, {data::normData, "Normalized"},
      {data::compData, "Relative"},
  };
}

std::vector<ExportedBlock> blocksWithData() {
  std::vector<ExportedBlock> kept;
  for (const ExportedBlock& b : everyBlock())
    if (b.block.valid != 0) kept.push_back(b);
  return kept;
}

std::string fileName(std::string_view name) {
  return std::string(name) + ".csv";
}

// A file of an export: its name, and how it is written into the folder.
struct ExportFile {
  std::string name;
  std::function<files::WriteResult(const files::Folder&)> write;
};

// The blocks' files, then the record's.
std::vector<ExportFile> filesToExport(const ResultRecord* record) {
  std::vector<ExportFile> files;
  for (const ExportedBlock& b : blocksWithData())
    files.push_back({fileName(b.name), [b](const files::Folder& folder) {
                       return ExportData(folder, b.block, b.name);
                     }});
  if (record != nullptr)
    for (ResultFile& r : resultFiles(*record))
      files.push_back({r.name, [r](const files::Folder& folder) {
                         return files::writeWholeFile(folder, r.name, r.text);
                       }});
  return files;
}

// "QUELT.csv and Relative.csv in /out: Permission denied", the files that failed for one reason
// together.
std::string failureDetail(const std::filesystem::path& folder,
                          const std::vector<ExportFailure>& failures) {
  std::vector<std::string> reasons;
  std::map<std::string, std::vector<std::string>> files;
  for (const ExportFailure& f : failures) {
    auto& named = files[f.reason];
    if (named.empty()) reasons.push_back(f.reason);
    named.push_back(f.file.filename().string());
  }
  std::string detail;
  for (const std::string& reason : reasons) {
    if (!detail.empty()) detail += "; ";
    detail += panel::listOfNames(files[reason]) + " in " + folder.string() + ": " + reason;
  }
  return detail;
}

// One message for an export, naming every file that could not be written and why.
void reportFailures(const std::filesystem::path& folder,
                    const std::vector<ExportFailure>& failures) {
  if (failures.empty()) return;
  panel::messagePopup("Error",
                      "Could not write export file to disk. Try running in administrator mode",
                      failureDetail(folder, failures));
}

// The export files already in the folder, which the export would replace.
std::vector<std::string> filesInTheWay(const std::filesystem::path& folder,
                                       const std::vector<ExportFile>& files) {
  std::vector<std::string> present;
  for (const ExportFile& f : files) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder / f.name, error)))
      present.push_back(f.name);
  }
  return present;
}

bool replaceAgreed(const std::filesystem::path& folder, const std::vector<ExportFile>& files) {
  const std::vector<std::string> present = filesInTheWay(folder, files);
  if (present.empty()) return true;
  return panel::dialogs().confirm("Warning", "Replace the export files already in this folder?",
                                  panel::listOfNames(present) + " in " + folder.string());
}

std::vector<ExportFailure> writeExport(const files::Folder& folder,
                                       const std::vector<ExportFile>& files) {
  panel::displayPanel(panel::waitpanel);
  panel::processDrawEvents();
  std::vector<ExportFailure> failures;
  for (const ExportFile& f : files) {
    files::WriteResult result = f.write(folder);
    if (!result.ok()) failures.push_back({folder.path() / f.name, std::move(result.error)});
  }
  panel::hidePanel(panel::waitpanel);
  reportFailures(folder.path(), failures);
  return failures;
}

} // namespace

std::vector<std::string> exportFileNames() {
  std::vector<std::string> names;
  for (const ExportedBlock& b : everyBlock())
    names.push_back(fileName(b.name));
  for (const std::string_view name : kResultFileNames)
    names.emplace_back(name);
  return names;
}

files::WriteResult ExportData(const files::Folder& folder, const data::ChannelBlock& block,
                              std::string_view name) {
  if (block.valid == 0) return {};
  data::copy(block, data::myData);
  return files::writeWholeFile(folder, fileName(name), exportText(data::myData, name));
}

void ExportData(const std::filesystem::path& folder, const data::ChannelBlock& block,
                std::string_view name) {
  files::WriteResult result = ExportData(files::Folder::open(folder), block, name);
  if (!result.ok()) reportFailures(folder, {{folder / fileName(name), std::move(result.error)}});
}

std::vector<ExportFailure> exportInto(const files::Folder& folder, const ResultRecord* record) {
  return writeExport(folder, filesToExport(record));
}

void exportCommand() {
  const auto chosen = panel::dialogs().selectFolder("Select Export Directory");
  if (!chosen || chosen->empty()) return;
  if (blocksWithData().empty()) {
    panel::dialogs().status("Nothing exported: no stage holds data yet");
    return;
  }
  // The results of the run loaded from a file; blocks alone (none loaded) have none.
  std::optional<ResultRecord> record;
  if (data::QUELTdata.valid != 0 && !data::QUELTfilename.empty())
    record = makeResultRecord(data::QUELTfilename, true);
  const std::vector<ExportFile> files = filesToExport(record ? &*record : nullptr);
  if (!replaceAgreed(*chosen, files)) return;
  const std::size_t failed = writeExport(files::Folder::open(*chosen), files).size();
  if (failed < files.size())
    panel::dialogs().status("Exported " +
                            panel::counted(static_cast<long long>(files.size() - failed), "file") +
                            " to " + *chosen);
}

} // namespace quelt::app
