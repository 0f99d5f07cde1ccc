/*
 * Checks that RDML text becomes the Document the program works with, or a Problem with an exact
 * message. Most tests build a small document with rdmlXml and reactionXml, pass it to
 * parseDocument and look into the result; one reads the cycler's export through readFile. The
 * cases cover number syntax, the differences between RDML versions, and how far an error reaches.
 * A broken structure refuses the whole document, an unreadable number in a reaction's data spoils
 * only those data, and an unusable quantity is just left out. Pointers from sample and find lead
 * into the Document, which has to stay alive while they are used.
 */
#include "import/rdml_limits.h"
#include "import/rdml_reader.h"
#include "import/rdml_xml.h"
#include "rdml_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

using namespace quelt::importing::rdml;

// A document that was read gives a text no real message contains, so a case that should have
// failed shows up in the comparison instead of throwing.
std::string problemOf(const std::variant<Document, Problem>& read) {
  const auto* problem = std::get_if<Problem>(&read);
  return problem ? problem->text : "(no problem)";
}

TEST(RdmlReader, NumbersAreReadAsXmlSchemaWritesThem) {
  const double inf = std::numeric_limits<double>::infinity();
  // A number too small for a double is read as zero, while one too large is refused further down.
  // The sign of the zero is not checked, since -0.0 and 0 compare equal.
  const std::vector<std::pair<std::string, double>> good = {
      {"1", 1},      {" -2.5\n", -2.5}, {"+.5", 0.5},      {"5.", 5},
      {"1E3", 1000}, {"2e-3", 0.002},   {"1e-999", 0},     {"-1e-999", -0.0},
      {"INF", inf},  {"-INF", -inf},    {"Infinity", inf}, {"0.1", 0.1}};
  for (const auto& [text, value] : good) {
    const auto read = parseNumber(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(*read, value) << text;
  }
  // NaN is unequal even to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(*parseNumber("NaN")));
  // Several of these would pass a looser reader: C's strtod takes "0x10" and "nan(1)" whole, and
  // would stop after the 12 of "12abc" without an error. The number has to fill the text, apart
  // from white space around it.
  for (const std::string bad : {"", " ", "1,5", "1.2.3", "e5", "1e", "0x10", "--1", "1 2", "1e999",
                                "-1e400", "nan(1)", "12abc", "."})
    EXPECT_FALSE(parseNumber(bad).has_value()) << bad;
}

TEST(RdmlReader, TheCyclersExportReadsEveryWellSampleAndCq) {
  const Document doc = readOk(importing::rdml::readFile(realRdmlPath()));
  EXPECT_EQ(doc.version, "1.0");
  ASSERT_EQ(doc.targets.size(), 1u);
  EXPECT_EQ(doc.targets[0].id, "RNase P");
  EXPECT_EQ(doc.targets[0].type, "toi");
  EXPECT_EQ(doc.targets[0].dye, "FAM"); // version 1.0 names the dye as text
  EXPECT_EQ(doc.samples.size(), 8u);
  ASSERT_EQ(doc.experiments.size(), 1u);
  EXPECT_EQ(doc.experiments[0].id, "Standard Curve Example");
  ASSERT_EQ(doc.experiments[0].runs.size(), 1u);
  const importing::rdml::Run& run = doc.experiments[0].runs[0];
  EXPECT_EQ(run.id, "Run001");
  ASSERT_EQ(run.reactions.size(), 24u);
  EXPECT_EQ(run.reactions.front().id, "A1");
  EXPECT_EQ(run.reactions.back().id, "C8");
  for (const Reaction& reaction : run.reactions) {
    EXPECT_EQ(reaction.well, reaction.id); // version 1.0 writes the well as the id
    ASSERT_EQ(reaction.data.size(), 1u);
    const TargetData& data = reaction.data[0];
    EXPECT_EQ(data.target, "RNase P");
    EXPECT_FALSE(data.excluded);
    ASSERT_EQ(data.points.size(), 40u);
    for (std::size_t i = 0; i < data.points.size(); ++i) {
      // Exact comparison is right here, because whole numbers this small have exact doubles.
      EXPECT_EQ(data.points[i].cycle, static_cast<double>(i + 1));
      // The export gives no temperature for its points, which has to arrive as NaN and not as 0, a
      // value that could be mistaken for a reading.
      EXPECT_TRUE(std::isnan(data.points[i].temperature));
    }
  }
  const Reaction& a1 = run.reactions[0];
  // The literal and the file's text must round to the same double, so any loss of precision on the
  // way, such as through a float, would fail here.
  EXPECT_EQ(a1.data[0].points[0].fluorescence, 0.689337);
  EXPECT_EQ(a1.data[0].cq, 40.0); // this cycler's "not amplified"
  EXPECT_EQ(doc.sample(a1.sample)->typeFor("RNase P"), "ntc");
  const Reaction& b2 = *run.find("B2");
  EXPECT_EQ(b2.data[0].cq, 26.874498);
  // Stops the test before the pointer is followed below, should the reaction name a sample the
  // document does not have.
  ASSERT_NE(doc.sample(b2.sample), nullptr);
  EXPECT_EQ(doc.sample(b2.sample)->typeFor("RNase P"), "std");
  const auto quantity = doc.sample(b2.sample)->quantityFor("RNase P");
  ASSERT_TRUE(quantity.has_value());
  EXPECT_EQ(quantity->value, 10000.0);
  EXPECT_EQ(quantity->unit, "other");
  // A sample without a quantity gives an empty optional and not a quantity of 0.
  EXPECT_FALSE(doc.sample(run.find("A4")->sample)->quantityFor("RNase P").has_value());
  EXPECT_NE(doc.xml, nullptr); // kept whole for writing back
}

// Version 1.1 on: reactions are positions on the plate the run describes, dyes are references.
TEST(RdmlReader, PositionsBecomeWellsOfTheDescribedPlate) {
  struct Case {
    std::string format;
    std::string id;
    std::string well;
  };
  const std::string plate96 = "<rows>8</rows><columns>12</columns>"
                              "<rowLabel>ABC</rowLabel><columnLabel>123</columnLabel>";
  // Positions count along the rows from 1. On 12 columns, 13 is (13 - 1) / 12 = row 1 with
  // remainder 0, so B1, and 96 is row 7 with remainder 11, so H12. On 48 columns, 1489 is row 31,
  // and since Z is row 25 and AA row 26, that is AF1. Where the plate has no usable size, has
  // other labels than ABC with 123, or is described in free text, the well is simply the id.
  const std::vector<Case> cases = {
      {plate96, "1", "A1"},
      {plate96, "13", "B1"},
      {plate96, "96", "H12"},
      {plate96, "97", "97"}, // beyond the plate
      {"<rows>32</rows><columns>48</columns><rowLabel>ABC</rowLabel>"
       "<columnLabel>123</columnLabel>",
       "1489", "AF1"},
      {"<rows>72</rows><columns>1</columns><rowLabel>123</rowLabel>"
       "<columnLabel>123</columnLabel>",
       "5", "5"},
      {"<rows>-1</rows><columns>1</columns><rowLabel>123</rowLabel>"
       "<columnLabel>123</columnLabel>",
       "7", "7"},
      {"<rows>32</rows><columns>96</columns><rowLabel>A1a1</rowLabel>"
       "<columnLabel>A1a1</columnLabel>",
       "5", "5"},
      {"96-well plate; A1-H12", "A1", "A1"},
  };
  // The dye is checked in every round as well: from this version on it comes from the id attribute
  // of dyeId, whatever the plate looks like.
  for (const Case& c : cases) {
    const Document doc = readOk(
        parseDocument(rdmlXml("1.2", "<target id='T'><type>toi</type><dyeId id='FAM'/></target>",
                              "<run id='R'><pcrFormat>" + c.format + "</pcrFormat>" +
                                  reactionXml(c.id, "S", {"T"}) + "</run>")));
    EXPECT_EQ(doc.experiments[0].runs[0].reactions[0].well, c.well) << c.format << " " << c.id;
    EXPECT_EQ(doc.targets[0].dye, "FAM");
  }
}

TEST(RdmlReader, SampleTypeAndQuantityFollowTheTarget) {
  // Version 1.3: a type and a quantity may be given for one target, or for all.
  const Document doc = readOk(parseDocument(
      rdmlXml("1.3",
              "<sample id='S'><type targetId='IC'>pos</type><type>std</type>"
              "<quantity><value>100</value><unit>cop</unit></quantity>"
              "<quantity targetId='IC'><value>5</value><unit>fold</unit></quantity></sample>"
              "<sample id='N'><quantity><value>NaN</value><unit>cop</unit></quantity></sample>",
              "<run id='R'>" + reactionXml("1", "S", {"T", "IC"}) + "</run>")));
  // In the sample the type for IC stands before the general one, but the quantity for IC stands
  // after it. Both lookups must therefore go by the target and not take the first or last entry.
  const Sample& s = *doc.sample("S");
  EXPECT_EQ(s.typeFor("T"), "std");
  EXPECT_EQ(s.typeFor("IC"), "pos");
  EXPECT_EQ(s.quantityFor("T")->value, 100.0);
  EXPECT_EQ(s.quantityFor("IC")->unit, "fold");
  const Sample& n = *doc.sample("N");
  EXPECT_EQ(n.typeFor("T"), "unkn"); // no type: unknown
  // The quantity was written, but its value is NaN, and that counts as no quantity.
  EXPECT_FALSE(n.quantityFor("T").has_value());
}

TEST(RdmlReader, DataKeepsCqExclusionTemperatureAndNotANumber) {
  // The three exclusions differ on purpose. The text "false" does not exclude, a reason such as
  // "pipetting" does, and so does an empty element. The numbers bring white space, a plus sign and
  // an exponent along.
  const std::string data = "<data><tar id='A'/><cq>-1.0</cq><excl>false</excl>"
                           "<adp><cyc>0.5</cyc><tmp>63.5</tmp><fluor>NaN</fluor></adp>"
                           "<adp><cyc> 1.5 </cyc><tmp>63</tmp><fluor>+1.25E+3</fluor></adp></data>"
                           "<data><tar id='B'/><cq>21.5</cq><excl>pipetting</excl></data>"
                           "<data><tar id='C'/><excl/></data>";
  const Document doc = readOk(parseDocument(
      rdmlXml("1.2", "", "<run id='R'><react id='1'><sample id='S'/>" + data + "</react></run>")));
  const Reaction& r = doc.experiments[0].runs[0].reactions[0];
  const TargetData& a = *r.find("A");
  EXPECT_FALSE(a.cq.has_value()); // -1 means not available
  EXPECT_FALSE(a.excluded);
  // The point whose fluorescence is NaN is kept with its cycle and temperature; passing it over is
  // left to the loader.
  ASSERT_EQ(a.points.size(), 2u);
  EXPECT_EQ(a.points[0].cycle, 0.5);
  EXPECT_EQ(a.points[0].temperature, 63.5);
  EXPECT_TRUE(std::isnan(a.points[0].fluorescence));
  EXPECT_EQ(a.points[1].fluorescence, 1250.0);
  EXPECT_EQ(r.find("B")->cq, 21.5);
  EXPECT_TRUE(r.find("B")->excluded);
  EXPECT_TRUE(r.find("C")->excluded);
  // Data without any points are still found under their target, with an empty list.
  EXPECT_TRUE(r.find("C")->points.empty());
}

TEST(RdmlReader, NamespacePrefixesAndDoctypesChangeNothing) {
  // Every element carries a prefix, and the sample's id refers to an external entity declared in
  // the doctype. Names must match without their prefix, and the reference must stay plain text.
  const std::string prefixed =
      "<?xml version='1.0'?><!DOCTYPE rdml [<!ENTITY big SYSTEM 'file:///etc/passwd'>]>"
      "<rdml:rdml xmlns:rdml='http://www.rdml.org' version='1.1'>"
      "<rdml:experiment id='E'><rdml:run id='R'><rdml:react id='3'><rdml:sample id='&big;'/>"
      "<rdml:data><rdml:tar id='T'/><rdml:adp><rdml:cyc>1</rdml:cyc><rdml:fluor>2</rdml:fluor>"
      "</rdml:adp></rdml:data></rdml:react></rdml:run></rdml:experiment></rdml:rdml>";
  const Document doc = readOk(parseDocument(prefixed));
  const Reaction& r = doc.experiments[0].runs[0].reactions[0];
  EXPECT_EQ(r.id, "3");
  EXPECT_EQ(r.sample, "&big;"); // the entity is never read, let alone from the disk
  EXPECT_EQ(r.find("T")->points[0].fluorescence, 2.0);
}

TEST(RdmlReader, EveryMalformedDocumentGetsItsOwnMessage) {
  // A valid reaction, so that the cases using it fail for the one thing wrong around it. Written
  // twice into one run, it is the duplicate.
  const std::string react = reactionXml("1", "S", {"T"});
  struct Case {
    std::string xml;
    std::string message;
  };
  // Duplicates are refused among the reactions of a run, the runs of an experiment and the targets
  // of a reaction, and each message names the place. Ids and texts may have 1024 bytes, so 1025 is
  // the first length refused. The UTF-16 samples give their length explicitly, since a string
  // built from the literal alone would end at its first zero byte. A foreign root name is quoted
  // up to 64 characters, followed by an ellipsis.
  const std::vector<Case> cases = {
      {"", "The RDML document is not well-formed XML (No document element found at line 1)"},
      {"<rdml>\n<experiment id='E'>\n<run>", "not well-formed XML"},
      {"<?xml version='1.0'?>\n<rdml>\n<sample id='a'></sampl></rdml>", "at line 3)"},
      {"<html/>", "This file is not an RDML document (its XML starts with <html>)"},
      {rdmlXml("1.1", "", "<run>" + react + "</run>"),
       "The RDML document has a <run> without an id (experiment 'E')"},
      {rdmlXml("1.1", "", "<run id='R'><react><sample id='S'/></react></run>"),
       "The RDML document has a <react> without an id (run 'R')"},
      {rdmlXml("1.1", "", "<run id='R'>" + react + react + "</run>"),
       "The RDML document has reaction '1' twice (run 'R')"},
      {rdmlXml("1.1", "", "<run id='R'></run><run id='R'></run>"),
       "The RDML document has run 'R' twice (experiment 'E')"},
      {rdmlXml("1.1", "", "<run id='R'>" + reactionXml("1", "S", {"T", "T"}) + "</run>"),
       "The RDML document has target 'T' twice (reaction '1' of run 'R')"},
      {rdmlXml("1.1", "", "<run id='R'><react id='1'><data><cq>1</cq></data></react></run>"),
       "The RDML document has data without a target (reaction '1' of run 'R')"},
      {rdmlXml("1.1", "", "<run id='" + std::string(1025, 'r') + "'></run>"),
       "The RDML document has a <run> id longer than 1024 bytes (experiment 'E')"},
      // 300 bytes that are not UTF-8 would be written back as 1200 ("\xNN" each).
      {rdmlXml("1.1", "", "<run id='" + std::string(300, '\xA5') + "'></run>"),
       "The RDML document has a <run> id longer than 1024 bytes (experiment 'E')"},
      {rdmlXml("1.1", "<sample id='S'><type>" + std::string(2000, 't') + "</type></sample>", ""),
       "The RDML document has a <type> text longer than 1024 bytes (sample 'S')"},
      {std::string("\xFF\xFE<\0r\0d\0m\0l\0/\0>\0", 16),
       "The RDML document is written in UTF-16 or UTF-32, not UTF-8; it is not read"},
      {std::string("\0<\0r\0/\0>", 8),
       "The RDML document is written in UTF-16 or UTF-32, not UTF-8; it is not read"},
      {"<" + std::string(100, 'x') + "/>",
       "This file is not an RDML document (its XML starts with <" + std::string(64, 'x') +
           "\xE2\x80\xA6>)"},
  };
  for (const Case& c : cases) {
    const std::string text = problemOf(parseDocument(c.xml));
    // Only a part has to match, because some cases give just the piece of the message that
    // matters, such as the line number.
    EXPECT_NE(text.find(c.message), std::string::npos) << c.xml << "\n gave: " << text;
  }
}

// A number that cannot be read spoils only the data it is in: the rest of the reaction and of the
// document are read, and those data say why they cannot be used. Its text is quoted cut short.
TEST(RdmlReader, ANumberThatCannotBeReadSpoilsOnlyItsData) {
  const std::string good = reactionXml("2", "S", {"T"});
  struct Case {
    std::string data; // of target T in reaction 1, beside target U
    std::string problem;
  };
  // The problems cover a decimal comma, a missing element, a Cq too large for a double and a text
  // of a million digits ending in a letter. The last must not be copied into the message whole, so
  // 64 characters of it are quoted.
  const std::vector<Case> cases = {
      {"<adp><cyc>1,5</cyc><fluor>1</fluor></adp>",
       "The RDML document has a number it cannot read: <cyc> '1,5' (reaction '1' of run 'R', "
       "target 'T')"},
      {"<adp><cyc>1</cyc></adp>", "The RDML document has a data point without <fluor> (reaction "
                                  "'1' of run 'R', target 'T')"},
      {"<cq>1e400</cq><adp><cyc>1</cyc><fluor>1</fluor></adp>",
       "The RDML document has a number it cannot read: <cq> '1e400' (reaction '1' of run 'R', "
       "target 'T')"},
      {"<adp><cyc>1</cyc><fluor>" + std::string(1 << 20, '9') + "x</fluor></adp>",
       "The RDML document has a number it cannot read: <fluor> '" + std::string(64, '9') +
           "\xE2\x80\xA6' (reaction '1' of run 'R', target 'T')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // Target U stands right behind the spoiled data in the same reaction, which shows that reading
    // goes on after the error.
    const std::string spoiled = "<react id='1'><sample id='S'/><data><tar id='T'/>" + c.data +
                                "</data><data><tar id='U'/><adp><cyc>1</cyc><fluor>2</fluor>"
                                "</adp></data></react>";
    const Document doc =
        readOk(parseDocument(rdmlXml("1.1", "", "<run id='R'>" + spoiled + good + "</run>")));
    const auto& reactions = doc.experiments.at(0).runs.at(0).reactions;
    ASSERT_EQ(reactions.size(), 2u);
    const TargetData& t = *reactions[0].find("T");
    EXPECT_EQ(t.problem, c.problem);
    // Nothing of the spoiled data is kept, not even its good parts: in the Cq case the single
    // point is valid and is still dropped.
    EXPECT_TRUE(t.points.empty());
    EXPECT_FALSE(t.cq.has_value());
    EXPECT_TRUE(reactions[0].find("U")->problem.empty());
    EXPECT_EQ(reactions[0].find("U")->points.size(), 1u);
    // All 12 points that reactionXml writes are there, so the reaction after the spoiled one is
    // untouched.
    EXPECT_EQ(reactions[1].find("T")->points.size(), 12u);
    EXPECT_TRUE(reactions[1].find("T")->problem.empty());
  }
  // A quantity that is not a number is none.
  const Document doc = readOk(
      parseDocument(rdmlXml("1.1",
                            "<sample id='S'><quantity><value>ten</value><unit>cop</unit></quantity>"
                            "<quantity><value>1e400</value></quantity></sample>",
                            "")));
  // Both quantities are left out without a problem, and the document itself is still accepted, as
  // readOk has checked.
  EXPECT_TRUE(doc.samples.at(0).quantities.empty());
}

// Counted before anything is built: a document whose tree would hold too much is refused, with
// the limit it passes; one just within the limits is read. (The counting itself is tested on its
// own, and a document of too many elements through the command line.)
TEST(RdmlReader, DocumentsBeyondTheTreeLimitsAreRefusedBeforeTheyAreParsed) {
  const std::string tail = "<experiment id='E'><run id='R'>" + reactionXml("1", "S", {"T"}) +
                           "</run></experiment></rdml>";
  std::string nested, closing;
  // Starts at 1 because the root element is the first level. With a depth of 100 this gives 99
  // nested elements, exactly at the limit, and the extra pair in the second check below makes 101
  // levels.
  for (std::size_t i = 1; i < kDocumentLimits.depth; ++i) {
    nested += "<n>";
    closing += "</n>";
  }
  EXPECT_EQ(problemOf(parseDocument("<rdml version='1.3'>" + nested + closing + tail)),
            "(no problem)");
  EXPECT_EQ(problemOf(parseDocument("<rdml version='1.3'>" + nested + "<n></n>" + closing + tail)),
            "The RDML document nests elements more than 100 deep; it is not read");
  // The limits on nodes and attributes are checked by their wording only, since documents passing
  // them would need millions of elements or attributes.
  EXPECT_EQ(beyondLimit(importing::XmlLimit::Nodes),
            "holds more than 16,000,000 elements and texts");
  EXPECT_EQ(beyondLimit(importing::XmlLimit::Attributes), "holds more than 4,000,000 attributes");
}

} // namespace
} // namespace quelt::test
