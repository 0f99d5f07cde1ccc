// The XML pieces under the RDML reader and writer: the count of what the parser would build, text
// made legal and escaped, and the check with a standard parser.

#include "import/xml_budget.h"
#include "import/xml_check.h"
#include "import/xml_text.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace quelt::importing {
namespace {

struct Tree {
  std::size_t nodes = 0, attributes = 0, deepest = 0;
};

// What pugixml builds of the text, read as the RDML reader reads it.
Tree built(const std::string& text) {
  pugi::xml_document document;
  // With these flags pugixml builds no nodes for comments, processing instructions, the
  // declaration, the document type or text of white space alone. Text that comes before any child
  // is stored in the element itself, so an element holding just text counts as one node.
  EXPECT_TRUE(document.load_buffer(text.data(), text.size(),
                                   pugi::parse_default | pugi::parse_embed_pcdata))
      << text;
  Tree tree;
  // An explicit stack of nodes whose children are still to be visited. The document starts at
  // depth zero and is not counted itself. The order of visiting does not matter, as the results
  // are sums and a maximum.
  std::vector<std::pair<pugi::xml_node, std::size_t>> open{{document, 0}};
  while (!open.empty()) {
    // Copied, not bound by reference, because pop_back destroys the entry.
    const auto [node, depth] = open.back();
    open.pop_back();
    for (const pugi::xml_node& child : node.children()) {
      ++tree.nodes;
      // Text and CDATA nodes stay at the depth of their parent, so only nested elements make the
      // tree deeper.
      const std::size_t childDepth = child.type() == pugi::node_element ? depth + 1 : depth;
      tree.deepest = std::max(tree.deepest, childDepth);
      tree.attributes +=
          static_cast<std::size_t>(std::distance(child.attributes_begin(), child.attributes_end()));
      open.emplace_back(child, childDepth);
    }
  }
  return tree;
}

constexpr XmlLimits kNoLimits{1u << 30, 1u << 30, 1u << 30};

// The count agrees with the tree the parser builds, whatever the text holds and however it is cut
// into pieces.
TEST(XmlCounter, CountsWhatTheParserBuildsInPiecesOfAnySize) {
  const std::vector<std::string> documents = {
      "<r/>",
      "<?xml version='1.0'?>\n<r>\n  <a x='1' y = \"2\">text</a>\n  <b/>\n</r>\n",
      "<r><a>first<b/>second<c/>  <!-- between -->third</a></r>",
      "<r><a><!-- comment first -->kept<b>x</b></a><c>  </c></r>",
      "<r><a><![CDATA[<not>an element</not>]]></a><b>t<![CDATA[c]]>u</b></r>",
      "<!DOCTYPE r [<!ENTITY e '<x/>'> <!ELEMENT r ANY>]><r a='&lt;x y=\"z\"/&gt;'>&amp;</r>",
      "<r><?pi <x/> ?><p:a xmlns:p='u' p:b='c&gt;d' e=\"'/>'\">&#60;y/&#62;</p:a></r>",
      "<r>\r\n<deep><deeper><deepest a='1'/></deeper></deep>\t</r>",
      // The document type ends where the parser ends it, whatever it holds.
      "<!DOCTYPE r [<!ENTITY e \"> <a b='\">]><r><x/><x/></r>",
      "<!DOCTYPE r [<!-- ' --><?pi \" ?>]><r><x/>' <x/></r>",
      "<!DOCTYPE r [<![IGNORE[ <![ ]]> <!ELEMENT x ANY> ]]> <!ELEMENT r ANY>]><r><x/></r>",
      "<!DOCTYPE r [ > <a/><a/> ]><r/>",
      "<!DOCTYPE r SYSTEM 'r.dtd'><r a='1'><x>y</x></r>",
  };
  for (const std::string& text : documents) {
    const Tree tree = built(text);
    // Pieces of one byte split tags, quotes and entities at each possible point, so the counter
    // has to carry its state from one add to the next. The last size passes the whole text in one
    // call.
    for (std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, text.size()}) {
      XmlCounter counter(kNoLimits);
      for (std::size_t at = 0; at < text.size(); at += piece)
        ASSERT_TRUE(counter.add(std::string_view(text).substr(at, piece)));
      EXPECT_EQ(counter.nodes(), tree.nodes) << text << " in pieces of " << piece;
      EXPECT_EQ(counter.attributes(), tree.attributes) << text << " in pieces of " << piece;
      EXPECT_EQ(counter.deepest(), tree.deepest) << text << " in pieces of " << piece;
    }
  }
}

TEST(XmlCounter, StopsAtTheFirstLimitPassed) {
  struct Case {
    std::string text;
    XmlLimit passed;
  };
  // At most four nodes, two attributes and three levels. A limit may be reached but not passed: r,
  // a, b and c make four nodes and are accepted, a fifth element d is not. Attributes add up over
  // the document, so one on r and two on s are too many.
  const XmlLimits limits{4, 2, 3};
  const std::vector<Case> cases = {
      {"<r><a/><b/><c/></r>", XmlLimit::None},
      {"<r><a/><b/><c/><d/></r>", XmlLimit::Nodes},
      {"<r>1<a/>2<b/>3</r>", XmlLimit::Nodes}, // the first text is kept in r
      {"<r a='1' b='2'/>", XmlLimit::None},
      {"<r a='1'><s b='2' c='3'/></r>", XmlLimit::Attributes},
      {"<r><a><b/></a></r>", XmlLimit::None},
      {"<r><a><b><c/></b></a></r>", XmlLimit::Depth},
  };
  for (const Case& c : cases) {
    XmlCounter counter(limits);
    EXPECT_EQ(counter.add(c.text), c.passed == XmlLimit::None) << c.text;
    EXPECT_EQ(counter.exceeded(), c.passed) << c.text;
    // Once a limit is passed, a later add must fail too. The short circuit keeps the extra element
    // away from counters still within their limits.
    EXPECT_FALSE(c.passed != XmlLimit::None && counter.add("<more/>")) << "counts on after";
  }
}

TEST(XmlText, WhatXmlCannotHoldIsWrittenAsItsBytes) {
  // Each byte that cannot stand becomes a backslash, an x and two hex digits: the cut sequence e2
  // 82 turns into eight characters. The explicit length 5 keeps the NUL inside the string, which
  // would otherwise end there.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"run 1.csv", "run 1.csv"},
      {"tab\tline\ncarriage\r", "tab\tline\ncarriage\r"},
      {"bell\x07 escape\x1b[31m", "bell\\x07 escape\\x1b[31m"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      {"latin1 caf\xe9", "latin1 caf\\xe9"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"overlong \xc0\xaf surrogate \xed\xa0\x80", "overlong \\xc0\\xaf surrogate \\xed\\xa0\\x80"},
      {"not characters \xef\xbf\xbe\xef\xbf\xbf", "not characters \\xef\\xbf\\xbe\\xef\\xbf\\xbf"},
      {"c1 \xc2\x85 del \x7f", "c1 \xc2\x85 del \x7f"}, // allowed in XML 1.0
  };
  for (const auto& [text, legal] : cases) {
    EXPECT_EQ(legalXmlText(text), legal) << text;
    EXPECT_EQ(legalXmlSize(text), legal.size()) << text;
  }
  std::string content, attribute;
  // A parser turns a raw carriage return into a line feed, and in attribute values a raw tab or
  // line feed into a space, so these go out as character references. The double quote is escaped
  // only in the attribute, where it would end a value in double quotes.
  appendXmlContent(content, "a<b>&c\"d'\te\nf\rg\x01");
  appendXmlAttribute(attribute, "a<b>&c\"d'\te\nf\rg\x01");
  EXPECT_EQ(content, "a&lt;b&gt;&amp;c\"d'\te\nf&#13;g\\x01");
  EXPECT_EQ(attribute, "a&lt;b&gt;&amp;c&quot;d'&#9;e&#10;f&#13;g\\x01");
}

TEST(XmlCheck, AcceptsWhatStandardParsersReadInPieces) {
  struct Case {
    std::string text;
    std::string problem; // empty: well-formed
  };
  const std::vector<Case> cases = {
      {"<?xml version=\"1.0\"?>\n<r xmlns:p='u'><p:a p:b='1'>caf\xc3\xa9 &amp; &#9;</p:a></r>", ""},
      {"<r><a></b></r>", "mismatched tag at line 1"},
      {"<r>&#1;</r>", "reference to invalid character number at line 1"},
      {"<r>\n\x01</r>", "not well-formed (invalid token) at line 2"},
      {"<r>\xff</r>", "not well-formed (invalid token) at line 1"},
      {"<r><p:a/></r>", "unbound prefix at line 1"},
      {"<r a='1' a='2'/>", "duplicate attribute at line 1"},
      {"<r/><s/>", "junk after document element at line 1"},
      {"<r>", "no element found at line 1"},
  };
  for (const Case& c : cases) {
    XmlCheck check;
    // Only finish() is examined, so a problem met in the middle has to be kept until then. An
    // element that is never closed can be known as such only there, once no more bytes can follow.
    for (char byte : c.text)
      check.add(std::string_view(&byte, 1));
    EXPECT_EQ(check.finish().value_or(""), c.problem) << c.text;
  }
}

} // namespace
} // namespace quelt::importing
