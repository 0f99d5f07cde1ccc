#pragma once

// Where the parser (pugixml) takes a document type declaration to end. It passes the declaration
// over without reading it, by rules of its own: nested declarations ("<!ELEMENT ...>") count in
// and out, literals in quotes, comments, processing instructions and ignored sections are passed
// over whole, and any other "<" in it is an error. A count of what the parser builds must end the
// declaration exactly there: a count that ended it later would miss the elements after it.

#include <cstddef>
#include <string_view>

namespace quelt::importing {

struct DoctypeEnd {
  enum class Found { End, MoreText, Error };
  Found found = Found::MoreText;
  std::size_t length = 0; // with End: of the declaration's text, its ">" included
};

// The end of the declaration whose text (after "<!DOCTYPE") begins the text given. MoreText when
// the text ends first; Error where the parser stops reading the document.
DoctypeEnd doctypeEnd(std::string_view text);

} // namespace quelt::importing
