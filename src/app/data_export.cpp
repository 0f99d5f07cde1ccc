#include "app/data_export.h"

#include "data/data_store.h"
#include "ui/dialogs.h"
#include "ui/toolkit.h"

#include <charconv>
#include <string>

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

} // namespace

files::WriteResult ExportData(const files::Folder& folder, const data::ChannelBlock& block,
                              std::string_view name) {
  if (block.valid == 0) return {};
  data::copy(block, data::myData);
  files::WriteResult result =
      files::writeWholeFile(folder, std::string(name) + ".csv", exportText(data::myData, name));
  if (!result.ok())
    ui::messagePopup("Error",
                     "Could not write export file to disk. Try running in administrator mode");
  return result;
}

void ExportData(const std::filesystem::path& folder, const data::ChannelBlock& block,
                std::string_view name) {
  ExportData(files::Folder::open(folder), block, name);
}

std::vector<ExportFailure> exportInto(const files::Folder& folder) {
  ui::displayPanel(ui::waitpanel);
  ui::processDrawEvents();
  const struct {
    const data::ChannelBlock& block;
    std::string_view name;
  } blocks[] = {
      {data::QUELTdata, "QUELT"},         {data::filteredData, "Filtered"},
      {data::croppedData, "Cropped"},     {data::decimData, "Deciminated"},
      {data::diffData, "Differentiated"}, {data::normData, "Normalized"},
      {data::compData, "Relative"},
  };
  std::vector<ExportFailure> failures;
  for (const auto& [block, name] : blocks) {
    files::WriteResult result = ExportData(folder, block, name);
    if (!result.ok())
      failures.push_back({folder.path() / (std::string(name) + ".csv"), std::move(result.error)});
  }
  ui::hidePanel(ui::waitpanel);
  return failures;
}

void exportCommand() {
  const auto folder = ui::dialogs().selectFolder("Select Export Directory");
  if (!folder || folder->empty()) return;
  exportInto(files::Folder::open(*folder));
}

} // namespace quelt::app
