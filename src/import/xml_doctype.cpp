#include "import/xml_doctype.h"

namespace quelt::importing {

namespace {

using Found = DoctypeEnd::Found;

// A step through the declaration: where the next part begins, or why there is none.
struct Step {
  Found found = Found::End; // End: `next` is where reading goes on
  std::size_t next = 0;
};

constexpr std::size_t kNone = std::string_view::npos;

// Just after the first `what` found from `from`; MoreText when there is none yet.
Step after(std::string_view text, std::size_t from, std::string_view what) {
  const std::size_t at = text.find(what, from);
  return at == kNone ? Step{Found::MoreText} : Step{Found::End, at + what.size()};
}

// "<![" ... "]]>", nested.
Step ignoredSection(std::string_view text, std::size_t i) {
  std::size_t depth = 0;
  for (i += 3; i + 2 < text.size(); ++i) {
    if (text.substr(i, 3) == "<![") {
      ++depth;
      i += 2;
    } else if (text.substr(i, 3) == "]]>") {
      if (depth == 0) return {Found::End, i + 3};
      --depth;
      i += 2;
    }
  }
  return {Found::MoreText};
}

// A literal in quotes, a processing instruction or a comment; anything else with "<" is an error.
Step primitive(std::string_view text, std::size_t i) {
  const char c = text[i];
  if (c == '"' || c == '\'') return after(text, i + 1, std::string_view(&c, 1));
  if (i + 1 >= text.size()) return {Found::MoreText};
  if (text[i + 1] == '?') return after(text, i + 2, "?>");
  if (i + 3 >= text.size()) return {Found::MoreText};
  if (text.substr(i + 1, 3) == "!--") return after(text, i + 4, "-->");
  return {Found::Error};
}

} // namespace

DoctypeEnd doctypeEnd(std::string_view text) {
  std::size_t depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    Step step{Found::End, i + 1};
    if (c == '<' || c == '"' || c == '\'') {
      if (c == '<' && i + 2 >= text.size()) return {Found::MoreText};
      if (c == '<' && text[i + 1] == '!' && text[i + 2] == '[') {
        step = ignoredSection(text, i);
      } else if (c == '<' && text[i + 1] == '!' && text[i + 2] != '-') {
        ++depth; // a declaration inside, such as <!ELEMENT ...>
        step.next = i + 2;
      } else {
        step = primitive(text, i);
      }
    } else if (c == '>') {
      if (depth == 0) return {Found::End, i + 1};
      --depth;
    }
    if (step.found != Found::End) return {step.found};
    i = step.next;
  }
  return {Found::MoreText};
}

} // namespace quelt::importing
