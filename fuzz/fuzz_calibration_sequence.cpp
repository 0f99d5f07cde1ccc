// The calibration sequence reader: every line of the bytes is read as a sequence entry, and the
// bytes then run as a sequence file through AutoCal, beside two small runs ("a.csv", "b.csv")
// that its lines may name, so that whole calibrations run as well as failing ones.

#include "fuzz_program.h"
#include "import/calibration_sequence.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace {

using namespace quelt;
using fuzz::require;
namespace MP = panel::MainPanel;

bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void checkEntry(std::string_view line) {
  const auto entry = importing::parseSequenceLine(line);
  if (!entry) return;
  require(std::isfinite(entry->concentration), "a non-finite concentration");
  require(!entry->runName.empty(), "an entry without a name");
  for (const char c : entry->runName)
    require(!isBlank(c) && c != '\0', "a name holding a blank or NUL");
  require(line.find(entry->runName) != std::string_view::npos, "a name not taken from the line");
}

// A run of 60 lines in the shipped four-column layout, its TTPs within the run.
std::string smallRun(double rise) {
  std::string text = "Time,Chan A,Chan B,Temp\n";
  char line[96];
  for (int i = 0; i < 60; ++i) {
    const double t = i * 20.0;
    const double a = 1000 + 4000 / (1 + std::exp(-(t - 500 * rise) / 40));
    const double b = 1000 + 4000 / (1 + std::exp(-(t - 600) / 40));
    std::snprintf(line, sizeof line, "%g,%.3f,%.3f,%.2f\n", t, a, b, 25.0 + i);
    text += line;
  }
  return text;
}

void writeRuns() {
  static const bool written = [] {
    fuzz::FuzzProgram& program = fuzz::FuzzProgram::get();
    for (const auto& [name, rise] : {std::pair{"a.csv", 1.0}, std::pair{"b.csv", 1.3}}) {
      const std::string run = smallRun(rise);
      program.write(name, std::span(reinterpret_cast<const std::uint8_t*>(run.data()), run.size()));
    }
    return true;
  }();
  (void)written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    checkEntry(text.substr(start, std::min(end - start, importing::kSequenceLineLength)));
    start = end + 1;
  }

  fuzz::FuzzProgram& program = fuzz::FuzzProgram::get();
  writeRuns();
  const auto sequence = program.write("sequence.cal", std::span(data, size));
  program.dialogs().clear();
  program.dialogs().answer(sequence.string());
  const int result = panel::dispatchEvent(panel::mainpanel, MP::AutoCal, panel::Event::Commit);
  require(result == 0, "a readable sequence file did not run");
  require(panel::getInt(panel::mainpanel, MP::AutoAnalysis) == 1, "AutoAnalysis not left on");
  require(panel::getString(panel::mainpanel, MP::CalFilename) == "sequence.cal",
          "CalFilename not shown");
  require(!panel::panel(panel::waitpanel).visible(), "the wait panel stayed up");
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column)
      require(std::isfinite(panel::cellValue(panel::mainpanel, MP::CalibrationTable, column, row)),
              "a non-finite calibration cell");
  require(std::isfinite(panel::getDouble(panel::mainpanel, MP::ModelGain)) &&
              std::isfinite(panel::getDouble(panel::mainpanel, MP::ModelOffset)),
          "a non-finite model");
  return 0;
}
