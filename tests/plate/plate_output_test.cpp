/*
 * Fixes the exact text of the JSON and CSV written from a plate summary, so that a changed key,
 * order, null or quoting rule shows up as a failure. One seven-well plate feeds most checks: it is
 * summarized, written out, cut into lines, and the lines are addressed by position. Adding a well
 * or a group to that plate therefore shifts the indices and counts used further down. Separate
 * cases cover a plate with a QC finding and a plate without wells.
 */
#include "plate/plate_output.h"
#include "plate_fixture.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace quelt::plate::test {
namespace {

using Names = std::vector<std::string>;

// The newline that ends the text adds no empty last entry, so the sizes checked below count real
// lines.
Names linesOf(const std::string& text) {
  Names lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

// The keys of a one-line JSON object, nested objects' keys left out.
Names keysOf(std::string object) {
  // The match is non-greedy and ends at the first "}]", so the list of objects under "detection"
  // shrinks to [] and its "quantity" and "wells" are not taken for keys of the curve itself.
  object = std::regex_replace(object, std::regex(R"(\[\{.*?\}\])"), "[]");
  Names keys;
  const std::regex key(R"re("([a-z_0-9]+)": )re");
  for (auto it = std::sregex_iterator(object.begin(), object.end(), key);
       it != std::sregex_iterator(); ++it)
    keys.push_back((*it)[1]);
  return keys;
}

// Standards on two levels, an unknown with a flag, a negative NTC, an excluded well.
PlateSummary smallPlate() {
  std::vector<WellResult> wells = {standard("A1", 100, 30.0),
                                   standard("A2", 100, 30.25),
                                   standard("A3", 1000, 26.75),
                                   standard("A4", 1000, 26.5),
                                   well("B1", "pop, 1", SampleType::Unkn, 28.0),
                                   well("B2", "NTC", SampleType::Ntc, std::nullopt),
                                   well("C1", "pop, 1", SampleType::Unkn, 27.0)};
  wells[4].flags.add(quant::Flag::LateRise);
  wells[5].snr = 1.25;
  return summarize(wells, {{"C1"}});
}

// These lists are compared as vectors, so they fix the order of the keys as well as their names.
const Names kWellKeys{"well",          "sample",        "type",     "target",
                      "quantity",      "quantity_unit", "ttp",      "call",
                      "snr",           "flags",         "estimate", "estimate_low",
                      "estimate_high", "extrapolated",  "outlier",  "excluded"};
const Names kCurveKeys{"target", "axis",          "slope",       "intercept",
                       "r2",     "efficiency",    "residual_sd", "wells",
                       "levels", "range_low",     "range_high",  "lod",
                       "loq",    "quantity_unit", "lod_rule",    "detection"};
const Names kGroupKeys{"sample",       "target",        "type",         "wells",
                       "positive",     "ttp_mean",      "ttp_sd",       "estimate",
                       "estimate_low", "estimate_high", "extrapolated", "outliers"};

TEST(PlateJson, OneDocumentWithTheListsAndTheirKeys) {
  const Names lines = linesOf(plateJson(smallPlate()));
  // 22 lines: the brace, the axis, 2 + 7 for the wells, 2 + 1 for the curve, 2 + 4 for the groups,
  // the empty qc list on one line and the closing brace.
  ASSERT_EQ(lines.size(), 22u);
  EXPECT_EQ(lines[0], "{");
  EXPECT_EQ(lines[1], "  \"axis\": \"cycle\",");
  EXPECT_EQ(lines[2], "  \"wells\": [");
  for (int i = 3; i < 10; ++i)
    EXPECT_EQ(keysOf(lines[i]), kWellKeys) << lines[i];
  EXPECT_EQ(lines[8], "    {\"well\": \"B2\", \"sample\": \"NTC\", \"type\": \"ntc\", \"target\": "
                      "\"T\", \"quantity\": null, \"quantity_unit\": null, \"ttp\": null, "
                      "\"call\": \"negative\", \"snr\": 1.25, \"flags\": [], \"estimate\": null, "
                      "\"estimate_low\": null, \"estimate_high\": null, \"extrapolated\": false, "
                      "\"outlier\": false, \"excluded\": false},");
  EXPECT_NE(lines[7].find("\"flags\": [\"late-rise\"]"), std::string::npos);
  // C1 is excluded: it keeps its own TTP but gets no estimate. As the last well, its object ends
  // without a comma.
  EXPECT_NE(lines[9].find("\"ttp\": 27, "), std::string::npos);
  EXPECT_NE(lines[9].find("\"estimate\": null, "), std::string::npos);
  EXPECT_NE(lines[9].find("\"excluded\": true}"), std::string::npos);
  EXPECT_EQ(lines[10], "  ],");
  EXPECT_EQ(lines[11], "  \"curves\": [");
  EXPECT_EQ(keysOf(lines[12]), kCurveKeys);
  EXPECT_NE(lines[12].find("\"wells\": 4, \"levels\": 2, \"range_low\": 100, \"range_high\": 1000, "
                           "\"lod\": 100, \"loq\": 100, \"quantity_unit\": \"cop\", \"lod_rule\": "
                           "\"below-lowest-full\", \"detection\": [{\"quantity\": 100, \"wells\": "
                           "2, \"detected\": 2, \"in_fit\": true, \"cv\": "),
            std::string::npos)
      << lines[12];
  EXPECT_EQ(lines[14], "  \"groups\": [");
  for (int i = 15; i < 19; ++i)
    EXPECT_EQ(keysOf(lines[i]), kGroupKeys) << lines[i];
  // The group of "pop, 1" holds B1 alone because C1 is excluded, and a single TTP has a mean but
  // no spread.
  EXPECT_NE(lines[17].find("\"wells\": [\"B1\"], \"positive\": 1, \"ttp_mean\": 28, \"ttp_sd\": "
                           "null, "),
            std::string::npos)
      << lines[17];
  EXPECT_EQ(lines[20], "  \"qc\": []");
  EXPECT_EQ(lines[21], "}");
}

TEST(PlateJson, QcFindingsAndEmptyPlates) {
  std::vector<WellResult> wells = {well("H1", "NTC", SampleType::Ntc, 33.5)};
  const Names lines = linesOf(plateJson(summarize(wells)));
  // With a finding the list takes several lines, so counting from the end gives the opening, the
  // finding, the closing bracket and the final brace.
  EXPECT_EQ(lines[lines.size() - 4], "  \"qc\": [");
  EXPECT_EQ(lines[lines.size() - 3],
            "    {\"code\": \"negative-control-positive\", \"target\": \"T\", \"wells\": "
            "[\"H1\"], \"text\": \"Negative controls of target 'T' are positive: H1 (ntc)\"}");
  EXPECT_EQ(plateJson(summarize({})),
            "{\n  \"axis\": \"cycle\",\n  \"wells\": [],\n  \"curves\": [],\n  \"groups\": [],\n"
            "  \"qc\": []\n}\n");
}

TEST(PlateCsv, TheSameFieldsOneLineEach) {
  const PlateSummary s = smallPlate();
  const Names wells = linesOf(wellsCsv(s));
  ASSERT_EQ(wells.size(), 8u);
  EXPECT_EQ(wells[0], "well,sample,type,target,quantity,quantity_unit,ttp,call,snr,flags,estimate,"
                      "estimate_low,estimate_high,extrapolated,outlier,excluded");
  // Missing values are empty fields: three after the target, then four for the flags and the
  // estimate with its two bounds.
  EXPECT_EQ(wells[6], "B2,NTC,ntc,T,,,,negative,1.25,,,,,false,false,false");
  // The comma in the sample name forces the quotes. The 36 characters end just before the flags
  // field.
  EXPECT_EQ(wells[5].substr(0, 36), "B1,\"pop, 1\",unkn,T,,,28,positive,40,");
  const Names curves = linesOf(curvesCsv(s));
  ASSERT_EQ(curves.size(), 2u);
  EXPECT_EQ(curves[0], "target,axis,slope,intercept,r2,efficiency,residual_sd,wells,levels,"
                       "range_low,range_high,lod,loq,quantity_unit,lod_rule");
  const Names groups = linesOf(groupsCsv(s));
  ASSERT_EQ(groups.size(), 5u);
  EXPECT_EQ(groups[0], "sample,target,type,wells,positive,ttp_mean,ttp_sd,estimate,estimate_low,"
                       "estimate_high,extrapolated,outliers");
  // The prefix stops inside the mean, which is 30.125 for A1 and A2. The wells share one quoted
  // field.
  EXPECT_EQ(groups[1].substr(0, 27), "STD 100,T,std,\"A1, A2\",2,30");
  EXPECT_EQ(linesOf(wellsCsv(summarize({}))).size(), 1u);
}

} // namespace
} // namespace quelt::plate::test
