/*
 * Translates between the plate's enums and their text codes, and checks and normalises well names.
 * The sample type functions share one table of codes, indexed by the enum's value, so text and
 * type convert both ways from the same list.
 */
#include "plate/plate.h"

#include <array>
#include <cctype>

namespace quelt::plate {

namespace {

// In the order of SampleType, whose values index this table; a type added or moved there must be
// added or moved here.
constexpr std::array<std::string_view, kSampleTypeCount> kTypeCodes{"std", "unkn", "ntc", "nac",
                                                                    "ntp", "nrt",  "pos", "opt"};

constexpr char kLastRow = 'P';
constexpr int kLastColumn = 24;

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is defined only for unsigned char values and EOF, hence the casts.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

} // namespace

std::string_view sampleTypeCode(SampleType type) {
  return kTypeCodes[static_cast<std::size_t>(type)];
}

std::optional<SampleType> sampleTypeOf(std::string_view code) {
  for (std::size_t i = 0; i < kTypeCodes.size(); ++i)
    if (equalIgnoringCase(code, kTypeCodes[i])) return static_cast<SampleType>(i);
  return std::nullopt;
}

std::string sampleTypeCodes() {
  std::string text;
  for (std::string_view code : kTypeCodes)
    text += (text.empty() ? "" : ", ") + std::string(code);
  return text;
}

bool isNegativeControl(SampleType type) {
  return type == SampleType::Ntc || type == SampleType::Nac || type == SampleType::Ntp ||
         type == SampleType::Nrt;
}

std::string_view axisUnit(Axis axis) {
  switch (axis) {
  case Axis::Cycle:
    return "cycle";
  case Axis::Second:
    return "s";
  case Axis::Minute:
    return "min";
  case Axis::Hour:
    return "h";
  }
  return "cycle";
}

std::optional<std::string> wellName(std::string_view text) {
  // At most three digits reach the loop, so column stays below 1000 and cannot overflow; "A001"
  // gives "A1", while "P25" and "Q1" give none.
  if (text.size() < 2 || text.size() > 4) return std::nullopt;
  const char row = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (row < 'A' || row > kLastRow) return std::nullopt;
  int column = 0;
  for (char c : text.substr(1)) {
    if (c < '0' || c > '9') return std::nullopt;
    column = column * 10 + (c - '0');
  }
  if (column < 1 || column > kLastColumn) return std::nullopt;
  return std::string(1, row) + std::to_string(column);
}

} // namespace quelt::plate
