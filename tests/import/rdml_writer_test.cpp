/*
 * Checks that results written as RDML read back unchanged and that the XML keeps its shape. A
 * document is built by analysedRuns or read from a file or string, then goes with a list of Cq
 * values and the provenance through documentXml or writeFile. The result is read back and compared
 * value by value, or parsed with pugixml and inspected as a tree. expectSchemaOrder holds a tree
 * against a table of child elements, expectSameApartFromResults against the tree that was read in.
 * The last test covers writes that must fail.
 */
#include "import/rdml_reader.h"
#include "import/rdml_writer.h"
#include "import/rdml_xml.h"
#include "rdml_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

using namespace quelt::importing::rdml;
namespace rdml = quelt::importing::rdml;

// The child elements of each element this program writes or changes, in the order of the RDML
// 1.3 schema's sequences, and those every instance must have.
struct Sequence {
  // The position in this list is the rank expectSchemaOrder compares, so a name added here has to
  // go in its place in the sequence, not at the end.
  std::vector<std::string> order;
  std::vector<std::string> required;
};
// Built on the first call and constant from then on, so the pointers sequenceOf returns into it
// stay valid.
const std::map<std::string, Sequence>& schemaSequences() {
  static const std::map<std::string, Sequence> sequences = {
      {"rdml",
       {{"dateMade", "dateUpdated", "id", "experimenter", "documentation", "dye", "sample",
         "target", "thermalCyclingConditions", "experiment"},
        {}}},
      {"documentation", {{"text"}, {}}},
      {"sample",
       {{"description", "documentation", "xRef", "annotation", "type", "interRunCalibrator",
         "quantity", "calibratorSample", "cdnaSynthesisMethod", "templateQuantity"},
        {"type"}}},
      {"quantity", {{"value", "unit"}, {"value", "unit"}}},
      {"target",
       {{"description", "documentation", "xRef", "type", "amplificationEfficiencyMethod",
         "amplificationEfficiency", "amplificationEfficiencySE", "detectionLimit", "dyeId",
         "sequences", "commercialAssay"},
        {"type", "dyeId"}}},
      {"experiment", {{"description", "documentation", "run"}, {}}},
      {"run",
       {{"description", "documentation", "experimenter", "instrument", "dataCollectionSoftware",
         "backgroundDeterminationMethod", "cqDetectionMethod", "thermalCyclingConditions",
         "pcrFormat", "runDate", "react"},
        {"pcrFormat"}}},
      {"pcrFormat", {{"rows", "columns", "rowLabel", "columnLabel"}, {}}},
      {"react", {{"sample", "data", "partitions"}, {"sample"}}},
      {"data",
       {{"tar", "cq", "N0", "ampEffMet", "ampEff", "ampEffSE", "corrF", "meltTemp", "excl", "note",
         "adp", "mdp", "endPt", "bgFluor", "bgFluorSlp", "quantFluor"},
        {"tar"}}},
      {"adp", {{"cyc", "tmp", "fluor"}, {"cyc", "fluor"}}},
  };
  return sequences;
}

// The sequence of an element; a reaction's sample and a run's documentation are references, an
// empty element of their own type.
const Sequence* sequenceOf(const std::string& name, const std::string& parent) {
  // Null only means that the children are not held against a list; a deep expectSchemaOrder still
  // goes down into them.
  if ((name == "sample" || name == "documentation") && parent != "rdml") return nullptr;
  if (name == "quantity" && parent != "sample") return nullptr;
  const auto found = schemaSequences().find(name);
  return found == schemaSequences().end() ? nullptr : &found->second;
}

// Every element of the tree whose sequence is known has only children of that sequence, in its
// order, and the required ones. Elements under thermalCyclingConditions (its own "description"
// and "step" sequences) are not looked into. Not deep: the element's own children only.
void expectSchemaOrder(const pugi::xml_node& node, const std::string& path = "", bool deep = true) {
  const std::string name(localName(node));
  if (name == "thermalCyclingConditions") return;
  const std::string parent(localName(node.parent()));
  const Sequence* sequence = sequenceOf(name, parent);
  // The rank of the child before; starting at 0 lets the first child have any rank.
  std::size_t last = 0;
  std::vector<std::string> seen;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string childName(localName(child));
    seen.push_back(childName);
    if (sequence) {
      const auto& order = sequence->order;
      const auto at = std::find(order.begin(), order.end(), childName);
      // A failed ASSERT returns from this call alone: the rest of this element's children go
      // unchecked, but the caller carries on with its own.
      ASSERT_NE(at, order.end()) << path << "/" << name << " has a <" << childName << ">";
      const auto rank = static_cast<std::size_t>(at - order.begin());
      // Equal ranks pass, so an element may repeat: two dye children of the root both have rank 5.
      // A dateMade (0) after an id (2) fails.
      EXPECT_GE(rank, last) << path << "/" << name << ": <" << childName << "> out of order";
      last = rank;
    }
    if (deep) expectSchemaOrder(child, path + "/" + name);
  }
  if (!sequence) return;
  // Looked up in the names collected above, after the loop, because an element can only be called
  // missing once all the children have been seen.
  for (const std::string& required : sequence->required)
    EXPECT_NE(std::find(seen.begin(), seen.end(), required), seen.end())
        << path << "/" << name << " lacks <" << required << ">";
}

// EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The default
// parse options drop text that is only white space, so the sibling steps in the tests below go
// from element to element.
pugi::xml_document parsed(const std::string& xml) {
  pugi::xml_document document;
  EXPECT_TRUE(document.load_string(xml.c_str()));
  return document;
}

// The fixed date lets the tests compare dateMade and dateUpdated as exact strings. The settings
// end their lines with \r\n, where the documentation text is expected to have \n alone.
const Provenance kProvenance{"QUELT Analysis 9.9", "[Analysis]\r\nValue = 0.5\r\n",
                             "2026-12-15T14:50:00Z"};

// A point without a temperature carries NaN. NaN is not equal to itself, so comparisons have to
// ask isnan first.
DataPoint point(double cycle, double fluorescence,
                double temperature = std::numeric_limits<double>::quiet_NaN()) {
  return {cycle, fluorescence, temperature};
}

// Two run files' worth of reactions: targets A and B, fractional cycles, temperatures on A only,
// values a short decimal does not hold exactly.
Document analysedRuns() {
  Document document;
  // The second id contains & and <, which XML cannot hold as they are; it reads back equal only if
  // the writer escapes them.
  document.samples = {{"run1.csv", {{"unkn", ""}}, {}},
                      {"standard & <10>", {{"std", ""}}, {{0.1, "cop", ""}}}};
  document.targets = {{"A", "toi", "A"}, {"B", "toi", "B"}};
  rdml::Run run{"analysis", {}};
  for (int r = 0; r < 2; ++r) {
    Reaction reaction{"r" + std::to_string(r), "", r == 0 ? "run1.csv" : "standard & <10>", {}};
    TargetData a{"A", std::nullopt, false, {}, {}}, b{"B", std::nullopt, false, {}, {}};
    for (int i = 0; i < 12; ++i) {
      // For r = 1 and i = 2 this is cycle 0.2 + 1/3, fluorescence 1/5 and temperature 60 + 2/7.
      // Such values need up to 17 significant digits to read back as the same double.
      a.points.push_back(point(0.1 * i + r / 3.0, 1.0 / (i + 3), 60 + i / 7.0));
      // From 1e-300 to about 1.2e-299: written with a fixed number of decimals, these would all
      // become 0.
      b.points.push_back(point(0.1 * i, 1e-300 * (i + 1)));
    }
    reaction.data = {a, b};
    run.reactions.push_back(reaction);
  }
  document.experiments = {{"QUELT Analysis", {run}}};
  return document;
}

// Writes the built document to a file and compares what is read back with the original by
// position, so the order of samples, targets, reactions and points must survive too. EXPECT_EQ on
// doubles allows no tolerance.
TEST(RdmlWriter, NewDocumentReadsBackWithItsReactionsCurvesAndCq) {
  const Document runs = analysedRuns();
  // A Cq is matched by experiment, run, reaction and target. The reactions go by their ids in
  // memory, r0 and r1, although the file numbers them 1 and 2.
  const std::vector<FoundCq> cqs = {{"QUELT Analysis", "analysis", "r0", "A", 27.123456789012345},
                                    {"QUELT Analysis", "analysis", "r0", "B", std::nullopt},
                                    {"QUELT Analysis", "analysis", "r1", "A", 1.0 / 3.0},
                                    {"QUELT Analysis", "other run", "r1", "B", 5.0}};
  TempDir dir;
  // Both file names must give a document that reads back the same.
  for (const std::string name : {"out.rdml", "out.XML"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(rdml::writeFile(dir / name, runs, cqs, kProvenance).ok());
    const Document back = readOk(rdml::readFile((dir / name).string()));
    EXPECT_EQ(back.version, "1.3");
    ASSERT_EQ(back.samples.size(), 2u);
    EXPECT_EQ(back.samples[1].id, "standard & <10>");
    EXPECT_EQ(back.samples[1].typeFor("A"), "std");
    EXPECT_EQ(back.samples[1].quantityFor("A")->value, 0.1);
    EXPECT_EQ(back.samples[1].quantityFor("A")->unit, "cop");
    ASSERT_EQ(back.targets.size(), 2u);
    EXPECT_EQ(back.targets[1].id, "B");
    ASSERT_EQ(back.experiments.size(), 1u);
    ASSERT_EQ(back.experiments[0].runs.size(), 1u);
    const rdml::Run& run = back.experiments[0].runs[0];
    ASSERT_EQ(run.reactions.size(), 2u);
    for (std::size_t r = 0; r < 2; ++r) {
      const Reaction& reaction = run.reactions[r];
      // Indexing the original is covered by the size check above, which ties the number of
      // reactions read to the two that were built.
      const Reaction& original = runs.experiments[0].runs[0].reactions[r];
      EXPECT_EQ(reaction.id, std::to_string(r + 1)); // positions on a one-column plate
      EXPECT_EQ(reaction.well, std::to_string(r + 1));
      EXPECT_EQ(reaction.sample, original.sample);
      ASSERT_EQ(reaction.data.size(), 2u);
      for (std::size_t t = 0; t < 2; ++t) {
        const auto& points = reaction.data[t].points;
        const auto& expected = original.data[t].points;
        ASSERT_EQ(points.size(), expected.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
          EXPECT_EQ(points[i].cycle, expected[i].cycle);
          EXPECT_EQ(points[i].fluorescence, expected[i].fluorescence);
          // Either both temperatures are missing or neither is; the values are compared only when
          // there is one.
          EXPECT_EQ(std::isnan(points[i].temperature), std::isnan(expected[i].temperature));
          if (!std::isnan(expected[i].temperature)) {
            EXPECT_EQ(points[i].temperature, expected[i].temperature);
          }
        }
      }
    }
    EXPECT_EQ(run.reactions[0].find("A")->cq, 27.123456789012345);
    EXPECT_FALSE(run.reactions[0].find("B")->cq.has_value()); // no TTP: -1, not available
    EXPECT_EQ(run.reactions[1].find("A")->cq, 1.0 / 3.0);
    EXPECT_FALSE(run.reactions[1].find("B")->cq.has_value()); // the Cq of another run
  }
}

// Looks at the XML itself, which reading back would not show: the order of the elements, the
// namespace, the date and the text that names the program. No Cq values are passed.
TEST(RdmlWriter, NewDocumentFollowsTheSchemaOrderAndNamesTheProgram) {
  const std::string xml = writtenOk(documentXml(analysedRuns(), {}, kProvenance));
  const pugi::xml_document document = parsed(xml);
  const pugi::xml_node root = document.document_element();
  expectSchemaOrder(root);
  EXPECT_STREQ(root.attribute("xmlns").value(), "http://www.rdml.org");
  EXPECT_EQ(trimmedText(element(root, "dateMade")), "2026-12-15T14:50:00Z");
  const std::string text = element(element(root, "documentation"), "text").text().get();
  // Put together from the three parts of kProvenance: the program, the date and the settings,
  // these with their line ends changed to \n.
  EXPECT_EQ(text, "Analysed by QUELT Analysis 9.9 on 2026-12-15T14:50:00Z, with these "
                  "settings:\n\n[Analysis]\nValue = 0.5\n");
  // Every dye a target names is there, once.
  EXPECT_EQ(elements(root, "dye").size(), 2u);
  // Searched in the raw text, because pugixml turns \r\n into \n while parsing and the tree would
  // not show a carriage return.
  EXPECT_EQ(xml.find("\r"), std::string::npos);
}

// Walks both trees in step; the written one may differ only where this program writes: its
// documentation element, the date of the update and the Cq values.
void expectSameApartFromResults(const pugi::xml_node& original, const pugi::xml_node& written,
                                const std::string& path) {
  ASSERT_STREQ(original.name(), written.name()) << path;
  // Runs until both lists are at their end, so an attribute too many on either side fails in the
  // loop. The order of the attributes counts as well.
  for (pugi::xml_attribute a = original.first_attribute(), b = written.first_attribute(); a || b;
       a = a.next_attribute(), b = b.next_attribute()) {
    ASSERT_TRUE(a && b) << path << " attributes";
    EXPECT_STREQ(a.name(), b.name()) << path;
    EXPECT_STREQ(a.value(), b.value()) << path;
  }
  const std::string name(localName(original));
  // Only the text of these two may differ; their names, attributes and place are still compared.
  if (name != "cq" && name != "dateUpdated") {
    EXPECT_EQ(trimmedText(original), trimmedText(written)) << path;
  }
  pugi::xml_node w = written.first_child();
  // The continue still runs the loop's increment, so a text node of the original uses up one node
  // of the written tree as well.
  for (pugi::xml_node o = original.first_child(); o; o = o.next_sibling(), w = w.next_sibling()) {
    if (o.type() != pugi::node_element) continue;
    // Steps over text and the program's own documentation, so that w stands on the element that
    // should answer to o. Another inserted element would be paired with o and fail on its name.
    while (w && (w.type() != pugi::node_element ||
                 (localName(w) == "documentation" &&
                  std::string(w.attribute("id").value()) == kProgramDocumentation)))
      w = w.next_sibling();
    ASSERT_TRUE(w) << path << "/" << o.name() << " is missing";
    expectSameApartFromResults(o, w, path + "/" + std::string(o.name()));
  }
}

// Takes a real file through a read and a write. The reader's view shows that the curves and the Cq
// values are right, the comparison of the trees that the rest of the XML is kept.
TEST(RdmlWriter, DocumentReadInIsWrittenBackWholeWithTheNewCq) {
  const Document original = readOk(rdml::readFile(realRdmlPath()));
  const std::string experiment = "Standard Curve Example", run = "Run001";
  // B2 gets a new value and A1 is recorded as having none. The entry for Z9 must not add a
  // reaction, since the count is compared below.
  const std::vector<FoundCq> cqs = {{experiment, run, "B2", "RNase P", 26.5},
                                    {experiment, run, "A1", "RNase P", std::nullopt},
                                    {experiment, run, "Z9", "RNase P", 3.0}};
  TempDir dir;
  // The same input goes through both functions: the string is examined as a tree, the file through
  // the reader.
  const std::string xml = writtenOk(documentXml(original, cqs, kProvenance));
  ASSERT_TRUE(rdml::writeFile(dir / "back.rdml", original, cqs, kProvenance).ok());

  const Document back = readOk(rdml::readFile((dir / "back.rdml").string()));
  EXPECT_EQ(back.version, "1.0"); // kept in its own version
  const rdml::Run& before = original.experiments[0].runs[0];
  const rdml::Run& after = back.experiments[0].runs[0];
  ASSERT_EQ(after.reactions.size(), before.reactions.size());
  for (std::size_t r = 0; r < before.reactions.size(); ++r) {
    const TargetData& a = before.reactions[r].data[0];
    const TargetData& b = after.reactions[r].data[0];
    EXPECT_EQ(after.reactions[r].id, before.reactions[r].id);
    ASSERT_EQ(b.points.size(), a.points.size());
    for (std::size_t i = 0; i < a.points.size(); ++i)
      EXPECT_EQ(b.points[i].fluorescence, a.points[i].fluorescence);
    if (before.reactions[r].id == "B2") {
      EXPECT_EQ(b.cq, 26.5);
    } else if (before.reactions[r].id == "A1") {
      EXPECT_FALSE(b.cq.has_value());
    } else {
      EXPECT_EQ(b.cq, a.cq) << before.reactions[r].id; // the cycler's, untouched
    }
  }

  // Nothing else changed, and what changed is in its place: the version 1.0 data element has a
  // sequence of its own after the Cq, the root the same as 1.3.
  const pugi::xml_document written = parsed(xml);
  expectSameApartFromResults(original.xml->document_element(), written.document_element(), "");
  expectSchemaOrder(written.document_element(), "", false);
  // The cq has to follow directly on the first child in every data element, also in that of a
  // reaction without a Cq, such as A1.
  for (const pugi::xpath_node& data : written.select_nodes("//data"))
    EXPECT_STREQ(data.node().first_child().next_sibling().name(), "cq");
  EXPECT_EQ(trimmedText(element(written.document_element(), "dateUpdated")),
            "2026-12-15T14:50:00Z");
}

// Covers what has to be inserted or replaced in a document that was read in, first with a Cq
// alone, then with a quantity, then in an older version.
TEST(RdmlWriter, ACqIsPutInItsPlaceAndNamespacePrefixesAreKept) {
  // A version 1.3 document writing every element with the rdml: prefix, a data element without
  // a Cq, and a documentation of this program from an earlier write.
  const std::string source =
      "<rdml:rdml xmlns:rdml='http://www.rdml.org' version='1.3'><rdml:dateMade>2020-01-01"
      "</rdml:dateMade><rdml:documentation id='QUELT Analysis'><rdml:text>old</rdml:text>"
      "</rdml:documentation><rdml:experiment id='E'><rdml:run id='R'><rdml:pcrFormat>"
      "<rdml:rows>1</rdml:rows><rdml:columns>1</rdml:columns><rdml:rowLabel>123</rdml:rowLabel>"
      "<rdml:columnLabel>123</rdml:columnLabel></rdml:pcrFormat><rdml:react id='1'>"
      "<rdml:sample id='s'/><rdml:data><rdml:tar id='T'/><rdml:excl>bubble</rdml:excl>"
      "<rdml:adp><rdml:cyc>1</rdml:cyc><rdml:fluor>2</rdml:fluor></rdml:adp></rdml:data>"
      "</rdml:react></rdml:run></rdml:experiment></rdml:rdml>";
  Document document = readOk(parseDocument(source));
  const pugi::xml_document written =
      parsed(writtenOk(documentXml(document, {{"E", "R", "1", "T", 12.25}}, kProvenance)));
  const pugi::xml_node root = written.document_element();
  // In the data element the ranks are tar 0, excl 8 and adp 10, so a cq (1) added at the end
  // instead of after tar would fail here.
  expectSchemaOrder(root);
  EXPECT_EQ(elements(root, "documentation").size(), 1u); // replaced, not added
  EXPECT_NE(std::string(element(element(root, "documentation"), "text").text().get())
                .find("QUELT Analysis 9.9"),
            std::string::npos);
  const pugi::xml_node data =
      element(element(element(element(root, "experiment"), "run"), "react"), "data");
  // pugixml compares names as written, prefix included: a cq written without rdml: would not be
  // found, and its text would come back empty.
  EXPECT_STREQ(data.child("rdml:cq").text().get(), "12.25");
  EXPECT_STREQ(root.child("rdml:dateUpdated").text().get(), "2026-12-15T14:50:00Z");

  // A plate's estimate becomes the N0, between the Cq and the exclusion; versions before 1.3
  // have no N0 and keep only the Cq.
  const FoundCq withQuantity{"E", "R", "1", "T", 12.25, 3.5e4};
  const pugi::xml_document estimated =
      parsed(writtenOk(documentXml(document, {withQuantity}, kProvenance)));
  expectSchemaOrder(estimated.document_element());
  // The XPath name carries the prefix for the same reason. If nothing is found the node is null
  // and its names are empty, so the checks below fail without a crash.
  const pugi::xml_node n0 = estimated.select_node("//rdml:N0").node();
  EXPECT_STREQ(n0.text().get(), "35000");
  EXPECT_STREQ(n0.previous_sibling().name(), "rdml:cq");
  EXPECT_STREQ(n0.next_sibling().name(), "rdml:excl");
  std::string older = source;
  // 13 is the length of version='1.3', quotes included.
  older.replace(older.find("version='1.3'"), 13, "version='1.2'");
  const std::string xml12 =
      writtenOk(documentXml(readOk(parseDocument(older)), {withQuantity}, kProvenance));
  // Neither the source nor kProvenance contains N0 or 12.25, so searching the whole text is enough
  // to tell whether each was written.
  EXPECT_EQ(xml12.find("N0"), std::string::npos);
  EXPECT_NE(xml12.find("12.25"), std::string::npos);
}

// A write that cannot succeed must be reported in its result, and must leave the disk as it was.
TEST(RdmlWriter, AFailedWriteIsReportedAndLeavesNoFile) {
  TempDir dir;
  const files::WriteResult missingFolder =
      rdml::writeFile(dir / "no such folder" / "out.rdml", analysedRuns(), {}, kProvenance);
  EXPECT_FALSE(missingFolder.ok());
  EXPECT_FALSE(std::filesystem::exists(dir / "no such folder"));
  // A folder already stands where the file should go: the write has to fail and the folder has to
  // remain.
  std::filesystem::create_directory(dir / "a folder.rdml");
  EXPECT_FALSE(rdml::writeFile(dir / "a folder.rdml", analysedRuns(), {}, kProvenance).ok());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a folder.rdml"));
}

} // namespace
} // namespace quelt::test
