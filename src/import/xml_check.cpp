/*
 * Feeds text piece by piece to an expat parser and keeps the first failure in problem_. Once that
 * is set, add and finish pass nothing more to expat and keep reporting the same failure.
 */
#include "import/xml_check.h"

#include <expat.h>

#include <algorithm>
#include <climits>

namespace quelt::importing {

struct XmlCheck::Parser {
  // Namespace processing on: an undeclared prefix or an attribute given twice is an error.
  XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
  ~Parser() {
    if (parser) XML_ParserFree(parser);
  }
};

XmlCheck::XmlCheck() : parser_(std::make_unique<Parser>()) {
  if (!parser_->parser) problem_ = "the XML parser could not be started";
}

XmlCheck::~XmlCheck() = default;

namespace {

std::string problemOf(XML_Parser parser) {
  const XML_Error code = XML_GetErrorCode(parser);
  const char* text = XML_ErrorString(code);
  return std::string(text ? text : "not well-formed") + " at line " +
         std::to_string(XML_GetCurrentLineNumber(parser));
}

} // namespace

bool XmlCheck::add(std::string_view text) {
  while (!problem_ && !text.empty()) {
    // XML_Parse takes its length as an int, so a larger piece goes in slices: 3,000,000,000 bytes
    // take three calls.
    const std::size_t length = std::min<std::size_t>(text.size(), INT_MAX / 2);
    if (XML_Parse(parser_->parser, text.data(), static_cast<int>(length), XML_FALSE) ==
        XML_STATUS_ERROR)
      problem_ = problemOf(parser_->parser);
    text.remove_prefix(length);
  }
  return !problem_;
}

std::optional<std::string> XmlCheck::finish() {
  // The empty final call tells expat the text is over; only then can an element left open be
  // reported.
  if (!problem_ && XML_Parse(parser_->parser, "", 0, XML_TRUE) == XML_STATUS_ERROR)
    problem_ = problemOf(parser_->parser);
  return problem_;
}

} // namespace quelt::importing
