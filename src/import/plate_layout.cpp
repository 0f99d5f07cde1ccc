/*
 * Parses the text of a plate layout into rows, stopping at the first thing wrong. parseLayout
 * splits the text into records, columnsOfHeader finds from the first one where each known column
 * stands, and rowOf uses these positions to check and convert the records below it. parseLayout
 * itself keeps the rule that spans rows, that a well is listed once. The messages carry the file's
 * name and, where one record is at fault, its line.
 */
#include "import/plate_layout.h"

#include "import/delimited_text.h"

#include <array>
#include <cctype>
#include <map>

namespace quelt::importing {

namespace {

using plate::Problem;

// The values index kColumnNames and ColumnPositions, so the order must match the names below. Unit
// stays behind the required columns, and kColumns, last, is their count.
enum Column { Well, Sample, Type, QuantityValue, Target, Unit, kColumns };
constexpr std::array<std::string_view, kColumns> kColumnNames{"well",     "sample", "type",
                                                              "quantity", "target", "unit"};
// Unit is 5, so the check in columnsOfHeader covers 0 to 4, well to target. A new required column
// belongs before Unit, an optional one after it.
constexpr int kRequiredColumns = Unit; // all but the unit

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
std::string lowered(std::string_view text) {
  std::string out;
  for (char c : text)
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string at(const std::string& name, int line) {
  return name + ", line " + std::to_string(line) + ": ";
}

std::string quotedText(const std::string& text) {
  return "'" + text + "'";
}

// Where each column is; -1 for an optional one that is absent.
using ColumnPositions = std::array<int, kColumns>;

// A header field that matches no known name is passed over. "Type,Note,Well" puts Type at 0 and
// Well at 2 and leaves the others at -1, after which the missing sample column is reported.
std::variant<ColumnPositions, Problem> columnsOfHeader(const DelimitedRecord& header,
                                                       const std::string& name) {
  ColumnPositions positions;
  positions.fill(-1);
  for (std::size_t f = 0; f < header.fields.size(); ++f)
    for (int c = 0; c < kColumns; ++c) {
      if (lowered(header.fields[f]) != kColumnNames[c]) continue;
      // A position already set means a second column of this name, and nothing would tell which of
      // the two to read.
      if (positions[c] >= 0)
        return Problem{at(name, header.line) + "the column " + quotedText(header.fields[f]) +
                       " is named twice"};
      positions[c] = static_cast<int>(f);
    }
  for (int c = 0; c < kRequiredColumns; ++c)
    if (positions[c] < 0)
      return Problem{at(name, header.line) +
                     "expected the header well,sample,type,quantity,target; the column " +
                     quotedText(std::string(kColumnNames[c])) + " is missing"};
  return positions;
}

// Expects positions and fieldCount from the same header. The checks run in a fixed order, so a
// line with several mistakes reports the first.
std::variant<LayoutRow, Problem> rowOf(const DelimitedRecord& record,
                                       const ColumnPositions& positions, std::size_t fieldCount,
                                       char separator, const std::string& name) {
  // Has to precede the first use of field(), which indexes the record by positions taken from the
  // header and would run past the end of a shorter record.
  if (record.fields.size() != fieldCount)
    return Problem{at(name, record.line) + "expected " + std::to_string(fieldCount) +
                   " fields, as in the header, found " + std::to_string(record.fields.size())};
  // An absent optional column reads like an empty field, so the code below need not tell them
  // apart.
  const auto field = [&](Column c) {
    return positions[c] < 0 ? std::string() : record.fields[positions[c]];
  };
  LayoutRow row;
  row.line = record.line;
  // The row keeps wellName's spelling rather than the file's, since plateOf matches it with the
  // table's wells, which are spelled by the same function.
  const std::optional<std::string> well = plate::wellName(field(Well));
  if (!well)
    return Problem{at(name, record.line) + "the well " + quotedText(field(Well)) +
                   " is not a well name (A1 to P24)"};
  row.well = *well;
  row.sample = field(Sample);
  if (row.sample.empty())
    return Problem{at(name, record.line) + "well " + row.well + " has no sample name"};
  const std::optional<plate::SampleType> type = plate::sampleTypeOf(field(Type));
  if (!type)
    return Problem{at(name, record.line) + "the type " + quotedText(field(Type)) +
                   " is not one of " + plate::sampleTypeCodes()};
  row.type = *type;
  if (!field(QuantityValue).empty()) {
    const std::optional<double> value = decimalNumber(field(QuantityValue), separator);
    // Written as a negation so that NaN is refused along with 0 and negative numbers.
    if (!value || !(*value > 0))
      return Problem{at(name, record.line) + "the quantity " + quotedText(field(QuantityValue)) +
                     " is not a number above 0"};
    // The unit is taken only along with a quantity; beside an empty quantity it is ignored.
    row.quantity = plate::Quantity{*value, field(Unit)};
  }
  if (row.type == plate::SampleType::Std && !row.quantity)
    return Problem{at(name, record.line) + "well " + row.well +
                   " is a standard (std) but has no quantity"};
  row.target = field(Target);
  return row;
}

} // namespace

std::variant<std::vector<LayoutRow>, Problem> parseLayout(std::string_view text,
                                                          const std::string& name) {
  auto split = splitDelimited(text);
  if (auto* problem = std::get_if<std::string>(&split)) return Problem{name + ", " + *problem};
  const DelimitedText& delimited = std::get<DelimitedText>(split);
  if (delimited.records.empty())
    return Problem{name + " is empty: expected the header well,sample,type,quantity,target"};
  auto columns = columnsOfHeader(delimited.records.front(), name);
  if (auto* problem = std::get_if<Problem>(&columns)) return *problem;
  const std::size_t fieldCount = delimited.records.front().fields.size();
  std::vector<LayoutRow> rows;
  // The line of each well so far, for the message about a repeated one.
  std::map<std::string, int> lineOf;
  for (std::size_t r = 1; r < delimited.records.size(); ++r) {
    auto row = rowOf(delimited.records[r], std::get<ColumnPositions>(columns), fieldCount,
                     delimited.separator, name);
    if (auto* problem = std::get_if<Problem>(&row)) return *problem;
    LayoutRow& added = std::get<LayoutRow>(row);
    if (const auto seen = lineOf.find(added.well); seen != lineOf.end())
      return Problem{at(name, added.line) + "well " + added.well + " is listed already (line " +
                     std::to_string(seen->second) + ")"};
    // Must come before the push_back, which moves the well's name out of added.
    lineOf[added.well] = added.line;
    rows.push_back(std::move(added));
  }
  if (rows.empty()) return Problem{name + ": no wells below the header line"};
  return rows;
}

} // namespace quelt::importing
