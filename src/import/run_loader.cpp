#include "import/run_loader.h"

#include "data/data_store.h"
#include "import/load_details.h"
#include "import/measured_run.h"
#include "import/run_file_reader.h"
#include "panel/colors.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "text/message_detail.h"
#include "panel/toolkit.h"
#include "pipeline/stage_tracker.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

namespace quelt::importing {

namespace {

using namespace quelt::data;
namespace panel = quelt::panel;
namespace MP = quelt::panel::MainPanel;

constexpr int kMinimumLines = 10;

void error(const char* text, const std::string& detail = {}) {
  panel::messagePopup("Error", text, detail);
}
void warning(const char* text, const std::string& detail = {}) {
  panel::messagePopup("Warning", text, detail);
}

// Only a regular file is opened: a folder, a device or a pipe counts as a file that cannot be
// opened, so that nothing waits on a pipe or reads an endless device. The file checks again what
// it opened, so nothing swapped in between is read either.
bool openForReading(const std::string& path, FileChunks& file) {
  std::error_code ignored;
  if (path.empty() || !std::filesystem::is_regular_file(path, ignored)) return false;
  return file.open(path);
}

// Reads one file's data lines; false when the file cannot be opened or holds too few of them.
std::optional<int> readFile(const std::string& path, int expectedCount, int firstColumn,
                            const char* openFailure) {
  FileChunks file;
  if (!openForReading(path, file)) {
    error(openFailure, text::unreadableFile(path, kMaxRunFileBytes));
    return std::nullopt;
  }
  const DataLines lines =
      readDataLines(file, expectedCount, firstColumn, colData, workingStorage.fileChunk);
  if (lines.reachedCapacity)
    warning("The data file has too many rows(>=32000), it may be truncated",
            tooManyLinesDetail(path));
  file.close();
  if (lines.count < kMinimumLines) {
    error("Insufficient data (<10) or wrong number of columns",
          fewLinesDetail(path, lines, expectedCount, kMinimumLines, firstColumn != 0));
    return std::nullopt;
  }
  return lines.count;
}

// The run's columns, named for messages: the file and column each channel's times come from
// (columns past the run file's belong to the negative file).
MeasuredRun describedColumns(int m) {
  MeasuredRun run = measuredColumns(m);
  run.name = shownName(QUELTfilename);
  for (int c = 0; c < kChannels; ++c) {
    const int raw = dataLoc[static_cast<std::size_t>(kTimeEntry + c)];
    const bool negative = negCols != 0 && raw >= cols;
    run.timeSource[static_cast<std::size_t>(c)] =
        shownName(negative ? NEGfilename : QUELTfilename) + ", column " +
        std::to_string(negative ? raw - cols + 1 : raw + 1);
  }
  return run;
}

// Reads, checks and resamples the run; the grid length on success.
std::optional<int> readRun() {
  panel::setString(panel::mainpanel, MP::Filename, shownName(QUELTfilename));
  const std::optional<int> runLines = readFile(QUELTfilename, cols, 0, "QUELT file error");
  if (!runLines) return std::nullopt;
  colData.runLines = *runLines;
  int m = *runLines;
  if (negCols != 0) {
    const std::optional<int> negativeLines =
        readFile(NEGfilename, negCols, cols, "Negative file error");
    if (!negativeLines) return std::nullopt;
    colData.negativeLines = *negativeLines;
    m = std::min(m, *negativeLines);
  }
  return resampleMeasured(describedColumns(m));
}

std::string columnsDetail() {
  return "the Columns box holds \"" + panel::getString(panel::mainpanel, MP::Columns) +
         "\", which has not passed its check";
}

int chooseNegativeFile() {
  if (panel::buttonColor(panel::mainpanel, MP::LoadNeg) == panel::Color::Red) {
    warning("The current column format does not expect a negative data file");
    return 0;
  }
  const std::optional<std::string> path = panel::dialogs().openFile("Load negative data", "*.csv");
  if (!path) return 0;
  NEGfilename = *path;
  panel::setString(panel::mainpanel, MP::NegFilename, shownName(NEGfilename));
  panel::setButtonColor(panel::mainpanel, MP::LoadNeg, panel::Color::Green);
  return 0;
}

int loadRun(int control) {
  if (panel::buttonColor(panel::mainpanel, MP::LoadNeg) == panel::Color::Yellow) {
    error("The current column format expects a negative data file");
    return -1;
  }
  // The calibration runner has put the path in place and keeps its own wait panel.
  const bool fromCalibration = control == MP::AutoCal;
  if (!fromCalibration) {
    const std::optional<std::string> path = panel::dialogs().openFile("Load QUELT data", "*.csv");
    if (!path) return 0;
    QUELTfilename = *path;
    panel::displayPanel(panel::waitpanel);
  }
  const int status = finishLoad(readRun());
  if (!fromCalibration) {
    if (status == 0) panel::dialogs().runLoaded(QUELTfilename);
    panel::hidePanel(panel::waitpanel);
  }
  return status;
}

} // namespace

int Load(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Red) {
    error("Column format is not valid", columnsDetail());
    return -1;
  }
  if (control == MP::LoadNeg) return chooseNegativeFile();
  return loadRun(control);
}

} // namespace quelt::importing
