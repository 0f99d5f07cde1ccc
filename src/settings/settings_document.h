#pragma once

// The settings document: sections of key = value items, kept in the order they were first put.
// It knows the text form of settings files: CR LF line ends, an empty line after each section,
// integers, unsigned values, doubles ("%.16g") and quoted strings with escapes, and values
// longer than 80 characters split over " Line0001", " Line0002", ... items. The reader is
// tolerant of hand-edited files and never fails: what it cannot use it leaves out.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quelt::settings {

class SettingsDocument {
public:
  // A put replaces the value of an item that exists (same position) or appends a new item at
  // the end of its section; a new section goes to the end of the document.
  void putString(std::string_view section, std::string_view key, std::string_view value);
  void putInt(std::string_view section, std::string_view key, int value);
  void putUnsigned(std::string_view section, std::string_view key, unsigned value);
  void putDouble(std::string_view section, std::string_view key, double value);

  // nullopt when the item is missing or its value does not parse completely as the type.
  // Sections and keys match regardless of letter case and surrounding white space.
  std::optional<std::string> getString(std::string_view section, std::string_view key) const;
  std::optional<int> getInt(std::string_view section, std::string_view key) const;
  std::optional<unsigned> getUnsigned(std::string_view section, std::string_view key) const;
  std::optional<double> getDouble(std::string_view section, std::string_view key) const;

  // Number of items of a section (a value split over Line items counts once); 0 when absent.
  int itemCount(std::string_view section) const;

  // Every item in document order: its section, its key and its value as written (quotes and
  // escapes included; a value split over Line items as one).
  struct Entry {
    std::string section;
    std::string key;
    std::string value;
  };
  std::vector<Entry> entries() const;

  // The document as the text of a settings file.
  std::string toText() const;
  // Reads the text of a settings file; anything it cannot use is ignored.
  static SettingsDocument fromText(std::string_view text);

private:
  struct Item {
    std::string key;
    std::string raw; // the value as written, quotes and escapes included
  };
  struct Section {
    std::string name;
    std::vector<Item> items;
    std::unordered_map<std::string, std::size_t> byKey; // folded key -> index in items
  };

  Section& sectionFor(std::string_view name);
  const Section* findSection(std::string_view name) const;
  const std::string* findRaw(std::string_view section, std::string_view key) const;
  void putRaw(std::string_view section, std::string_view key, std::string raw);

  std::vector<Section> sections_;
  std::unordered_map<std::string, std::size_t> byName_; // folded name -> index in sections_
};

// The text forms of values, shared with the document's writer and reader.
namespace settings_text {
// The reverse of escapeText with ControlEscape::Hex, tolerant: hexadecimal digits in either case, a
// backslash before any other character yields that character.
std::string unescape(std::string_view text);
std::optional<int> parseInt(std::string_view text);
std::optional<unsigned> parseUnsigned(std::string_view text);
// Decimal numbers, and "Inf", "+Inf", "-Inf" in any letter case; "nan" and numbers out of the
// double range do not parse.
std::optional<double> parseDouble(std::string_view text);
} // namespace settings_text

} // namespace quelt::settings
