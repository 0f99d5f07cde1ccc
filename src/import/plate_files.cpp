/*
 * Joins a plate table and its layout, two separate files, into one plate. readPlateFiles reads
 * both texts before it parses either, and returns the first problem it meets along the way.
 * plateOf then matches the parsed halves by well name and touches no file itself. The table
 * decides which wells come and in what order, the layout what each of them holds.
 */
#include "import/plate_files.h"

#include "files/reading.h"

#include <map>

namespace quelt::importing {

namespace {

using plate::Problem;

// When the read fails, the file is opened a second time just to learn the reason for the message.
std::variant<std::string, Problem> fileText(const std::filesystem::path& path) {
  if (std::optional<std::string> text = files::readWholeFile(path, kMaxPlateFileBytes))
    return std::move(*text);
  const std::string name = path.string();
  switch (files::openForReading(path, kMaxPlateFileBytes).refusal) {
  case files::ReadRefusal::TooLarge:
    return Problem{name + " is larger than 64 MiB; it is not read"};
  case files::ReadRefusal::NotRegular:
    return Problem{name + " is not a regular file; it is not read"};
  case files::ReadRefusal::CannotOpen:
  // None means that the second opening succeeded although the read before it did not, so only the
  // general message fits.
  case files::ReadRefusal::None:
  case files::ReadRefusal::ReadFailed:
    break;
  }
  return Problem{name + " could not be read"};
}

} // namespace

std::variant<plate::Plate, Problem> plateOf(const PlateTable& table,
                                            const std::vector<LayoutRow>& layout,
                                            const std::string& defaultTarget,
                                            const std::string& tableName,
                                            const std::string& layoutName) {
  std::map<std::string, std::size_t> columnOf;
  for (std::size_t w = 0; w < table.wells.size(); ++w)
    columnOf[table.wells[w]] = w;
  std::map<std::string, const LayoutRow*> rowOf;
  for (const LayoutRow& row : layout) {
    // The loop below walks the table's columns and would silently drop a layout row without one,
    // so such a row is refused here.
    if (!columnOf.count(row.well))
      return Problem{layoutName + ", line " + std::to_string(row.line) + ": well " + row.well +
                     " has no column in " + tableName};
    // Points into the caller's layout, which outlives the map.
    rowOf[row.well] = &row;
  }
  plate::Plate plate;
  plate.axis = table.axis;
  for (std::size_t w = 0; w < table.wells.size(); ++w) {
    const auto described = rowOf.find(table.wells[w]);
    if (described == rowOf.end()) {
      plate.undescribed.push_back(table.wells[w]);
      continue;
    }
    const LayoutRow& row = *described->second;
    // The wells share the table's one time column. Their place stays unset here;
    // plateTableDocument fills it in.
    plate.wells.push_back({row.well,
                           row.sample,
                           row.type,
                           row.quantity,
                           row.target.empty() ? defaultTarget : row.target,
                           {table.x, table.fluorescence[w]}});
  }
  return plate;
}

std::variant<plate::Plate, Problem> readPlateFiles(const std::filesystem::path& tablePath,
                                                   const std::filesystem::path& layoutPath) {
  auto tableText = fileText(tablePath);
  if (auto* problem = std::get_if<Problem>(&tableText)) return *problem;
  auto layoutText = fileText(layoutPath);
  if (auto* problem = std::get_if<Problem>(&layoutText)) return *problem;
  auto table = parsePlateTable(std::get<std::string>(tableText), tablePath.string());
  if (auto* problem = std::get_if<Problem>(&table)) return *problem;
  auto layout = parseLayout(std::get<std::string>(layoutText), layoutPath.string());
  if (auto* problem = std::get_if<Problem>(&layout)) return *problem;
  // The stem is the default target: a table "runs/actb.csv" gives "actb".
  return plateOf(std::get<PlateTable>(table), std::get<std::vector<LayoutRow>>(layout),
                 tablePath.stem().string(), tablePath.string(), layoutPath.string());
}

} // namespace quelt::importing
