#pragma once

// Whether a text is XML that standard parsers read: well-formed XML 1.0 with namespaces, as
// expat (the parser behind Python's xml.etree, among many) reads it. The text is given in pieces
// as it is written, so a writer can check a document of any size without holding it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::importing {

class XmlCheck {
public:
  XmlCheck();
  ~XmlCheck();
  XmlCheck(const XmlCheck&) = delete;
  XmlCheck& operator=(const XmlCheck&) = delete;

  // Reads the next piece; false once the text is known not to be well-formed.
  bool add(std::string_view text);
  // After the last piece: nothing when the whole text was well-formed, else what the parser
  // found and where ("mismatched tag at line 3").
  std::optional<std::string> finish();

private:
  struct Parser;
  std::unique_ptr<Parser> parser_;
  std::optional<std::string> problem_;
};

} // namespace quelt::importing
