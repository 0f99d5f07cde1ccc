/*
 * Holds settings as sections of raw value texts and converts between those texts, typed values and
 * the text of a whole file. The typed puts format a value and hand it to putRaw, while the getters
 * fetch the raw text through findRaw and parse it at each call, so one item can be read as any
 * type that fits it. Lookup goes through maps from folded names to vector indexes, which stay
 * right as the vectors grow because nothing here removes or reorders an entry. Splitting over Line
 * items happens in toText and joining in fromText, so a stored raw value is always whole.
 */
#include "settings/settings_document.h"

#include "text/text_escape.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace quelt::settings {

namespace {

// Longest value text of one line; longer values go over several " LineNNNN" items.
constexpr std::size_t kLineWidth = 80;
constexpr std::string_view kLineSuffix = " Line";
// Carriage return is in the set so that lines ending in CR LF and in LF alone read the same. Line
// feed is not, since fromText has already split the text there.
constexpr std::string_view kWhiteSpace = " \t\r\f\v";

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

// Names and keys compare regardless of letter case (ASCII) and surrounding white space.
std::string fold(std::string_view text) {
  std::string folded(trim(text));
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Only the two end characters are looked at, so a piece that was cut just after a backslash still
// counts as quoted. The size test keeps a single quote mark from serving as both ends.
bool isQuoted(std::string_view raw) {
  return raw.size() >= 2 && raw.front() == '"' && raw.back() == '"';
}

std::string_view unquote(std::string_view raw) {
  return isQuoted(raw) ? raw.substr(1, raw.size() - 2) : raw;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string lineKey(std::string_view key, int counter) {
  char digits[16];
  // Four digits is a minimum width: counter 7 gives "0007" and counter 12345 gives "12345", which
  // splitLineKey accepts too.
  std::snprintf(digits, sizeof digits, "%04d", counter);
  std::string result(key);
  result += kLineSuffix;
  result += digits;
  return result;
}

// A key "<base> LineNNNN" (four digits or more) gives its base and counter; anything else gives
// counter 0.
int splitLineKey(std::string_view key, std::string_view& base) {
  std::size_t digits = 0;
  while (digits < key.size() && key[key.size() - 1 - digits] >= '0' &&
         key[key.size() - 1 - digits] <= '9')
    ++digits;
  // At most nine digits keeps the counter within int, as 999999999 is below 2147483647. The length
  // test keeps the substr positions below from wrapping under zero.
  if (digits < 4 || digits > 9 || key.size() < digits + kLineSuffix.size()) return 0;
  const std::string_view suffix =
      key.substr(key.size() - digits - kLineSuffix.size(), kLineSuffix.size());
  // fold trims the leading space away, so that space is tested on its own; otherwise a tab before
  // "Line" would match as well. "Notes Line0002" gives base "Notes" and counter 2, while
  // "Baseline0001" fails because its five characters before the digits are "eline".
  if (suffix.front() != ' ' || fold(suffix) != fold(kLineSuffix)) return 0;
  int counter = 0;
  for (const char c : key.substr(key.size() - digits))
    counter = counter * 10 + (c - '0');
  base = key.substr(0, key.size() - digits - kLineSuffix.size());
  return counter;
}

void appendLine(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += " = ";
  out += value;
  out += "\r\n";
}

// The width applies to the body without its quotes. A body of 80 characters stays on one line; one
// of 200 becomes Line0001 and Line0002 with 80 each and Line0003 with 40.
void appendItem(std::string& out, std::string_view key, std::string_view raw) {
  const bool quoted = isQuoted(raw);
  const std::string_view body = quoted ? unquote(raw) : raw;
  if (body.size() <= kLineWidth) {
    appendLine(out, key, raw);
    return;
  }
  int counter = 1;
  for (std::size_t at = 0; at < body.size(); at += kLineWidth, ++counter) {
    // The cut may fall inside an escape sequence, which does no harm because fromText joins the
    // pieces before anything is unescaped. Each quoted piece gets quotes of its own, so that white
    // space at a cut survives the trimming of the value on reading.
    const std::string_view piece = body.substr(at, kLineWidth);
    appendLine(out, lineKey(key, counter),
               quoted ? "\"" + std::string(piece) + "\"" : std::string(piece));
  }
}

} // namespace

// ---- text forms ----

namespace settings_text {

std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 't') {
      out += '\t';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 'r') {
      out += '\r';
    } else if (next == 'x' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
               hexDigit(text[i + 2]) >= 0) {
      // Both digits were checked above, so neither can be -1 here: "\x41" gives 4 * 16 + 1 = 65,
      // the letter A. Without two valid digits the last branch runs and yields a plain "x".
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += next;
    }
  }
  return out;
}

namespace {

// Splits off one leading sign; true when it was a minus.
bool takeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

// Decimal digits only, the whole text.
std::optional<long long> parseDigits(std::string_view text) {
  long long magnitude = 0;
  // from_chars would itself accept a minus here, so the first character must be a digit. That
  // makes "--5" fail after takeSign has removed one sign.
  if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return magnitude;
}

} // namespace

std::optional<int> parseInt(std::string_view text) {
  const bool negative = takeSign(text);
  const auto magnitude = parseDigits(text);
  if (!magnitude) return std::nullopt;
  // The range is checked after the sign is applied, in long long, so that "-2147483648" parses
  // although its magnitude alone is too large for a 32-bit int.
  const long long value = negative ? -*magnitude : *magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(value);
}

std::optional<unsigned> parseUnsigned(std::string_view text) {
  // Only a plus is dropped; a minus stays in the text and makes parseDigits refuse it, even for
  // "-0".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto magnitude = parseDigits(text);
  if (!magnitude || *magnitude > std::numeric_limits<unsigned>::max()) return std::nullopt;
  return static_cast<unsigned>(*magnitude);
}

std::optional<double> parseDouble(std::string_view text) {
  const bool negative = takeSign(text);
  double value = 0;
  // fold also trims, so the size test is what refuses white space left between a sign and "inf".
  if (fold(text) == "inf" && text.size() == 3) {
    value = std::numeric_limits<double>::infinity();
  } else {
    // Only plain decimal numbers: from_chars alone would also take "nan" and "infinity".
    if (text.empty() || !((text.front() >= '0' && text.front() <= '9') || text.front() == '.'))
      return std::nullopt;
    // The whole text must be used up, so "1.5x" is refused, and a number such as "1e999" comes
    // back as an out-of-range error.
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  }
  return negative ? -value : value;
}

} // namespace settings_text

// ---- the document ----

SettingsDocument::Section& SettingsDocument::sectionFor(std::string_view name) {
  std::string folded = fold(name);
  if (const auto it = byName_.find(folded); it != byName_.end()) return sections_[it->second];
  // The index is taken before the push, when the size is still the position the new section will
  // get. The reference returned holds until another section is added.
  byName_.emplace(std::move(folded), sections_.size());
  sections_.push_back(Section{std::string(trim(name)), {}, {}});
  return sections_.back();
}

const SettingsDocument::Section* SettingsDocument::findSection(std::string_view name) const {
  const auto it = byName_.find(fold(name));
  return it == byName_.end() ? nullptr : &sections_[it->second];
}

const std::string* SettingsDocument::findRaw(std::string_view section, std::string_view key) const {
  const Section* s = findSection(section);
  if (!s) return nullptr;
  const auto it = s->byKey.find(fold(key));
  return it == s->byKey.end() ? nullptr : &s->items[it->second].raw;
}

void SettingsDocument::putRaw(std::string_view section, std::string_view key, std::string raw) {
  Section& s = sectionFor(section);
  std::string folded = fold(key);
  if (const auto it = s.byKey.find(folded); it != s.byKey.end()) {
    // The key keeps the spelling it was first put with; only the value changes.
    s.items[it->second].raw = std::move(raw);
    return;
  }
  s.byKey.emplace(std::move(folded), s.items.size());
  s.items.push_back(Item{std::string(trim(key)), std::move(raw)});
}

void SettingsDocument::putString(std::string_view section, std::string_view key,
                                 std::string_view value) {
  putRaw(section, key, "\"" + text::escapeText(value, text::ControlEscape::Hex) + "\"");
}

void SettingsDocument::putInt(std::string_view section, std::string_view key, int value) {
  putRaw(section, key, std::to_string(value));
}

void SettingsDocument::putUnsigned(std::string_view section, std::string_view key, unsigned value) {
  putRaw(section, key, std::to_string(value));
}

void SettingsDocument::putDouble(std::string_view section, std::string_view key, double value) {
  // "%.16g", but independent of the locale the window may have set. Within a unit in the 16th
  // digit of the largest doubles, "%.16g" rounds beyond the double range and the value would not
  // read back; those few are written rounded toward zero instead, still with 16 digits.
  char text[40];
  for (int attempt = 0;; ++attempt) {
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 16).ptr;
    std::string written(text, end);
    // Infinities and NaN leave at the first attempt, since stepping toward zero is meant for
    // finite values. The largest double first rounds to 1.797693134862316e+308, which does not
    // parse; two steps down it gives 1.797693134862315e+308, which does. The attempt limit
    // guarantees that the loop ends.
    if (!std::isfinite(value) || attempt == 16 || settings_text::parseDouble(written)) {
      putRaw(section, key, std::move(written));
      return;
    }
    value = std::nextafter(value, 0.0);
  }
}

std::optional<std::string> SettingsDocument::getString(std::string_view section,
                                                       std::string_view key) const {
  const std::string* raw = findRaw(section, key);
  if (!raw) return std::nullopt;
  // Quotes come off before escapes are undone, so an escaped quote at either end remains part of
  // the text. Unlike the numeric getters, this one does not trim, which keeps spaces inside the
  // quotes.
  return settings_text::unescape(unquote(*raw));
}

std::optional<int> SettingsDocument::getInt(std::string_view section, std::string_view key) const {
  const std::string* raw = findRaw(section, key);
  if (!raw) return std::nullopt;
  // Numbers are accepted in quotes too, with white space inside them: "\" 12 \"" reads as 12.
  return settings_text::parseInt(trim(unquote(*raw)));
}

std::optional<unsigned> SettingsDocument::getUnsigned(std::string_view section,
                                                      std::string_view key) const {
  const std::string* raw = findRaw(section, key);
  if (!raw) return std::nullopt;
  return settings_text::parseUnsigned(trim(unquote(*raw)));
}

std::optional<double> SettingsDocument::getDouble(std::string_view section,
                                                  std::string_view key) const {
  const std::string* raw = findRaw(section, key);
  if (!raw) return std::nullopt;
  return settings_text::parseDouble(trim(unquote(*raw)));
}

int SettingsDocument::itemCount(std::string_view section) const {
  const Section* s = findSection(section);
  return s ? static_cast<int>(s->items.size()) : 0;
}

std::vector<SettingsDocument::Entry> SettingsDocument::entries() const {
  std::vector<Entry> all;
  for (const Section& s : sections_)
    for (const Item& item : s.items)
      all.push_back({s.name, item.key, item.raw});
  return all;
}

std::string SettingsDocument::toText() const {
  std::string out;
  for (const Section& s : sections_) {
    out += '[';
    out += s.name;
    out += "]\r\n";
    for (const Item& item : s.items)
      appendItem(out, item.key, item.raw);
    out += "\r\n";
  }
  return out;
}

SettingsDocument SettingsDocument::fromText(std::string_view text) {
  SettingsDocument document;
  Section* section = nullptr;
  // A value split over " LineNNNN" items: where its pieces go, and the counter expected next.
  // raw == nullptr while the pieces of a duplicate key are being passed over.
  struct Join {
    std::string base;
    // Points into the items of the current section, so it must be reset before another item is
    // pushed, as the vector may then move its strings.
    std::string* raw = nullptr;
    bool quoted = false;
    int next = 0;
  } join;

  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trim(text.substr(0, end));
    // The last line may lack a line feed; the rest of the text is then consumed, which ends the
    // loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      if (close == std::string_view::npos) continue;
      // Adding a section can move the earlier ones, so the pointer is fetched anew at each header.
      // A repeated header leads back to the section that exists and continues it.
      section = &document.sectionFor(line.substr(1, close - 1));
      join = {};
      continue;
    }
    const auto equals = line.find('=');
    if (!section || equals == std::string_view::npos) continue;
    const std::string_view key = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    // An empty string is written as two quote marks and so passes this test; a bare "key =" is
    // dropped.
    if (key.empty() || value.empty()) continue;

    std::string_view base;
    const int counter = splitLineKey(key, base);
    // Pieces must follow in counting order under the same base. Blank lines and comments between
    // them do not break the run, but another item does. A stray "Line0003" falls through and is
    // stored under its full key.
    if (counter > 1 && counter == join.next && fold(base) == join.base) {
      if (join.raw) {
        const std::string_view piece = isQuoted(value) ? unquote(value) : value;
        // For a quoted value the piece goes in before the closing quote: "abc" in quotes has five
        // characters, so "def" is inserted at position 4 and one quoted "abcdef" results.
        join.raw->insert(join.raw->size() - (join.quoted ? 1 : 0), piece);
      }
      ++join.next;
      continue;
    }
    join = {};
    const std::string_view itemKey = counter == 1 ? trim(base) : key;
    std::string folded = fold(itemKey);
    if (section->byKey.count(folded)) {
      // The first of two equal keys wins; the pieces of a later one are passed over too.
      if (counter == 1) join = {std::move(folded), nullptr, false, 2};
      continue;
    }
    // The folded key is copied here because the join state below still needs it.
    section->byKey.emplace(folded, section->items.size());
    section->items.push_back(Item{std::string(itemKey), std::string(value)});
    if (counter == 1) {
      std::string& raw = section->items.back().raw;
      join = {std::move(folded), &raw, isQuoted(value), 2};
    }
  }
  return document;
}

} // namespace quelt::settings
