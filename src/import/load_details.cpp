/*
 * Builds the detail lines of load messages from values the callers have already worked out;
 * nothing here opens a data file or decides whether a load fails. The detail for too few lines
 * does the most work: it finds the count of numbers most common among the passed-over lines, then
 * a profile whose column format has that count.
 */
#include "import/load_details.h"

#include "import/column_format_text.h"
#include "text/message_detail.h"

#include <array>
#include <filesystem>
#include <optional>

namespace quelt::importing {

namespace {

constexpr std::array<const char*, 4> kChannelNames{"A", "B", "NA", "NB"};

// The most usual count of numbers among the lines passed over, headers and blank lines left
// aside; nullopt when every line passed over held none.
std::optional<int> usualOtherCount(const DataLines& lines) {
  std::optional<int> usual;
  // Starting at 1 leaves out lines without numbers. The strict comparison lets the smaller count
  // win a tie: ten lines of 3 numbers and ten of 5 give 3.
  for (int count = 1; count <= kMaxFields; ++count) {
    const int seen = lines.skippedByCount[static_cast<std::size_t>(count)];
    if (seen > 0 && (!usual || seen > lines.skippedByCount[static_cast<std::size_t>(*usual)]))
      usual = count;
  }
  return usual;
}

// The first parser profile whose run files (or negative files) have `count` columns.
std::optional<std::string> profileReading(int count, bool negativeFile,
                                          std::span<const Profile> profiles) {
  for (const Profile& profile : profiles) {
    const ColumnFormatText format = parseColumnFormat(profile.format);
    const std::optional<int>& columns = negativeFile ? format.negativeColumns : format.columns;
    // The first match in list order wins. A format whose text ends before the wanted column count
    // has no value here and cannot match.
    if (columns && *columns == count) return profile.label;
  }
  return std::nullopt;
}

} // namespace

std::string shownName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::string fewLinesDetail(const std::string& path, const DataLines& lines, int expectedCount,
                           int minimumLines, bool negativeFile, std::span<const Profile> profiles) {
  const std::string name = shownName(path) + ": ";
  const std::optional<int> usual = usualOtherCount(lines);
  // With 7 fitting lines against 3 of the most usual other count, the file is reported as short;
  // with 7 against 120, the detail names the other count instead. A tie also goes that way.
  if (!usual || lines.skippedByCount[static_cast<std::size_t>(*usual)] < lines.count)
    return name + "only " + text::counted(lines.count, "line") +
           (lines.count == 1 ? " holds " : " hold ") + text::counted(expectedCount, "number") +
           "; at least " + std::to_string(minimumLines) + " are needed";
  const int seen = lines.skippedByCount[static_cast<std::size_t>(*usual)];
  std::string detail = name + text::counted(seen, "line") + (seen == 1 ? " holds " : " hold ") +
                       text::counted(*usual, "number") + "; the column format expects " +
                       std::to_string(expectedCount);
  if (const auto profile = profileReading(*usual, negativeFile, profiles))
    detail += " \xE2\x80\x94 the " + *profile + " profile reads " + std::to_string(*usual);
  return detail;
}

std::string tooManyLinesDetail(const std::string& path) {
  return shownName(path) + ": only the first 32000 data lines are read";
}

// `channel` must be 0 to 3, as it indexes kChannelNames. `reading` belongs to the later of the two
// times, `after`, and is printed as given, so callers count it from 1.
std::string timeNotRisingDetail(const std::string& source, int channel, int reading, double before,
                                double after) {
  return (source.empty() ? std::string() : source + ": ") + "the time of channel " +
         kChannelNames[static_cast<std::size_t>(channel)] + " does not rise at reading " +
         std::to_string(reading) + ": " + text::shortNumber(after) + " after " +
         text::shortNumber(before);
}

std::string gridTooLongDetail(double lastMinutes, double samplesNeeded, double intTimeSeconds,
                              double cutMinutes) {
  // The interval arrives in seconds and is shown in milliseconds: 0.5 gives 500 ms.
  return "the run lasts " + text::shortNumber(lastMinutes) +
         " minutes: " + text::shortNumber(samplesNeeded) + " samples of " +
         text::shortNumber(intTimeSeconds * 1000) + " ms would be needed; the data are cut at " +
         text::shortNumber(cutMinutes) + " minutes";
}

} // namespace quelt::importing
