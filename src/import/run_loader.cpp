#include "import/run_loader.h"

#include "data/data_store.h"
#include "import/resampling.h"
#include "import/run_file_reader.h"
#include "pipeline/stage_tracker.h"
#include "ui/colors.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/toolkit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quelt::importing {

namespace {

using namespace quelt::data;
namespace ui = quelt::ui;
namespace MP = quelt::ui::MainPanel;

constexpr int kMinimumLines = 10;

// The file comes in chunks of this size.
constexpr std::size_t kChunkBytes = std::size_t{1} << 18;

void error(const char* text) {
  ui::messagePopup("Error", text);
}
void warning(const char* text) {
  ui::messagePopup("Warning", text);
}

// The file name without drive and folder.
std::string fileNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string();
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
    error(openFailure);
    return std::nullopt;
  }
  const auto buffer = std::make_unique_for_overwrite<char[]>(kChunkBytes);
  const DataLines lines = readDataLines(file, expectedCount, firstColumn, colData,
                                        std::span<char>(buffer.get(), kChunkBytes));
  if (lines.reachedCapacity)
    warning("The data file has too many rows(>=32000), it may be truncated");
  file.close();
  if (lines.count < kMinimumLines) {
    error("Insufficient data (<10) or wrong number of columns");
    return std::nullopt;
  }
  return lines.count;
}

bool channelEnabled(int c) {
  return hasData[static_cast<std::size_t>(kValueEntry + c)] != 0;
}
bool seriesEnabled(int k) {
  return hasData[static_cast<std::size_t>(k)] != 0;
}
int columnOf(int entry) {
  return dataLoc[static_cast<std::size_t>(entry)];
}

std::span<const double> column(int entry, int m) {
  return std::span<const double>(colData.columns[static_cast<std::size_t>(columnOf(entry))])
      .first(static_cast<std::size_t>(m));
}

bool timeColumnsIncrease(int m) {
  for (int c = 0; c < kChannels; ++c) {
    if (!channelEnabled(c)) continue;
    const std::span<const double> t = column(kTimeEntry + c, m);
    if (std::adjacent_find(t.begin(), t.end(), [](double a, double b) { return !(b > a); }) !=
        t.end())
      return false;
  }
  return true;
}

// Grid steps per file time unit.
double stepsPerTimeUnit() {
  return timeBase / intTime;
}

// Samples of the grid: from time 0 to the latest last time of the enabled channels.
int gridLength(int m) {
  double last = 0;
  for (int c = 0; c < kChannels; ++c)
    if (channelEnabled(c))
      last = std::max(last, column(kTimeEntry + c, m)[static_cast<std::size_t>(m - 1)]);
  double steps = last * stepsPerTimeUnit();
  if (!(steps + 1 <= kCapacity)) {
    warning("Data interpolation will generate too much data (>32000). Data will be truncated");
    steps = kCapacity - 1;
  }
  return static_cast<int>(std::floor(steps)) + 1;
}

int timeColumnOf(int k) {
  return columnOf(kTimeEntry + k % kChannels);
}

// The first enabled series before series k that reads the same time and value columns, or -1.
// One temperature column commonly feeds both temperature series of a channel pair.
int twinOf(int k) {
  for (int e = 0; e < k; ++e)
    if (seriesEnabled(e) && timeColumnOf(e) == timeColumnOf(k) && columnOf(e) == columnOf(k))
      return e;
  return -1;
}

// Resamples series k and every later enabled series over the same time column in one go: they
// share their knots. Twins are marked done and left to be copied.
bool resampleTimeColumn(int k, int m, int n, std::array<bool, kSeries>& done,
                        std::span<double> storage) {
  std::array<std::span<const double>, kSeries> values;
  std::array<std::span<double>, kSeries> samples;
  std::size_t count = 0;
  for (int e = k; e < kSeries; ++e) {
    if (!seriesEnabled(e) || timeColumnOf(e) != timeColumnOf(k)) continue;
    done[static_cast<std::size_t>(e)] = true;
    if (twinOf(e) >= 0) continue;
    values[count] = column(e, m);
    samples[count] = QUELTdata.writable(e + 1, n);
    ++count;
  }
  return resampleSeries(column(kTimeEntry + k % kChannels, m), std::span(values).first(count),
                        stepsPerTimeUnit(), std::span(samples).first(count), storage);
}

bool resampleRun(int m, int n) {
  wipe(QUELTdata);
  for (int i = 0; i < n; ++i)
    QUELTdata.at(0, i) = i * intTime / 60.0;
  QUELTdata.count = n;
  std::array<bool, kSeries> done{};
  std::vector<double> storage(resamplingStorage(static_cast<std::size_t>(m)));
  for (int k = 0; k < kSeries; ++k) {
    if (!seriesEnabled(k) || done[static_cast<std::size_t>(k)]) continue;
    if (!resampleTimeColumn(k, m, n, done, storage)) {
      // Finite values so large that the spline overflows: no infinity may enter the data.
      error("Data values are too large to interpolate");
      return false;
    }
  }
  for (int k = 0; k < kSeries; ++k) {
    const int twin = seriesEnabled(k) ? twinOf(k) : -1;
    if (twin < 0) continue;
    const std::span<const double> from =
        std::as_const(QUELTdata).series(twin).first(static_cast<std::size_t>(n));
    std::copy(from.begin(), from.end(), QUELTdata.writable(k + 1, n).begin());
  }
  return true;
}

// Reads, checks and resamples the run; the grid length on success.
std::optional<int> readRun() {
  ui::setString(ui::mainpanel, MP::Filename, fileNameOf(QUELTfilename));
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
  if (!timeColumnsIncrease(m)) {
    error("Time data indeces are not sequential and unique");
    return std::nullopt;
  }
  const int n = gridLength(m);
  if (!resampleRun(m, n)) return std::nullopt;
  return n;
}

int chooseNegativeFile() {
  if (ui::buttonColor(ui::mainpanel, MP::LoadNeg) == ui::Color::Red) {
    warning("The current column format does not expect a negative data file");
    return 0;
  }
  const std::optional<std::string> path = ui::dialogs().openFile("Load negative data", "*.csv");
  if (!path) return 0;
  NEGfilename = *path;
  ui::setString(ui::mainpanel, MP::NegFilename, fileNameOf(NEGfilename));
  ui::setButtonColor(ui::mainpanel, MP::LoadNeg, ui::Color::Green);
  return 0;
}

int loadRun(int control) {
  if (ui::buttonColor(ui::mainpanel, MP::LoadNeg) == ui::Color::Yellow) {
    error("The current column format expects a negative data file");
    return -1;
  }
  // The calibration runner has put the path in place and keeps its own wait panel.
  const bool fromCalibration = control == MP::AutoCal;
  if (!fromCalibration) {
    const std::optional<std::string> path = ui::dialogs().openFile("Load QUELT data", "*.csv");
    if (!path) return 0;
    QUELTfilename = *path;
    ui::displayPanel(ui::waitpanel);
  }
  const std::optional<int> n = readRun();
  if (n) {
    ui::setMaximum(ui::mainpanel, MP::FilterDelay, *n - 1);
    pipeline::TrackProgress(pipeline::Stage::Loaded);
  } else {
    pipeline::TrackProgress(pipeline::Stage::Reset);
  }
  if (!fromCalibration) ui::hidePanel(ui::waitpanel);
  return n ? 0 : -1;
}

} // namespace

int Load(int, int control, int event, void*, int, int) {
  if (event != ui::Event::Commit) return 0;
  if (ui::textBgColor(ui::mainpanel, MP::Columns) == ui::Color::Red) {
    error("Column format is not valid");
    return -1;
  }
  if (control == MP::LoadNeg) return chooseNegativeFile();
  return loadRun(control);
}

} // namespace quelt::importing
