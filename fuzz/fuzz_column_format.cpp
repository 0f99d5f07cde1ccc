// The column-format check: the bytes become the text of Columns, committed so that Init reads,
// checks and maps it, and are also read on their own by the column-format text reader (which is
// not bound to the field's 49 characters). The first byte picks the time interpretation, the
// next two the integration time.

#include "fuzz_program.h"
#include "import/column_format_text.h"
#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace {

using namespace quelt;
using fuzz::require;
namespace MP = panel::MainPanel;

// checkRefused compares the shown message with these texts whole, so a message reworded in the
// program has to be reworded here too.
constexpr std::array<std::string_view, 7> kCheckFailures{
    "Invalid time scale (must be greater than 0)",
    "Too many columns (>12) or minimums not met",
    "Invalid column location (loc>columns or loc<0)",
    "A data column and time column cannot occupy the same location",
    "A data column and temp column cannot occupy the same location",
    "A temp column and time column cannot occupy the same location",
    "No channels to process",
};

// The format is read from left to right, so a later part may be present only when the parts before
// it are: locations need both counts and the time scale, and the negative count needs the other
// two.
void checkText(std::string_view text) {
  const importing::ColumnFormatText format = importing::parseColumnFormat(text);
  require(format.locationCount >= 0 && format.locationCount <= importing::kLocations,
          "location count out of 0..12");
  if (format.locationCount > 0)
    require(format.timeScale && format.columns && format.negativeColumns,
            "locations read without the counts before them");
  if (format.negativeColumns) require(format.timeScale && format.columns, "counts out of order");
  // Only infinity is ruled out of the bare reader's result; checkAccepted asks more of the
  // session's time base, that it be finite and above zero.
  if (format.timeScale) require(!std::isinf(*format.timeScale), "an infinite time scale");
}

// The map a passed check leaves is safe to index the raw column array with.
void checkAccepted() {
  using session::cols, session::negCols, session::dataLoc, session::hasData;
  require(panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Green,
          "passed but not green");
  require(cols >= 1 && negCols >= 0 && cols + negCols <= 12, "passed with bad column counts");
  require(std::isfinite(session::timeBase) && session::timeBase > 0, "passed with a bad time base");
  require(std::isfinite(session::intTime) && session::intTime > 0,
          "passed with a bad integration time");
  bool anyChannel = false;
  for (std::size_t k = 0; k < dataLoc.size(); ++k) {
    // A series that is switched off is skipped, so its location may hold anything.
    if (hasData[k] == 0) continue;
    anyChannel = true;
    // Locations count from 0: with 4 columns and no negative ones, 0 to 3 pass and 4 fails.
    require(dataLoc[k] >= 0 && dataLoc[k] < cols + negCols, "an enabled location out of range");
  }
  require(anyChannel, "passed without a channel");
  for (int c = 0; c < 4; ++c) {
    // A channel's value and time are two entries of the same map, c places after their first
    // entries; they have to be on or off together, and when on, in different columns.
    const auto value = static_cast<std::size_t>(data::kValueEntry + c);
    const auto time = static_cast<std::size_t>(data::kTimeEntry + c);
    require(hasData[value] == hasData[time], "a channel enabled without its value or time");
    if (hasData[value]) require(dataLoc[value] != dataLoc[time], "value and time share a column");
  }
  const int expected = negCols != 0 ? panel::Color::Yellow : panel::Color::Red;
  require(panel::buttonColor(panel::mainpanel, MP::LoadNeg) == expected,
          "LoadNeg in the wrong colour");
}

// A refusal has to show in two places: the red field and a single "Error" dialog. Two messages for
// one format fail as surely as none, so the check must stop at its first finding.
void checkRefused(const std::vector<panel::ScriptedDialogs::Message>& messages) {
  require(panel::textBgColor(panel::mainpanel, MP::Columns) == panel::Color::Red,
          "failed but not red");
  require(messages.size() == 1 && messages[0].title == "Error" &&
              std::find(kCheckFailures.begin(), kCheckFailures.end(), messages[0].text) !=
                  kCheckFailures.end(),
          "a failed check without exactly one of its messages");
}

} // namespace

// The raw text goes to the reader first, then through the panel. Time interpretation and
// integration time are set before the commit because the check runs inside it, and its outcome is
// read from the panel and the session's globals straight afterwards.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  fuzz::FuzzProgram& program = fuzz::FuzzProgram::get();
  const std::string text(reinterpret_cast<const char*>(data + 3), size - 3);
  checkText(text);

  panel::setInt(panel::mainpanel, MP::TimeData, data[0] & 1);
  // Low byte first, so 0xF4 0x01 gives 500; the range is 0 to 65535, which brings a zero
  // integration time to the check as well.
  panel::setInt(panel::mainpanel, MP::IntTime, data[1] | (data[2] << 8));
  panel::setString(panel::mainpanel, MP::Columns, text);
  // Messages left by an earlier input would upset the count of exactly one in checkRefused.
  program.dialogs().clear();
  const int result = panel::dispatchEvent(panel::mainpanel, MP::Columns, panel::Event::Commit);
  require(result == 0 || result == -1, "Init returned neither 0 nor -1");
  if (result == 0)
    checkAccepted();
  else
    checkRefused(program.dialogs().messages());
  return 0;
}
