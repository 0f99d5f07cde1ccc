/*
 * Checks generated XML text piece by piece and gathers it in a buffer that goes to the destination
 * in chunks. The emitter builds each tag in one reused line and puts it to the sink, while a
 * copied node reaches the same write through pugixml's printer, so both meet the same checks on
 * size, counts and well-formedness. The first failure is remembered and turns later writes into
 * no-ops. A caller has to end with finish(), which delivers the remaining text and reports that
 * failure.
 */
#include "import/rdml_xml_sink.h"

#include "import/rdml_limits.h"
#include "import/xml_text.h"

namespace quelt::importing::rdml {

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 16;

std::string sizeText(std::size_t bytes) {
  // The shift rounds down, so a limit of 1.5 MiB would read as "1 MiB".
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB"
                                         : std::to_string(bytes) + " bytes";
}

} // namespace

void XmlSink::fail(std::string reason) {
  // A later failure does not replace the reason already held.
  if (!problem_) problem_ = std::move(reason);
}

void XmlSink::write(const void* data, std::size_t size) {
  if (problem_) return;
  const std::string_view text(static_cast<const char*>(data), size);
  bytes_ += size;
  // A document of exactly maxBytes_ still passes; one byte more fails, and the piece that crosses
  // the limit is not buffered.
  if (bytes_ > maxBytes_)
    return fail("the RDML document to write is larger than " + sizeText(maxBytes_) +
                ", more than the program reads");
  if (!counter_.add(text))
    return fail("the RDML document to write " + beyondLimit(counter_.exceeded(), limits_) +
                ", more than the program reads");
  if (!check_.add(text))
    return fail("the RDML document to write is not well-formed XML (" + *check_.finish() + ")");
  buffer_.append(text);
  // The piece is appended whole before this test, so a chunk can be larger than kBufferBytes.
  if (buffer_.size() >= kBufferBytes) flush();
}

void XmlSink::flush() {
  if (!problem_ && !buffer_.empty())
    if (std::optional<std::string> error = destination_(buffer_)) fail(std::move(*error));
  // Emptied after a failure too, so text still waiting is dropped; chunks flushed earlier have
  // already reached the destination.
  buffer_.clear();
}

std::optional<std::string> XmlSink::finish() {
  // Ending the check before the last flush keeps the tail of an incomplete document, such as one
  // with an unclosed element, from being delivered.
  if (!problem_)
    if (std::optional<std::string> problem = check_.finish())
      fail("the RDML document to write is not well-formed XML (" + *problem + ")");
  flush();
  return problem_;
}

void XmlEmitter::indent() {
  line_.clear();
  if (indented_) line_.assign(static_cast<std::size_t>(2 * depth_), ' ');
}

void XmlEmitter::declaration() {
  sink_.put("<?xml version=\"1.0\"?>\n");
}

// Appends to line_ without clearing it and leaves the tag unclosed, so the caller picks the
// indentation before it and the ending after it.
void XmlEmitter::startTag(std::string_view name, const pugi::xml_node& attributesOf,
                          Attributes attributes) {
  line_ += '<';
  line_ += name;
  const auto add = [this](std::string_view attribute, std::string_view value) {
    line_ += ' ';
    line_ += attribute;
    line_ += "=\"";
    appendXmlAttribute(line_, value);
    line_ += '"';
  };
  for (const pugi::xml_attribute& a : attributesOf.attributes())
    add(a.name(), a.value());
  for (const auto& [attribute, value] : attributes)
    add(attribute, value);
}

void XmlEmitter::open(std::string_view name, Attributes attributes) {
  indent();
  startTag(name, {}, attributes);
  line_ += ">\n";
  sink_.put(line_);
  ++depth_;
}

void XmlEmitter::close(std::string_view name) {
  // Lowered before indenting so that the end tag lines up with its start tag. Each close needs its
  // open: a negative depth would become a huge count of spaces.
  --depth_;
  indent();
  line_ += "</";
  line_ += name;
  line_ += ">\n";
  sink_.put(line_);
}

void XmlEmitter::leaf(std::string_view name, std::string_view text, Attributes attributes) {
  indent();
  startTag(name, {}, attributes);
  if (text.empty()) {
    line_ += " />\n";
  } else {
    line_ += '>';
    appendXmlContent(line_, text);
    line_ += "</";
    line_ += name;
    line_ += ">\n";
  }
  sink_.put(line_);
}

void XmlEmitter::open(const pugi::xml_node& node, bool raw) {
  line_.clear();
  startTag(node.name(), node, {});
  line_ += '>';
  // Text kept with the element (its first child in the file) comes right after its start tag.
  appendXmlContent(line_, node.value());
  if (!raw) line_ += '\n';
  sink_.put(line_);
}

void XmlEmitter::close(const pugi::xml_node& node, bool raw) {
  line_.assign("</");
  line_ += node.name();
  line_ += raw ? ">" : ">\n";
  sink_.put(line_);
}

void XmlEmitter::copy(const pugi::xml_node& node, bool raw) {
  // Written by the parser's own writer: one element a line and no indentation, so that what is
  // written grows with the document and not with how deep it nests.
  node.print(sink_, "", raw ? pugi::format_raw : pugi::format_indent, pugi::encoding_utf8);
}

// Children of the node are not written; the given text stands in their place.
void XmlEmitter::replaced(const pugi::xml_node& node, std::string_view text, bool raw) {
  line_.clear();
  startTag(node.name(), node, {});
  line_ += '>';
  appendXmlContent(line_, text);
  line_ += "</";
  line_ += node.name();
  line_ += raw ? ">" : ">\n";
  sink_.put(line_);
}

} // namespace quelt::importing::rdml
