#include "import/run_reading.h"

#include "import/run_file_reader.h"
#include "text/message_detail.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

namespace quelt::importing {

namespace {

// Only a regular file is opened: a folder, a device or a pipe counts as a file that cannot be
// opened, so that nothing waits on a pipe or reads an endless device. The file checks again what
// it opened, so nothing swapped in between is read either.
bool openForReading(const std::string& path, FileChunks& file) {
  std::error_code ignored;
  if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return false;
  return file.open(path);
}

// One file's data lines, or none when the file cannot be opened or holds too few of them.
std::optional<std::vector<std::vector<double>>> readFile(const std::string& path, int expectedCount,
                                                         bool negativeFile, const char* openFailure,
                                                         std::span<const Profile> profiles,
                                                         text::Messages& messages) {
  FileChunks file;
  if (!openForReading(path, file)) {
    messages.push_back(text::error(openFailure, text::unreadableFile(path, kMaxRunFileBytes)));
    return std::nullopt;
  }
  std::vector<char> buffer(std::size_t{1} << 18);
  DataColumns read = readDataColumns(file, expectedCount, buffer);
  if (read.lines.reachedCapacity)
    messages.push_back(text::warning(
        "The data file has too many rows(>=32000), it may be truncated", tooManyLinesDetail(path)));
  file.close();
  if (read.lines.count < kMinimumLines) {
    messages.push_back(text::error(
        "Insufficient data (<10) or wrong number of columns",
        fewLinesDetail(path, read.lines, expectedCount, kMinimumLines, negativeFile, profiles)));
    return std::nullopt;
  }
  return std::move(read.columns);
}

// The run's columns, named for messages: the file and column each channel's times come from
// (columns past the run file's belong to the negative file).
void describeColumns(data::Run& run, const std::string& path, const std::string& negativePath,
                     const ColumnMap& map) {
  run.name = shownName(path);
  for (int c = 0; c < kMapChannels; ++c) {
    const int raw = map.location[static_cast<std::size_t>(kTimeEntry + c)];
    const bool negative = map.negativeColumns != 0 && raw >= map.columns;
    run.timeSource[static_cast<std::size_t>(c)] =
        shownName(negative ? negativePath : path) + ", column " +
        std::to_string(negative ? raw - map.columns + 1 : raw + 1);
  }
}

} // namespace

RunReading readRun(const std::string& path, const std::string& negativePath, const ColumnMap& map,
                   std::span<const Profile> profiles) {
  RunReading result;
  auto columns = readFile(path, map.columns, false, "QUELT file error", profiles, result.messages);
  if (!columns) return result;
  std::size_t lines = columns->front().size();
  data::Run run;
  run.runLines = static_cast<int>(lines);
  if (map.negativeColumns != 0) {
    auto negative = readFile(negativePath, map.negativeColumns, true, "Negative file error",
                             profiles, result.messages);
    if (!negative) return result;
    run.negativeLines = static_cast<int>(negative->front().size());
    lines = std::min(lines, negative->front().size());
    for (auto& column : *negative)
      columns->push_back(std::move(column));
  }
  run.file = path;
  for (auto& column : *columns)
    column.resize(lines);
  run.columns = std::move(*columns);
  for (int e = 0; e < kMapEntries; ++e)
    if (map.present[static_cast<std::size_t>(e)])
      run.entry[static_cast<std::size_t>(e)] = map.location[static_cast<std::size_t>(e)];
  describeColumns(run, path, negativePath, map);
  result.run = std::move(run);
  return result;
}

} // namespace quelt::importing
