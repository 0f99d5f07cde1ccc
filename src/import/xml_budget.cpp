#include "import/xml_budget.h"

#include "import/xml_doctype.h"

#include <algorithm>
#include <array>

namespace quelt::importing {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The characters the parser takes as the start of an element's name.
bool startsName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_' ||
         byte == ':' || byte >= 0x80;
}

// The characters that matter inside a start tag.
constexpr std::array<bool, 256> kTagMarks = [] {
  std::array<bool, 256> marks{};
  for (unsigned char c : std::string_view("\"'=/>"))
    marks[c] = true;
  return marks;
}();

constexpr std::string_view kComment = "--";
constexpr std::string_view kCData = "[CDATA[";
constexpr std::string_view kDoctype = "DOCTYPE";

bool startsAs(std::string_view seen, std::string_view what) {
  return what.substr(0, seen.size()) == seen;
}

} // namespace

bool XmlCounter::count(std::size_t& counter, std::size_t limit, XmlLimit which) {
  if (++counter > limit && exceeded_ == XmlLimit::None) exceeded_ = which;
  return exceeded_ == XmlLimit::None;
}

// A text run holding more than white space is a node, unless it is the first child of its
// element; outside the root element the parser keeps no text.
void XmlCounter::text(std::string_view run) {
  if (textCounted_ || depth_ == 0) return;
  if (std::all_of(run.begin(), run.end(), isSpace)) return;
  textCounted_ = true;
  if (!childless_) count(nodes_, limits_.nodes, XmlLimit::Nodes);
  childless_ = false;
}

void XmlCounter::markupEnded() {
  state_ = State::Text;
  textCounted_ = false;
}

void XmlCounter::startElement() {
  count(nodes_, limits_.nodes, XmlLimit::Nodes);
  ++depth_;
  deepest_ = std::max(deepest_, depth_);
  if (depth_ > limits_.depth && exceeded_ == XmlLimit::None) exceeded_ = XmlLimit::Depth;
  childless_ = true;
  slash_ = false;
  state_ = State::InTag;
}

// An element ended: its parent now has a child.
void XmlCounter::closeElement() {
  if (depth_ > 0) --depth_;
  childless_ = false;
  markupEnded();
}

// The characters after "<!" decide between a comment, a CDATA section, the document type and
// anything else, which the parser refuses (and then builds nothing more).
void XmlCounter::bang(char c) {
  bangText_[bangLength_++] = c;
  const std::string_view seen(bangText_, bangLength_);
  if (seen == kComment) {
    state_ = State::Comment;
    repeats_ = 0;
  } else if (seen == kCData) {
    state_ = State::CData;
    repeats_ = 0;
    if (depth_ > 0) count(nodes_, limits_.nodes, XmlLimit::Nodes);
    childless_ = false;
  } else if (seen == kDoctype) {
    state_ = State::Doctype;
  } else if (!startsAs(seen, kComment) && !startsAs(seen, kCData) && !startsAs(seen, kDoctype)) {
    state_ = State::Declaration;
    if (c == '>') markupEnded();
  }
}

void XmlCounter::step(char c) {
  switch (state_) {
  case State::Text:
    if (c == '<') state_ = State::Open;
    break;
  case State::Open:
    if (c == '/') {
      state_ = State::EndTag;
    } else if (c == '!') {
      state_ = State::Bang;
      bangLength_ = 0;
    } else if (c == '?') {
      state_ = State::Instruction;
      repeats_ = 0;
    } else if (startsName(c)) {
      startElement();
    } else {
      state_ = State::Text; // not markup: the parser refuses it
    }
    break;
  case State::InTag:
    if (c == '"' || c == '\'') {
      quote_ = c;
      state_ = State::Quoted;
    } else if (c == '=') {
      count(attributes_, limits_.attributes, XmlLimit::Attributes);
    } else if (c == '>') {
      if (slash_)
        closeElement();
      else
        markupEnded();
    }
    slash_ = c == '/';
    break;
  case State::Quoted:
    if (c == quote_) state_ = State::InTag;
    break;
  case State::EndTag:
    if (c == '>') closeElement();
    break;
  case State::Bang:
    bang(c);
    break;
  case State::Comment:
    if (c == '>' && repeats_ >= 2) markupEnded();
    repeats_ = c == '-' ? repeats_ + 1 : 0;
    break;
  case State::CData:
    if (c == '>' && repeats_ >= 2) markupEnded();
    repeats_ = c == ']' ? repeats_ + 1 : 0;
    break;
  case State::Instruction:
    if (c == '>' && repeats_ >= 1) markupEnded();
    repeats_ = c == '?' ? 1 : 0;
    break;
  case State::Declaration:
    if (c == '>') markupEnded();
    break;
  case State::Doctype:
    break; // passed over whole in add()
  }
}

// Where the next character that matters in the state lies: the characters in between change
// nothing but what text() looks at.
std::size_t XmlCounter::skip(std::string_view piece, std::size_t at) {
  switch (state_) {
  case State::Text: {
    const std::size_t end = std::min(piece.find('<', at), piece.size());
    text(piece.substr(at, end - at));
    return end;
  }
  case State::Quoted:
    return std::min(piece.find(quote_, at), piece.size());
  case State::EndTag:
    return std::min(piece.find('>', at), piece.size());
  case State::InTag: {
    const std::size_t start = at;
    while (at < piece.size() && !kTagMarks[static_cast<unsigned char>(piece[at])])
      ++at;
    if (at > start) slash_ = false;
    return at;
  }
  default:
    return at;
  }
}

// The document type declaration from `at`, passed over as the parser passes it over: the text
// read on after it (in the piece, or after a declaration that spanned pieces, in `rest`), or none
// while the declaration goes on past the piece. Where the parser would stop at an error in it,
// the count goes on through the declaration's text: too high a count is safe, too low is not.
std::optional<std::string_view> XmlCounter::passDoctype(std::string_view piece, std::size_t at,
                                                        std::string& rest) {
  const bool spanning = !pending_.empty();
  std::string_view declaration = piece.substr(at);
  if (spanning) declaration = pending_.append(declaration);
  const DoctypeEnd end = doctypeEnd(declaration);
  if (end.found == DoctypeEnd::Found::MoreText) {
    if (!spanning) pending_.assign(declaration);
    return std::nullopt;
  }
  markupEnded();
  const std::size_t length = end.found == DoctypeEnd::Found::End ? end.length : 0;
  if (!spanning) return piece.substr(at + length);
  rest = pending_.substr(length);
  pending_.clear();
  return rest;
}

bool XmlCounter::add(std::string_view piece) {
  std::string rest;
  std::size_t at = 0;
  while (exceeded_ == XmlLimit::None) {
    // Most of a document is text, names and attribute values: passed over at once.
    at = skip(piece, at);
    if (at >= piece.size()) break;
    if (state_ == State::Doctype) {
      const std::optional<std::string_view> after = passDoctype(piece, at, rest);
      if (!after) break;
      piece = *after;
      at = 0;
      continue;
    }
    step(piece[at++]);
  }
  return exceeded_ == XmlLimit::None;
}

} // namespace quelt::importing
