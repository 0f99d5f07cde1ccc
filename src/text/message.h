#pragma once

// A message for the user: a title ("Error", "Warning", "Success", "About"), the message's fixed
// text and a line of detail where the program knows more (a file's name, what was found against
// what was expected). The analysis returns its messages as values; the window shows them in
// message boxes, the command line prints them.

#include <string>
#include <utility>
#include <vector>

namespace quelt::text {

struct Message {
  std::string title;
  std::string text;
  std::string detail = {}; // empty when the program knows nothing more
  bool operator==(const Message&) const = default;
};

using Messages = std::vector<Message>;

inline Message error(std::string text, std::string detail = {}) {
  return {"Error", std::move(text), std::move(detail)};
}
inline Message warning(std::string text, std::string detail = {}) {
  return {"Warning", std::move(text), std::move(detail)};
}

} // namespace quelt::text
