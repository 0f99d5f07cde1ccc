/*
 * Checks the quality findings by breaking a good plate in one way at a time. A case edits a fresh
 * copy of the tenfold standards, the plate is summarized, and the finding with the expected code
 * is compared by wells, target and full sentence. A plate without faults must give no finding, and
 * the number format used inside the sentences has its own table.
 */
#include "plate/plate_qc.h"
#include "plate_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace quelt::plate::test {
namespace {

using Names = std::vector<std::string>;

// One fault and the finding it must cause. An empty list of wells means that the finding concerns
// the curve as a whole.
struct QcCase {
  std::string code;
  std::function<void(std::vector<WellResult>&)> change; // made to the tenfold standards
  Names wells;
  std::string text;
};

// Keeps the call in step with the TTP, so that a cleared well counts as negative.
void setTtp(WellResult& w, std::optional<double> ttp) {
  w.ttp = ttp;
  w.call = ttp ? quant::Call::Positive : quant::Call::Negative;
}

TEST(PlateQc, EachCheckNamesWhatItFound) {
  // The edits address wells by index and rely on the order of the fixture: 15 standards from A1 to
  // B3, three per level, starting at 100 copies. Index 14 is thus B3, and indices 3 to 5 are the
  // 1000-copy level.
  const QcCase cases[] = {
      {"invalid-wells",
       [](auto& w) {
         w.push_back(well("H5", "U", SampleType::Unkn, std::nullopt));
         w.back().call = quant::Call::Invalid;
       },
       {"H5"},
       "Wells that could not be analysed: H5"},
      {"negative-control-positive",
       [](auto& w) {
         // Only H1 and H3 may be named: H2 has no TTP, and H4 is a positive control, which is
         // expected to rise.
         w.push_back(well("H1", "NTC", SampleType::Ntc, 33.1));
         w.push_back(well("H2", "NTC", SampleType::Ntc, std::nullopt));
         w.push_back(well("H3", "RT-", SampleType::Nrt, 30.2));
         w.push_back(well("H4", "P", SampleType::Pos, 30.2));
       },
       {"H1", "H3"},
       "Negative controls of target 'T' are positive: H1 (ntc), H3 (nrt)"},
      {"standard-without-quantity",
       [](auto& w) { w[14].quantity->value = 0; },
       {"B3"},
       "Standards of target 'T' without a quantity above 0, not on the curve: B3"},
      {"standard-units-differ",
       [](auto& w) {
         // Three wells in another unit are enough to lose the curve, and the finding names all 15
         // standards, not just the changed ones.
         for (int i = 0; i < 3; ++i)
           w[i].quantity->unit = "ng";
       },
       {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "A9", "A10", "A11", "A12", "B1", "B2",
        "B3"},
       "The standards of target 'T' give their quantities in different units: no standard "
       "curve"},
      {"too-few-standards",
       [](auto& w) { w.erase(w.begin() + 1, w.end() - 1); },
       {},
       "No standard curve of target 'T': it needs three detected standard wells on at least two "
       "levels"},
      {"standard-level-left-out",
       [](auto& w) { setTtp(w[1], std::nullopt); },
       {"A2"},
       "Standard level 100 of target 'T': 2 of 3 wells detected, left out of the curve (not "
       "detected: A2)"},
      {"standards-out-of-order",
       [](auto& w) {
         // The 1000-copy mean of 26.64 plus 0.5 gives the 27.14 in the sentence.
         for (int i = 6; i < 9; ++i) // 10^4 copies as late as 10^3
           w[i].ttp = *w[i - 3].ttp + 0.5;
       },
       {"A4", "A5", "A6", "A7", "A8", "A9"},
       "Standards of target 'T' out of order: level 1e4 (mean TTP 27.14) is not earlier than "
       "level 1000 (mean TTP 26.64)"},
      {"efficiency-out-of-range",
       [](auto& w) {
         // Takes the fixture's line off each TTP and puts the residual on a steeper one, so the
         // scatter stays. The efficiency becomes 10^(1/3.9) - 1 = 0.8047.
         for (WellResult& s : w) // a slope of -3.9 cycles per tenfold
           s.ttp = 40 - 3.9 * std::log10(s.quantity->value) +
                   (*s.ttp - 36.6 + 3.32 * std::log10(s.quantity->value));
       },
       {},
       "Efficiency of target 'T' is 80.47 %, outside 90 to 110 %"},
      {"r2-low",
       [](auto& w) {
         // One replicate of each level goes up by 2.5 and another down by 2.5. Level means and
         // slope stay put, so only the scatter lowers R².
         for (std::size_t i = 0; i < w.size(); i += 3)
           w[i].ttp = *w[i].ttp + 2.5, w[i + 1].ttp = *w[i + 1].ttp - 2.5;
       },
       {},
       "R\xC2\xB2 of target 'T' is 0.8302, below 0.98"},
  };
  for (const QcCase& c : cases) {
    SCOPED_TRACE(c.code);
    std::vector<WellResult> wells = tenfoldStandards();
    c.change(wells);
    const PlateSummary s = summarize(wells);
    // Looked up by code because a fault may bring further findings with it; those are not checked
    // here.
    const QcFinding* finding = findingOf(s, c.code);
    ASSERT_NE(finding, nullptr) << testing::PrintToString(codesOf(s));
    EXPECT_EQ(finding->wells, c.wells);
    EXPECT_EQ(finding->text, c.text);
    // Invalid wells are gathered in a finding that belongs to no single target.
    EXPECT_EQ(finding->target, c.code == "invalid-wells" ? "" : "T");
  }
}

TEST(PlateQc, AGoodPlateHasNoFindings) {
  std::vector<WellResult> wells = tenfoldStandards();
  wells.push_back(well("H1", "NTC", SampleType::Ntc, std::nullopt));
  EXPECT_EQ(codesOf(summarize(wells)), Names{});
}

// Four significant digits are kept, as in 27.17. The exponent form appears for 10000 and 1.25e-5,
// while 100 and 0.0025 are written out.
TEST(PlateQc, NumbersInSentences) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1e8, "1e8"}, {2.5e-3, "0.0025"}, {1.25e-5, "1.25e-5"},
               {100, "100"}, {10000, "1e4"},     {27.16666, "27.17"},
               {0, "0"},     {-3.3, "-3.3"}};
  for (const auto& c : cases)
    EXPECT_EQ(readableNumber(c.value), c.text) << c.value;
}

} // namespace
} // namespace quelt::plate::test
