#include "session/calibration_sequence.h"

#include "files/reading.h"
#include "import/calibration_sequence.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/run_loader.h"
#include "session/search_inputs.h"
#include "text/message_detail.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

namespace quelt::session {

using namespace quelt::importing;

namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

// Reads one line, keeping at most kSequenceLineLength characters of it. False at the end.
bool readLine(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kSequenceLineLength) line.push_back(static_cast<char>(c));
  }
  return any;
}

// Loads, analyses and searches each listed run, one table row per run, up to six.
void runSequence(std::istream& in, const fs::path& folder) {
  std::string line;
  int runs = 0;
  while (runs < kCalibrationRows && readLine(in, line)) {
    const auto entry = parseSequenceLine(line);
    if (!entry) continue;
    session::QUELTfilename = sequenceRunPath(folder, entry->runName);
    // With AutoAnalysis on the load returns only after the search has run.
    if (Load(0, MP::AutoCal, panel::Event::Commit, nullptr, 0, 0) != 0) break;
    ++runs;
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, runs, entry->concentration);
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, runs, searchedRatio());
  }
}

} // namespace

void clearCalibrationTable() {
  for (int row = 1; row <= kCalibrationRows; ++row)
    for (int column = 1; column <= 2; ++column)
      panel::setCellValue(panel::mainpanel, MP::CalibrationTable, column, row, 0.0);
}

double searchedRatio() {
  const auto [ttpA, ttpB] = session::searchedTtps();
  if (!ttpA || !ttpB) return 0.0;
  const double ratio = *ttpA / *ttpB;
  return std::isfinite(ratio) ? ratio : 0.0;
}

int AutoCal(int, int, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  const auto chosen = panel::dialogs().openFile("Load calibration sequence", "*.cal");
  if (!chosen) return 0;

  const fs::path sequence = absoluteOrAsGiven(*chosen);
  // Only a regular file of a sequence's size is read: a folder, a pipe, a device or a file far
  // larger than any sequence counts as a file that cannot be opened, so that nothing waits on a
  // pipe or reads an endless device, and a huge file is refused before it is read.
  std::error_code error;
  std::optional<std::string> text;
  if (fs::is_regular_file(sequence, error))
    text = files::readWholeFile(sequence, kMaxSequenceFileBytes);
  if (!text) {
    panel::messagePopup("Error", "File error",
                        text::unreadableFile(*chosen, kMaxSequenceFileBytes));
    return -1;
  }
  std::istringstream in(std::move(*text));

  panel::displayPanel(panel::waitpanel);
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  panel::setString(panel::mainpanel, MP::CalFilename, sequence.filename().string());
  clearCalibrationTable();

  runSequence(in, sequence.parent_path());

  panel::callControlCallback(MP::CalibrationTable, 0, panel::Event::Commit);
  panel::callControlCallback(MP::Model, MP::Model, panel::Event::Commit);
  panel::hidePanel(panel::waitpanel);
  return 0;
}

} // namespace quelt::session
