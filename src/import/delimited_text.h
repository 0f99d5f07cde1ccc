#pragma once

// Delimited text as plate readers and spreadsheets write it: comma, semicolon or tab separated,
// fields optionally in double quotes. Split by libcsv; each record keeps the line it starts on,
// so that a message can say where a problem lies.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quelt::importing {

struct DelimitedRecord {
  int line = 0; // from 1
  std::vector<std::string> fields;
};

struct DelimitedText {
  char separator = ',';
  std::vector<DelimitedRecord> records; // blank lines give none
};

// The separator of a header line: a tab when it holds one, else a semicolon when it holds one,
// else a comma.
char separatorOf(std::string_view headerLine);

// The records of the text (a UTF-8 byte order mark at its start is passed over), split at the
// separator of its first line. Spaces around an unquoted field are dropped. A problem, naming the
// line, when quotes do not pair up.
std::variant<DelimitedText, std::string> splitDelimited(std::string_view text);

// A field as a finite decimal number ("12", "-0.5", "1.5e3"; with a separator other than the
// comma also "0,5"); none for anything else, "nan" and "inf" included.
std::optional<double> decimalNumber(std::string_view field, char separator);

} // namespace quelt::importing
