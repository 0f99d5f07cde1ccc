/*
 * Parses the text of a plate table, a time column followed by one column per well. parsePlateTable
 * takes the axis from the first header field through axisOfHeader and the wells from the others
 * through wellsOfHeader, then lets readReading append one record at a time to the table. The
 * header has to be done first, because the number of wells sets how many fields a reading must
 * have. The first problem ends the parse, and the half-filled table is dropped.
 */
#include "import/plate_table.h"

#include "import/delimited_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace quelt::importing {

namespace {

using plate::Axis;
using plate::Problem;

// One accepted spelling of a unit, with the axis it selects.
struct UnitName {
  std::string_view name;
  Axis axis;
};

// The names are in lower case without blanks, because unitNamed brings a word into that form
// before it compares.
constexpr std::array<UnitName, 13> kUnits{{{"cycle", Axis::Cycle},
                                           {"cycles", Axis::Cycle},
                                           {"s", Axis::Second},
                                           {"sec", Axis::Second},
                                           {"second", Axis::Second},
                                           {"seconds", Axis::Second},
                                           {"min", Axis::Minute},
                                           {"minute", Axis::Minute},
                                           {"minutes", Axis::Minute},
                                           {"h", Axis::Hour},
                                           {"hr", Axis::Hour},
                                           {"hour", Axis::Hour},
                                           {"hours", Axis::Hour}}};

// std::tolower is undefined for negative values, hence the cast to unsigned char.
std::string lowered(std::string_view text) {
  std::string out;
  for (char c : text)
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  // Text of blanks alone, or none, ends here; substr would throw with npos as its start.
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The whole word has to match, apart from case and surrounding blanks: " Min " is minutes, while
// "mins" is no unit.
std::optional<Axis> unitNamed(std::string_view word) {
  const std::string name = trimmed(lowered(word));
  for (const UnitName& unit : kUnits)
    if (unit.name == name) return unit.axis;
  return std::nullopt;
}

// Between the last opening bracket of either kind and its closing one; none without brackets.
std::optional<std::string_view> bracketed(std::string_view header) {
  // Round brackets are tried before square ones, so "Time (s) [h]" gives "s".
  for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
    const std::size_t from = header.rfind(open);
    const std::size_t to = header.rfind(close);
    // Of several pairs the last one counts: "Time (well) (s)" gives "s". "()" gives an empty word,
    // which names no unit.
    if (from != std::string_view::npos && to != std::string_view::npos && to > from)
      return header.substr(from + 1, to - from - 1);
  }
  return std::nullopt;
}

std::string at(const std::string& name, int line) {
  return name + ", line " + std::to_string(line) + ": ";
}

// The column comes in counted from 0 and is shown counted from 1.
std::string at(const std::string& name, int line, std::size_t column) {
  return name + ", line " + std::to_string(line) + ", column " + std::to_string(column + 1) + ": ";
}

std::string quotedText(const std::string& text) {
  return "'" + text + "'";
}

// The wells of the header's columns after the first.
std::variant<std::vector<std::string>, Problem> wellsOfHeader(const DelimitedRecord& header,
                                                              const std::string& name) {
  std::vector<std::string> wells;
  std::map<std::string, std::size_t> columnOf;
  // Field 0 is the time column, so the well at index w of the result stands in field w + 1 of each
  // record.
  for (std::size_t column = 1; column < header.fields.size(); ++column) {
    const std::optional<std::string> well = plate::wellName(header.fields[column]);
    if (!well)
      return Problem{at(name, header.line, column) + "the header " +
                     quotedText(header.fields[column]) +
                     " is not a well name; every column after the time is one well, A1 to P24"};
    // Compared in wellName's spelling, so two spellings that it makes the same count as one well.
    if (const auto seen = columnOf.find(*well); seen != columnOf.end())
      return Problem{at(name, header.line, column) + "well " + *well +
                     " has a column already (column " + std::to_string(seen->second + 1) + ")"};
    columnOf[*well] = column;
    wells.push_back(*well);
  }
  return wells;
}

// Appends one reading to the table, or returns what is wrong with it. A failure can leave the time
// and some of the wells already appended, so the table must not be used after one.
std::optional<Problem> readReading(const DelimitedRecord& record, char separator,
                                   const std::string& name, PlateTable& table) {
  const std::size_t expected = table.wells.size() + 1;
  // Checked before the fields are read, since the loop below indexes one field for each well.
  if (record.fields.size() != expected)
    return Problem{at(name, record.line) + "expected " + std::to_string(expected) +
                   " fields (the time and " + std::to_string(table.wells.size()) +
                   (table.wells.size() == 1 ? " well" : " wells") + "), found " +
                   std::to_string(record.fields.size())};
  const std::optional<double> x = decimalNumber(record.fields[0], separator);
  if (!x)
    return Problem{at(name, record.line, 0) + "expected the time as a number, found " +
                   quotedText(record.fields[0])};
  // The first time is free, and may be 0 or negative. After it an equal time is refused as well as
  // an earlier one: 30 after 30 is a problem.
  if (!table.x.empty() && !(*x > table.x.back()))
    return Problem{at(name, record.line, 0) + "the time " + record.fields[0] +
                   " does not come after the line before's; times must rise from line to line"};
  table.x.push_back(*x);
  for (std::size_t w = 0; w < table.wells.size(); ++w) {
    const std::optional<double> value = decimalNumber(record.fields[w + 1], separator);
    if (!value)
      return Problem{at(name, record.line, w + 1) + "expected the reading of well " +
                     table.wells[w] + " as a number, found " + quotedText(record.fields[w + 1])};
    // After a reading that succeeds, each well's list is as long as table.x, so one index serves
    // both.
    table.fluorescence[w].push_back(*value);
  }
  return std::nullopt;
}

} // namespace

// Tries the whole header, then the brackets, then the last word: "Cycle" is found by the first,
// "Time (s)" by the second, "time_min" by the third.
std::optional<Axis> axisOfHeader(std::string_view header) {
  if (const auto unit = unitNamed(header)) return unit;
  // Brackets settle the matter even when they hold no unit: "Time (run) s" gives none, and the
  // last word is not tried.
  if (const auto inBrackets = bracketed(header)) return unitNamed(*inBrackets);
  // In "time_min" the break is at 4, so the word starts at 5 and is "min".
  const std::size_t lastBreak = header.find_last_of(" _");
  if (lastBreak == std::string_view::npos) return std::nullopt;
  return unitNamed(header.substr(lastBreak + 1));
}

std::variant<PlateTable, Problem> parsePlateTable(std::string_view text, const std::string& name) {
  auto split = splitDelimited(text);
  if (auto* problem = std::get_if<std::string>(&split)) return Problem{name + ", " + *problem};
  const DelimitedText& delimited = std::get<DelimitedText>(split);
  if (delimited.records.empty())
    return Problem{name + " is empty: expected a header line, the time column (for example "
                          "\"Time (s)\" or \"Cycle\") and then one column per well"};
  const DelimitedRecord& header = delimited.records.front();
  PlateTable table;
  // Looked at before the wells, so a table whose header lacks a unit reports that first.
  const std::optional<Axis> axis = axisOfHeader(header.fields[0]);
  if (!axis)
    return Problem{at(name, header.line, 0) + "the time column's header " +
                   quotedText(header.fields[0]) +
                   " names no unit; expected cycle, s, min or h, as in \"Cycle\" or \"Time (s)\""};
  table.axis = *axis;
  if (header.fields.size() < 2)
    return Problem{at(name, header.line) + "expected a column per well after the time column"};
  auto wells = wellsOfHeader(header, name);
  if (auto* problem = std::get_if<Problem>(&wells)) return *problem;
  table.wells = std::get<std::vector<std::string>>(std::move(wells));
  // One empty list per well, which readReading needs in place because it appends to them by index.
  table.fluorescence.resize(table.wells.size());
  // Record 0 is the header.
  for (std::size_t r = 1; r < delimited.records.size(); ++r)
    if (auto problem = readReading(delimited.records[r], delimited.separator, name, table))
      return *problem;
  // A header without readings is a problem, so a table that is returned has at least one time.
  if (table.x.empty()) return Problem{name + ": no readings below the header line"};
  return table;
}

} // namespace quelt::importing
