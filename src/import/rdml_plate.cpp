/*
 * Reads a run's plate layout from its XML and turns a numeric reaction id into the well name shown
 * to people. wellLabel works on the Plate that readPlate returns, and hands the id back unchanged
 * when it cannot place or spell the position.
 */
#include "import/rdml_plate.h"

#include "import/rdml_xml.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace quelt::importing::rdml {

namespace {

constexpr int kLargestPlateSide = 100000;

std::optional<long> positiveInteger(const std::string& text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text, so "12a" is refused, as are 0 and a value too large for
  // long.
  if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
  return value;
}

int side(const pugi::xml_node& pcrFormat, const char* name) {
  const std::optional<double> value = parseNumber(trimmedText(element(pcrFormat, name)));
  // The negated comparison turns NaN into 0 as well, and the bound keeps the cast within int; -1
  // passes.
  if (!value || !(std::fabs(*value) <= kLargestPlateSide)) return 0;
  return static_cast<int>(*value);
}

// Labels count from 0: letters A..Z, then AA, AB, ...; numbers from 1.
std::string label(const std::string& format, long index) {
  if (format == "123") return std::to_string(index + 1);
  std::string letters;
  // Index 27 starts at i = 28: 27 % 26 gives B, then i = 1 gives A, so "AB".
  for (long i = index + 1; i > 0; i = (i - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (i - 1) % 26));
  return letters;
}

bool spelledOut(const std::string& format) {
  return format == "123" || format == "ABC";
}

} // namespace

Plate readPlate(const pugi::xml_node& pcrFormat) {
  Plate plate;
  if (!element(pcrFormat, "rows")) return plate;
  plate.rows = side(pcrFormat, "rows");
  plate.columns = side(pcrFormat, "columns");
  plate.rowLabel = trimmedText(element(pcrFormat, "rowLabel"));
  plate.columnLabel = trimmedText(element(pcrFormat, "columnLabel"));
  return plate;
}

std::string wellLabel(const Plate& plate, const std::string& id) {
  const std::optional<long> position = positiveInteger(id);
  if (!position || plate.rows < 1 || plate.columns < 1) return id;
  // With 12 columns, position 30 is row 29 / 12 = 2 and column 29 % 12 = 5: "C6" under ABC/123.
  const long row = (*position - 1) / plate.columns;
  const long column = (*position - 1) % plate.columns;
  if (row >= plate.rows || !spelledOut(plate.rowLabel)) return id;
  if (plate.columns == 1) return label(plate.rowLabel, row);
  if (!spelledOut(plate.columnLabel)) return id;
  return label(plate.rowLabel, row) + label(plate.columnLabel, column);
}

} // namespace quelt::importing::rdml
