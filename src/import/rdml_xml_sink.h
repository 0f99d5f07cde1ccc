#pragma once

// Where the RDML writer's text goes, checked as it goes: every piece is counted against the
// limits the reader holds a document to and read by a standard XML parser, so that whatever is
// written whole reads again, here and in the field's tools; the first failure (of those checks or
// of the destination) stops the writing, and its reason is what the write reports.

#include "import/rdml_limits.h"
#include "import/xml_budget.h"
#include "import/xml_check.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quelt::importing::rdml {

class XmlSink final : public pugi::xml_writer {
public:
  // Takes the next bytes; the reason, in words for the user, when it could not.
  using Destination = std::function<std::optional<std::string>(std::string_view)>;

  // Held to the reader's limits, or (for tests) to others.
  explicit XmlSink(Destination destination, const XmlLimits& limits = kDocumentLimits,
                   std::size_t maxBytes = kMaxDocumentBytes)
      : destination_(std::move(destination)), limits_(limits), maxBytes_(maxBytes),
        counter_(limits) {}

  void write(const void* data, std::size_t size) override;
  void put(std::string_view text) { write(text.data(), text.size()); }
  bool failed() const { return problem_.has_value(); }

  // After the last piece: why the document is not written whole, or nothing when it is.
  std::optional<std::string> finish();

private:
  void fail(std::string reason);
  void flush();

  Destination destination_;
  XmlLimits limits_;
  std::size_t maxBytes_;
  std::string buffer_;
  std::size_t bytes_ = 0;
  XmlCounter counter_;
  XmlCheck check_;
  std::optional<std::string> problem_;
};

// Elements written one to a line, indented by their depth or (for documents of any depth) not at
// all; names as given, attribute values and content escaped and made legal XML.
class XmlEmitter {
public:
  using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

  XmlEmitter(XmlSink& sink, bool indented) : sink_(sink), indented_(indented) {}

  void declaration();
  // <name a="v">, its children following one level deeper.
  void open(std::string_view name, Attributes attributes = {});
  void close(std::string_view name);
  // <name a="v">text</name>, or <name a="v"/> without text.
  void leaf(std::string_view name, std::string_view text, Attributes attributes = {});
  // An element of a document read in, as it stands there: its start tag (with its own text when
  // raw), and its end tag; with raw nothing is added between them.
  void open(const pugi::xml_node& node, bool raw);
  void close(const pugi::xml_node& node, bool raw);
  // The node and everything in it, as the document holds it.
  void copy(const pugi::xml_node& node, bool raw);
  // The element with its attributes and text as its only content.
  void replaced(const pugi::xml_node& node, std::string_view text, bool raw);

  XmlSink& sink() { return sink_; }

private:
  void indent();
  void startTag(std::string_view name, const pugi::xml_node& attributesOf, Attributes attributes);

  XmlSink& sink_;
  bool indented_;
  int depth_ = 0;
  std::string line_;
};

} // namespace quelt::importing::rdml
