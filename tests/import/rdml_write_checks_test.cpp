// What the RDML writer never does: write a document the program (or a standard XML parser) would
// not read again, grow its output with how deep the document nests, or leave a file half written.

#include "import/rdml_reader.h"
#include "import/rdml_writer.h"
#include "import/rdml_xml_sink.h"
#include "import/xml_check.h"
#include "rdml_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

using namespace quelt::importing::rdml;
namespace rdml = quelt::importing::rdml;
namespace fs = std::filesystem;

const Provenance kProvenance{"QUELT Analysis 9.9", "[Analysis]\r\nValue = 0.5\r\n",
                             "2026-12-15T14:50:00Z"};

// The sink stops at the first limit passed or failure of its destination; nothing after it
// reaches the destination, and the reason is the first one.
TEST(XmlSink, StopsAtTheFirstProblemAndSaysWhy) {
  struct Case {
    std::string text;
    std::optional<std::string> destinationFails; // its reason
    std::string reason;
  };
  const importing::XmlLimits limits{3, 1, 2};
  const std::vector<Case> cases = {
      {"<r><a/></r>", std::nullopt, ""},
      {"<r><a/><b/><c/></r>", std::nullopt,
       "the RDML document to write holds more than 3 elements and texts, more than the program "
       "reads"},
      {"<r><a><b/></a></r>", std::nullopt,
       "the RDML document to write nests elements more than 2 deep, more than the program reads"},
      {"<r a='1' b='2'/>", std::nullopt,
       "the RDML document to write holds more than 1 attributes, more than the program reads"},
      {"<r>" + std::string(200, 'x') + "</r>", std::nullopt,
       "the RDML document to write is larger than 100 bytes, more than the program reads"},
      {"<r><a></r>", std::nullopt,
       "the RDML document to write is not well-formed XML (mismatched tag at line 1)"},
      {"<r/>", "No space left on device", "No space left on device"},
  };
  for (const Case& c : cases) {
    std::string written;
    int calls = 0;
    XmlSink sink(
        [&](std::string_view bytes) {
          ++calls;
          written.append(bytes);
          return c.destinationFails;
        },
        limits, 100);
    for (char byte : c.text)
      sink.put(std::string_view(&byte, 1));
    EXPECT_EQ(sink.finish().value_or(""), c.reason) << c.text;
    if (c.reason.empty()) {
      EXPECT_EQ(written, c.text);
    } else if (!c.destinationFails) {
      EXPECT_TRUE(written.empty()) << c.text;
    }
    EXPECT_LE(calls, 1) << c.text;
  }
}

// Names from run files may hold any bytes: the written document holds what XML can hold, reads
// with a standard parser, and reads back with each name as the program shows it, as an id the
// reader takes.
TEST(RdmlWriteChecks, NamesFromFilesAreWrittenAsLegalXml) {
  Document runs;
  const std::vector<std::pair<std::string, std::string>> names = {
      {"bell\x07.csv", "bell\\x07.csv"},
      {"latin1 caf\xe9.csv", "latin1 caf\\xe9.csv"},
      {"esc\x1b[31m red & <b>.csv", "esc\\x1b[31m red & <b>.csv"},
      {"not a character \xef\xbf\xbf.csv", "not a character \\xef\\xbf\\xbf.csv"},
      {"caf\xc3\xa9 \"quoted\".csv", "caf\xc3\xa9 \"quoted\".csv"},
      {" spaced.csv\t", "spaced.csv"}, // the reader takes white space off an id's ends
      {" \n ", "_"},                   // and refuses an empty id
      {std::string(300, '\x01'),
       [] { // and one longer than 1024 bytes
         std::string escaped;
         for (int i = 0; i < 256; ++i)
           escaped += "\\x01";
         return escaped;
       }()},
  };
  rdml::Run run{"Run files", {}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    Reaction reaction{std::to_string(i + 1), "", names[i].first, {}};
    TargetData data;
    data.target = "A\x01";
    for (int cycle = 1; cycle <= 3; ++cycle)
      data.points.push_back({double(cycle), 1.0 + cycle});
    reaction.data.push_back(data);
    data.target = "A\\x01"; // the same once the first is made legal: kept apart
    reaction.data.push_back(data);
    run.reactions.push_back(reaction);
  }
  runs.experiments = {{"QUELT\x7f Analysis\x02", {run}}};
  const std::string xml =
      writtenOk(documentXml(runs, {}, {"QUELT Analysis 9.9", "Name = \x01\xff\r\n", "now"}));
  importing::XmlCheck check;
  check.add(xml);
  EXPECT_EQ(check.finish(), std::nullopt);
  const Document back = readOk(parseDocument(xml));
  ASSERT_EQ(back.samples.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(back.samples[i].id, names[i].second);
  EXPECT_EQ(back.experiments.at(0).id, "QUELT\x7f Analysis\\x02");
  ASSERT_EQ(back.targets.size(), 2u);
  EXPECT_EQ(back.targets[0].id, "A\\x01");
  EXPECT_EQ(back.targets[1].id, "A\\x01 (2)");
  EXPECT_EQ(back.experiments.at(0).runs.at(0).reactions.at(0).data.size(), 2u);
}

// A document the reader took though it is not well-formed XML (pugixml is lenient) is not
// written back as it stands: the write is refused, and the file there stays as it was.
TEST(RdmlWriteChecks, ADocumentStandardParsersRefuseIsNotWrittenBack) {
  const std::string reaction = reactionXml("1", "S", {"T"});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {rdmlXml("1.1", "<sample id='S&#1;'/>", "<run id='R'>" + reaction + "</run>"),
       "reference to invalid character number"},
      {rdmlXml("1.1", "<p:note/>", "<run id='R'>" + reaction + "</run>"), "unbound prefix"},
      {rdmlXml("1.1", "<note a='1' a='2'/>", "<run id='R'>" + reaction + "</run>"),
       "duplicate attribute"},
  };
  TempDir dir;
  for (const auto& [xml, problem] : cases) {
    const Document document = readOk(parseDocument(xml));
    for (const char* name : {"back.rdml", "back.xml"}) {
      writeFile(dir / name, "the old file");
      const files::WriteResult result =
          writeFile(dir / name, document, {{"E", "R", "1", "T", 5.0}}, kProvenance);
      EXPECT_NE(result.error.find("the RDML document to write is not well-formed XML (" + problem),
                std::string::npos)
          << result.error;
      EXPECT_EQ(readFile(dir / name), "the old file");
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

// Elements nested as deep as the reader takes them are written one a line without indentation:
// what is written grows with the document, not with its depth, and reads again.
TEST(RdmlWriteChecks, AWrittenBackDocumentGrowsWithItsSizeNotItsDepth) {
  std::string nested;
  for (int copy = 0; copy < 200; ++copy) {
    for (int level = 0; level < 96; ++level)
      nested += "<n>";
    nested += "<v>1</v>";
    for (int level = 0; level < 96; ++level)
      nested += "</n>";
  }
  const std::string xml =
      rdmlXml("1.1", nested, "<run id='R'>" + reactionXml("1", "S", {"T"}) + "</run>");
  const Document document = readOk(parseDocument(xml));
  const std::string written = writtenOk(documentXml(document, {}, kProvenance));
  EXPECT_LT(written.size(), xml.size() * 3 / 2);
  EXPECT_EQ(readOk(parseDocument(written)).experiments.size(), 1u);
}

// Text mixed with the elements of an element the write-back passes through stays exactly as it
// was: nothing is added between them.
TEST(RdmlWriteChecks, TextMixedWithElementsOnTheWayToAChangeIsKept) {
  const std::string xml =
      rdmlXml("1.1", "",
              "<run id='R'>note<react id='1'>before<sample id='S'/>\nbetween\n<data><tar id='T'/>"
              "<cq>3</cq><adp><cyc>1</cyc><fluor>2</fluor></adp></data>after</react></run>");
  const Document document = readOk(parseDocument(xml));
  const std::string written =
      writtenOk(documentXml(document, {{"E", "R", "1", "T", 7.5}}, kProvenance));
  EXPECT_NE(written.find("<run id=\"R\">note<react id=\"1\">before<sample id=\"S\"/>\nbetween\n"
                         "<data><tar id=\"T\"/><cq>7.5</cq><adp><cyc>1</cyc><fluor>2</fluor>"
                         "</adp></data>after</react></run>"),
            std::string::npos)
      << written;
}

// Thousands of Cqs are each put into their own data element (found through an index, not a
// search per Cq), a reaction analysed twice with its last one.
TEST(RdmlWriteChecks, EveryCqOfThousandsOfReactionsGoesToItsPlace) {
  constexpr int kReactions = 5000;
  std::string reactions;
  for (int i = 1; i <= kReactions; ++i)
    reactions += "<react id='" + std::to_string(i) +
                 "'><sample id='S'/><data><tar id='T'/>"
                 "<adp><cyc>1</cyc><fluor>1</fluor></adp></data></react>";
  const Document document =
      readOk(parseDocument(rdmlXml("1.1", "", "<run id='R'>" + reactions + "</run>")));
  std::vector<FoundCq> cqs;
  for (int i = kReactions; i >= 1; --i)
    cqs.push_back({"E", "R", std::to_string(i), "T", i / 4.0});
  cqs.push_back({"E", "R", "17", "T", std::nullopt}); // analysed again: not found
  const Document back = readOk(parseDocument(writtenOk(documentXml(document, cqs, kProvenance))));
  const auto& written = back.experiments.at(0).runs.at(0).reactions;
  ASSERT_EQ(written.size(), static_cast<std::size_t>(kReactions));
  for (int i = 1; i <= kReactions; ++i) {
    const TargetData& data = *written[static_cast<std::size_t>(i - 1)].find("T");
    if (i == 17)
      EXPECT_FALSE(data.cq.has_value());
    else
      ASSERT_EQ(data.cq, i / 4.0) << i;
  }
}

} // namespace
} // namespace quelt::test
