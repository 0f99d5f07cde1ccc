/*
 * Words the limits on a document's size for messages, as phrases that the caller puts after a
 * subject.
 */
#include "import/rdml_limits.h"

namespace quelt::importing::rdml {

namespace {

// 16000000 as people read it: "16,000,000".
std::string grouped(std::size_t count) {
  std::string digits = std::to_string(count);
  // Works from the right, so positions still to come do not shift: 16000000 becomes 16000,000 at
  // 5, then 16,000,000 at 2.
  for (std::size_t at = digits.size(); at > 3; at -= 3)
    digits.insert(at - 3, ",");
  return digits;
}

} // namespace

std::string beyondLimit(XmlLimit limit, const XmlLimits& limits) {
  switch (limit) {
  case XmlLimit::Nodes:
    return "holds more than " + grouped(limits.nodes) + " elements and texts";
  case XmlLimit::Attributes:
    return "holds more than " + grouped(limits.attributes) + " attributes";
  case XmlLimit::Depth:
    return "nests elements more than " + std::to_string(limits.depth) + " deep";
  case XmlLimit::None:
    break;
  }
  return "is within the limits";
}

} // namespace quelt::importing::rdml
