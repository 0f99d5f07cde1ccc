/*
 * Splits delimited text into records of string fields and turns single fields into numbers. The
 * first line picks the separator, then libcsv takes the text line by line and reports through two
 * callbacks that share one Collector: finished fields gather in its current record, and the end of
 * the record moves that into the result. Quotes that do not pair up give a message in place of the
 * records.
 */
#include "import/delimited_text.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quelt::importing {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Collector {
  int line = 0;
  DelimitedText result;
  DelimitedRecord current;
  bool inRecord = false;
};

void addField(void* bytes, std::size_t length, void* data) {
  auto& c = *static_cast<Collector*>(data);
  // The first field of a record opens it and stamps it with the current line number; later fields
  // only append.
  if (!c.inRecord) {
    c.current = {c.line, {}};
    c.inRecord = true;
  }
  c.current.fields.emplace_back(bytes ? static_cast<const char*>(bytes) : "", bytes ? length : 0);
}

void endRecord(int, void* data) {
  auto& c = *static_cast<Collector*>(data);
  if (c.inRecord) c.result.records.push_back(std::move(c.current));
  // The record just moved out is not reused: the next field starts a fresh one.
  c.inRecord = false;
}

// With a tab between fields, only the blank is a space to drop.
int isBlank(unsigned char c) {
  return c == ' ';
}
int isBlankOrTab(unsigned char c) {
  return c == ' ' || c == '\t';
}

// Frees the parser on every way out of splitDelimited, but only once csv_init has succeeded.
struct Parser {
  csv_parser parser{};
  bool ready = false;
  ~Parser() {
    if (ready) csv_free(&parser);
  }
};

std::string unpaired(int line) {
  return "line " + std::to_string(line) +
         ": the quotes do not pair up (a field in quotes must end with its closing quote "
         "and a separator; a quote inside a field is written twice)";
}

} // namespace

char separatorOf(std::string_view headerLine) {
  if (headerLine.find('\t') != std::string_view::npos) return '\t';
  if (headerLine.find(';') != std::string_view::npos) return ';';
  return ',';
}

std::variant<DelimitedText, std::string> splitDelimited(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  Collector collector;
  collector.result.separator = separatorOf(text.substr(0, text.find('\n')));
  Parser p;
  if (csv_init(&p.parser, CSV_STRICT | CSV_STRICT_FINI) != 0) return std::string("out of memory");
  p.ready = true;
  csv_set_delim(&p.parser, static_cast<unsigned char>(collector.result.separator));
  csv_set_space_func(&p.parser, collector.result.separator == '\t' ? isBlank : isBlankOrTab);
  // One line at a time, so that each record knows the line it starts on.
  while (!text.empty()) {
    // The loop keeps text non-empty, so size() - 1 cannot wrap. "a,b\nc" gives 4, newline
    // included, then 1, because the minimum replaces npos with the last index.
    const std::size_t end = std::min(text.find('\n'), text.size() - 1) + 1;
    ++collector.line;
    if (csv_parse(&p.parser, text.data(), end, addField, endRecord, &collector) != end)
      return unpaired(collector.line);
    text.remove_prefix(end);
  }
  if (csv_fini(&p.parser, addField, endRecord, &collector) != 0)
    return unpaired(collector.inRecord ? collector.current.line : collector.line);
  return std::move(collector.result);
}

std::optional<double> decimalNumber(std::string_view field, char separator) {
  std::string text(field);
  // With another separator "0,5" becomes "0.5", while "1,234.5" keeps its comma and is refused
  // because parsing stops there.
  if (separator != ',') {
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos && text.find('.') == std::string::npos) text[comma] = '.';
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  // from_chars takes no leading plus, so it is skipped; "+-5" keeps its plus and is refused.
  if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-') ++begin;
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  if (error != std::errc() || stop != end || begin == end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

} // namespace quelt::importing
