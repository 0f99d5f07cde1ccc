// A whole run load from bytes: the bytes become a run file (and, for the format with a separate
// negative file, the negative file too) and the real Load callback reads, checks and resamples
// it, with the whole stage chain behind it when automatic analysis is on. The first byte picks
// the column format, the time interpretation, the integration time and automatic analysis.

#include "fuzz_program.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace {

using namespace quelt;
using fuzz::require;
namespace MP = panel::MainPanel;

constexpr std::array<const char*, 4> kFormats{
    "950,4|0:1,2,4,1,3,4",             // time, A, B, temperature
    "60000,5|0:2,3,0,4,5,0",           // a time column per channel, no temperature
    "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8", // negatives in the run file
    "950,4|4:1,2,4,1,3,4,1,2,4,1,3,4", // a separate negative file
};
constexpr std::array<int, 4> kIntegrationTimes{500, 1000, 100, 7000};

constexpr std::array<std::string_view, 6> kLoadFailures{
    "QUELT file error",
    "Negative file error",
    "Insufficient data (<10) or wrong number of columns",
    "Time data indeces are not sequential and unique",
    "Data values are too large to interpolate",
    "The current column format expects a negative data file",
};

int configuration = -1;

void configure(int wanted) {
  if (wanted == configuration) return;
  configuration = wanted;
  panel::setInt(panel::mainpanel, MP::TimeData, (wanted >> 2) & 1);
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, (wanted >> 3) & 1);
  panel::setInt(panel::mainpanel, MP::IntTime,
                kIntegrationTimes[static_cast<std::size_t>(wanted >> 4)]);
  panel::setString(panel::mainpanel, MP::Columns, kFormats[static_cast<std::size_t>(wanted & 3)]);
  require(panel::dispatchEvent(panel::mainpanel, MP::Columns, panel::Event::Commit) == 0,
          "a shipped column format failed its check");
}

bool wiped(const session::ChannelBlock& block) {
  return block.valid == 0 && block.count == 0;
}

void checkLoaded() {
  const session::ChannelBlock& run = session::QUELTdata;
  require(run.valid == 1, "a loaded run is not marked valid");
  require(run.count >= 1 && run.count <= data::kCapacity, "sample count out of 1..32000");
  const auto n = static_cast<std::size_t>(run.count);
  for (int k = 0; k < 8; ++k) {
    if (session::hasData[static_cast<std::size_t>(k)] == 0) continue;
    const auto series = std::span<const double>(run.rows[static_cast<std::size_t>(k + 1)]).first(n);
    require(std::all_of(series.begin(), series.end(), [](double v) { return std::isfinite(v); }),
            "a non-finite value in the loaded run");
  }
  const auto time = std::span<const double>(run.rows[0]).first(n);
  require(std::adjacent_find(time.begin(), time.end(),
                             [](double a, double b) { return !(b > a); }) == time.end(),
          "the time row of the loaded run does not increase");
  // Later stages may hold NaN for a channel they cannot compute, but never an infinity.
  for (const session::ChannelBlock* block :
       {&session::filteredData, &session::croppedData, &session::decimData, &session::diffData}) {
    if (block->valid == 0) continue;
    require(block->count >= 0 && block->count <= data::kCapacity, "stage count out of range");
    for (const auto& row : block->rows)
      for (std::size_t i = 0; i < static_cast<std::size_t>(block->count); ++i)
        require(!std::isinf(row[i]), "an infinity in a stage block");
  }
}

void checkFailed(const std::vector<panel::ScriptedDialogs::Message>& messages) {
  for (const session::ChannelBlock* block :
       {&session::QUELTdata, &session::filteredData, &session::croppedData, &session::decimData,
        &session::diffData, &session::normData, &session::compData})
    require(wiped(*block), "a failed load left a stage block");
  require(!messages.empty() && messages.back().title == "Error" &&
              std::find(kLoadFailures.begin(), kLoadFailures.end(), messages.back().text) !=
                  kLoadFailures.end(),
          "a failed load without its message");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::FuzzProgram& program = fuzz::FuzzProgram::get();
  configure(data[0] & 0x3F);
  const auto bytes = std::span<const std::uint8_t>(data + 1, size - 1);
  const auto run = program.write("run.csv", bytes);
  program.dialogs().clear();
  if ((configuration & 3) == 3) {
    program.dialogs().answer(program.write("negative.csv", bytes).string());
    require(panel::dispatchEvent(panel::mainpanel, MP::LoadNeg, panel::Event::Commit) == 0,
            "choosing the negative file failed");
  }
  program.dialogs().answer(run.string());
  const int result = panel::dispatchEvent(panel::mainpanel, MP::Load, panel::Event::Commit);
  require(result == 0 || result == -1, "Load returned neither 0 nor -1");
  require(program.dialogs().pendingAnswers() == 0, "Load did not ask for the run file");
  require(!panel::panel(panel::waitpanel).visible(), "the wait panel stayed up");
  if (result == 0)
    checkLoaded();
  else
    checkFailed(program.dialogs().messages());
  return 0;
}
