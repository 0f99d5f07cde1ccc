#pragma once

// How much a document would take to hold once parsed, counted over its text before it is: the
// elements and texts, the attributes, and how deep the elements nest. The parser (pugixml)
// builds a node of 64 bytes for each element and each text, so a small document of tiny
// elements would need many times its size; counting first lets a reader refuse such a document
// before anything is built, and a writer make sure that what it writes will read again.
//
// The count follows the parser's rules as the reader uses them: texts of white space only are no
// nodes, a text that is an element's first child is kept with the element (no node of its own),
// a CDATA section is a node, comments, processing instructions and the document type are none
// (the document type passed over exactly as the parser passes it over). Malformed text is counted
// as well as it goes; where in doubt the count is the higher one, never the lower.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::importing {

struct XmlLimits {
  std::size_t nodes = 0;      // elements and texts
  std::size_t attributes = 0; // in all elements together
  std::size_t depth = 0;      // elements inside each other
};

enum class XmlLimit { None, Nodes, Attributes, Depth };

// Counts a document's text given in pieces of any size, in order.
class XmlCounter {
public:
  explicit XmlCounter(const XmlLimits& limits) : limits_(limits) {}

  // Counts the next piece; false once a limit is passed (and for every piece after it).
  bool add(std::string_view text);
  // The limit that was passed, if any.
  XmlLimit exceeded() const { return exceeded_; }

  std::size_t nodes() const { return nodes_; }
  std::size_t attributes() const { return attributes_; }
  std::size_t deepest() const { return deepest_; }

private:
  enum class State {
    Text,        // between tags
    Open,        // after "<"
    InTag,       // a start tag after its "<"
    Quoted,      // an attribute value
    EndTag,      // after "</"
    Bang,        // after "<!", until it is known what follows
    Comment,     // after "<!--"
    CData,       // after "<![CDATA["
    Doctype,     // after "<!DOCTYPE"
    Declaration, // any other "<!...>", which the parser refuses
    Instruction, // after "<?"
  };

  void text(std::string_view run);
  void markupEnded();
  bool count(std::size_t& counter, std::size_t limit, XmlLimit which);
  void startElement();
  void closeElement();
  void bang(char c);
  void step(char c);
  std::size_t skip(std::string_view piece, std::size_t at);
  std::optional<std::string_view> passDoctype(std::string_view piece, std::size_t at,
                                              std::string& rest);

  XmlLimits limits_;
  XmlLimit exceeded_ = XmlLimit::None;
  State state_ = State::Text;
  std::size_t nodes_ = 0, attributes_ = 0, depth_ = 0, deepest_ = 0;
  bool childless_ = false;   // the element open now has no child yet
  bool textCounted_ = false; // the text run since the last markup is counted
  bool slash_ = false;       // the last character of a start tag was "/"
  char quote_ = 0;           // the quote of an attribute value
  int repeats_ = 0;          // "-" ending a comment, "]" a CDATA section, "?" an instruction
  std::string pending_;      // a document type declaration read so far, when it spans pieces
  std::string_view::size_type bangLength_ = 0;
  char bangText_[8] = {};
};

} // namespace quelt::importing
