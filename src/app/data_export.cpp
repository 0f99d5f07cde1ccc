#include "app/data_export.h"

#include "data/data_store.h"
#include "ui/dialogs.h"
#include "ui/message_detail.h"
#include "ui/toolkit.h"

#include <charconv>
#include <map>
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

std::vector<ExportedBlock> blocksWithData() {
  const ExportedBlock all[] = {
      {data::QUELTdata, "QUELT"},         {data::filteredData, "Filtered"},
      {data::croppedData, "Cropped"},     {data::decimData, "Deciminated"},
      {data::diffData, "Differentiated"}, {data::normData, "Normalized"},
      {data::compData, "Relative"},
  };
  std::vector<ExportedBlock> kept;
  for (const ExportedBlock& b : all)
    if (b.block.valid != 0) kept.push_back(b);
  return kept;
}

std::string fileName(std::string_view name) {
  return std::string(name) + ".csv";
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
    detail += ui::listOfNames(files[reason]) + " in " + folder.string() + ": " + reason;
  }
  return detail;
}

// One message for an export, naming every file that could not be written and why.
void reportFailures(const std::filesystem::path& folder,
                    const std::vector<ExportFailure>& failures) {
  if (failures.empty()) return;
  ui::messagePopup("Error",
                   "Could not write export file to disk. Try running in administrator mode",
                   failureDetail(folder, failures));
}

// The export files already in the folder, which the export would replace.
std::vector<std::string> filesInTheWay(const std::filesystem::path& folder,
                                       const std::vector<ExportedBlock>& blocks) {
  std::vector<std::string> present;
  for (const ExportedBlock& b : blocks) {
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(folder / fileName(b.name), error)))
      present.push_back(fileName(b.name));
  }
  return present;
}

bool replaceAgreed(const std::filesystem::path& folder, const std::vector<ExportedBlock>& blocks) {
  const std::vector<std::string> present = filesInTheWay(folder, blocks);
  if (present.empty()) return true;
  return ui::dialogs().confirm("Warning", "Replace the export files already in this folder?",
                               ui::listOfNames(present) + " in " + folder.string());
}

} // namespace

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

std::vector<ExportFailure> exportInto(const files::Folder& folder) {
  ui::displayPanel(ui::waitpanel);
  ui::processDrawEvents();
  std::vector<ExportFailure> failures;
  for (const ExportedBlock& b : blocksWithData()) {
    files::WriteResult result = ExportData(folder, b.block, b.name);
    if (!result.ok())
      failures.push_back({folder.path() / fileName(b.name), std::move(result.error)});
  }
  ui::hidePanel(ui::waitpanel);
  reportFailures(folder.path(), failures);
  return failures;
}

void exportCommand() {
  const auto chosen = ui::dialogs().selectFolder("Select Export Directory");
  if (!chosen || chosen->empty()) return;
  const std::vector<ExportedBlock> blocks = blocksWithData();
  if (blocks.empty()) {
    ui::dialogs().status("Nothing exported: no stage holds data yet");
    return;
  }
  if (!replaceAgreed(*chosen, blocks)) return;
  const std::size_t failed = exportInto(files::Folder::open(*chosen)).size();
  if (failed < blocks.size())
    ui::dialogs().status("Exported " +
                         ui::counted(static_cast<long long>(blocks.size() - failed), "file") +
                         " to " + *chosen);
}

} // namespace quelt::app
