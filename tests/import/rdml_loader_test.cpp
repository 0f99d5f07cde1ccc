/*
 * Drives loadReaction in a headlessly started program and checks what reaches QUELTdata, the
 * messages shown and the panel's file name box. Reactions are either picked from the cycler's
 * export with selectReactions or built in memory by points and cycles and passed through loadMade.
 * Each test commits a column format before it loads, because the format decides which channels and
 * temperatures the loader expects. QUELTdata is global and the next load replaces it, so tests
 * copy rows out first. Two kinds of failure are kept apart: a format that does not suit the
 * targets leaves the loaded run alone, while unusable points wipe it.
 */
#include "data/data_store.h"
#include "headless_program.h"
#include "import/rdml_loader.h"
#include "import/rdml_reader.h"
#include "import/rdml_selection.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "rdml_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

using namespace quelt::data;
using namespace quelt::importing;
namespace MP = panel::MainPanel;
using Message = panel::ScriptedDialogs::Message;

// The two formats differ in one field only, 5 against 0. With the 5 the loader wants a target for
// channel B, with the 0 it refuses one.
constexpr const char* kEasyQ = "60000,5|0:2,3,0,4,5,0";
constexpr const char* kEasyQOneReagent = "60000,5|0:2,3,0,4,0,0";

// Fluorescence is 100 + 10c + c², so cycle 1 gives 111 and cycle 2 gives 124. It rises with every
// cycle from 0 on, so a value put at the wrong grid sample shows up. A NaN temperature stands for
// a point that has none.
rdml::TargetData points(const std::string& target, const std::vector<double>& cycles,
                        double temperature = std::numeric_limits<double>::quiet_NaN()) {
  rdml::TargetData data;
  data.target = target;
  for (double cycle : cycles)
    data.points.push_back({cycle, 100 + 10 * cycle + cycle * cycle, temperature});
  return data;
}

std::vector<double> cycles(int count, double first = 1, double step = 1) {
  std::vector<double> c;
  for (int i = 0; i < count; ++i)
    c.push_back(first + i * step);
  return c;
}

class RdmlLoaderTest : public RdmlProgramTest {
protected:
  // Loads reaction "7" (well A7) made of the given target data, channel A from target "A".
  int loadMade(std::vector<rdml::TargetData> data, const std::string& targetB = "") {
    // The reaction goes into the member before anything is looked up, because the ChosenReaction
    // holds pointers into it and a local would not outlive this call. What find gives for a target
    // the reaction lacks is passed on as it is, so that the loader has to deal with it.
    made_ = rdml::Reaction{"7", "A7", "S", std::move(data)};
    const rdml::ChosenReaction chosen{&made_, made_.find("A"),
                                      targetB.empty() ? nullptr : made_.find(targetB)};
    return loadReaction("made.rdml", chosen, "A", targetB);
  }
  // Checks both data sets and both places that hold the file name, the global and the panel's
  // text, so a reset that forgets one of them is noticed.
  bool everythingWiped() const {
    return QUELTdata.count == 0 && filteredData.count == 0 && QUELTfilename.empty() &&
           text(MP::Filename).empty();
  }

  rdml::Reaction made_;
};

// The cycler's export and the same wells converted to run files: a reaction loads into
// QUELTdata bit for bit as its run file does.
TEST_F(RdmlLoaderTest, AReactionFillsTheStoreExactlyAsItsRunFile) {
  const rdml::Document doc = readOk(rdml::readFile(realRdmlPath()));
  for (const auto& [csv, wellA, wellB] :
       {std::tuple{"rnasep_01.csv", "A1", "A2"}, std::tuple{"rnasep_07.csv", "B5", "B6"}}) {
    SCOPED_TRACE(csv);
    useFormat(kEasyQ);
    ASSERT_EQ(loadCsv(csv), 0);
    // Copies, since the reaction loads below overwrite the store these rows come from.
    const std::vector<double> fromFileA = row(1), fromFileB = row(2);
    // A reaction of the export holds one target, so each well is loaded alone as channel A. The
    // second well is therefore read from row 1 too, and compared with what the run file put into
    // row 2.
    useFormat(kEasyQOneReagent);
    for (const auto& [well, expected] : {std::pair{wellA, fromFileA}, {wellB, fromFileB}}) {
      const auto selection =
          std::get<rdml::Selection>(rdml::selectReactions(doc, {"RNase P", "", {}, {well}}));
      ASSERT_EQ(loadReaction(realRdmlPath(), selection.reactions[0], "RNase P", ""), 0);
      EXPECT_EQ(row(1), expected) << well;
      EXPECT_EQ(QUELTdata.valid, 1);
      EXPECT_EQ(text(MP::Filename), std::string("qpcr_rnasep_standards.rdml ") + well);
      EXPECT_EQ(QUELTfilename, realRdmlPath());
      // The filter delay's range has to follow the length of the new run, up to its last sample
      // index.
      EXPECT_EQ(panel::maximumOf(panel::mainpanel, MP::FilterDelay), QUELTdata.count - 1);
    }
    EXPECT_TRUE(messages().empty());
  }
}

// Each point at cycle c lies at c minutes (time scale 60000): the grid sample c * 120 (0.5 s
// steps) holds the point's value. Fractional cycles and points out of order are taken as such.
TEST_F(RdmlLoaderTest, CyclesBecomeTimeOnTheColumnFormatsScale) {
  useFormat(kEasyQ);
  rdml::TargetData a = points("A", cycles(12, 0.5, 1.0)); // 0.5, 1.5, ... 11.5
  rdml::TargetData b = points("B", cycles(15, 1, 0.75));  // 1, 1.75, ... 11.5
  // Channel B now arrives from cycle 11.5 down to 1, so the load succeeds only if the points are
  // put in order of time first.
  std::reverse(b.points.begin(), b.points.end());
  ASSERT_EQ(loadMade({a, b}, "B"), 0) << (messages().empty() ? "" : messages()[0].text);
  // The last point of both channels is at 11.5 minutes, which is 690 s or 1380 steps of 0.5 s. The
  // sample at time 0 makes it 1381.
  EXPECT_EQ(QUELTdata.count, 11 * 120 + 60 + 1);
  // Every cycle used here falls on a whole grid sample, such as 0.5 on 60 and 1.75 on 210, so the
  // cast to int loses nothing and no interpolated value is compared.
  for (const rdml::DataPoint& p : a.points)
    EXPECT_DOUBLE_EQ(QUELTdata.at(1, static_cast<int>(p.cycle * 120)), p.fluorescence);
  for (const rdml::DataPoint& p : b.points)
    EXPECT_DOUBLE_EQ(QUELTdata.at(2, static_cast<int>(p.cycle * 120)), p.fluorescence);
  // Before its first point a channel holds its first in-span value, as for a run file.
  EXPECT_EQ(QUELTdata.at(2, 0), QUELTdata.at(2, 120));
  // Channel B has 15 points, so 12 shows that the line count is taken from channel A.
  EXPECT_EQ(data::loadedRun.runLines, 12);
}

TEST_F(RdmlLoaderTest, AFormatThatCannotTakeTheTargetsChangesNothing) {
  struct Case {
    std::string format;
    std::string negative;
    std::string targetB;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"60000,5|5:2,3,0,4,5,0,2,3,0,4,5,0", "rnasep_02.csv", "B",
       "The column format reads negative controls (NA, NB), which RDML reactions do not hold: "
       "choose a format without them"},
      {kEasyQ, "", "",
       "The column format reads channel B: name a target for it, or choose a format without "
       "channel B"},
      {kEasyQOneReagent, "", "B",
       "The column format has no channel B for a second target: choose a format with channel B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    useFormat(c.format);
    // A format with negative controls gets its control file first, so the refusal below comes from
    // the format itself and not from a control that was never loaded. The answer is queued before
    // the press, since the dialog takes it from the script.
    if (!c.negative.empty()) {
      dialogs().answer(sourcePath("tests/data/rdml/runs/" + c.negative).string());
      press(MP::LoadNeg);
    }
    // A run must be in the store beforehand, or "changes nothing" could not be told from "wiped".
    ASSERT_EQ(loadCsv("rnasep_01.csv"), 0);
    const std::vector<double> before = row(1);
    clearMessages();
    // The reaction has 12 good points for both A and B, which leaves the format as the only reason
    // to fail.
    EXPECT_EQ(loadMade({points("A", cycles(12)), points("B", cycles(12))}, c.targetB), -1);
    EXPECT_EQ(messages(), (std::vector<Message>{{"Error", c.message}}));
    EXPECT_EQ(row(1), before);
    EXPECT_EQ(text(MP::Filename), "rnasep_01.csv");
  }
  commitText(MP::Columns, "not a format");
  // Whatever the commit of the bad format reported is dropped, so that the message compared is the
  // loader's own.
  clearMessages();
  EXPECT_EQ(loadMade({points("A", cycles(12))}), -1);
  EXPECT_EQ(messages(), (std::vector<Message>{{"Error", "Column format is not valid"}}));
}

// What a run file's lines cannot hold, a reaction's points cannot either: the same checks, the
// same reset after a failure.
TEST_F(RdmlLoaderTest, PointsThatCannotBeLoadedFailAsARunFileWould) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  rdml::TargetData repeated = points("A", cycles(12));
  // The cycles become 1 to 5, 7, 7, 8 and so on, so the seventh reading repeats the time of the
  // sixth.
  repeated.points[5].cycle = repeated.points[6].cycle;
  rdml::TargetData withGaps = points("A", cycles(11));
  withGaps.points[3].fluorescence = nan; // no reading: passed over, as a line of "nan"
  // Of 11 points, one now lacks its fluorescence and one its cycle. Nine usable ones remain, one
  // short of the 10 needed.
  withGaps.points[4].cycle = nan;
  struct Case {
    std::string format;
    rdml::TargetData a;
    std::string message;
  };
  const std::vector<Case> cases = {
      {kEasyQOneReagent, points("Z", cycles(12)),
       "Reaction '7' (A7) has no data points for target 'A'"},
      {kEasyQOneReagent, points("A", cycles(9)),
       "Reaction '7' (A7) has fewer than 10 data points for target 'A'"},
      {kEasyQOneReagent, withGaps,
       "Reaction '7' (A7) has fewer than 10 data points for target 'A'"},
      {kEasyQOneReagent, repeated, "Time data indeces are not sequential and unique"},
      {"60000,5|0:2,3,1,4,0,0", points("A", cycles(12)),
       "The column format reads temperatures, and reaction '7' (A7) has none for every data "
       "point of target 'A'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    useFormat(c.format);
    // A good load comes first so that there is something to wipe. Its points carry 60 degrees
    // because the last format also reads temperatures.
    ASSERT_EQ(loadMade({points("A", cycles(12), 60.0)}), 0);
    clearMessages();
    EXPECT_EQ(loadMade({c.a}), -1);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].title, "Error");
    EXPECT_EQ(messages()[0].text, c.message);
    EXPECT_TRUE(everythingWiped());
  }
  // The second line of the time check names the reaction and target, as a file's names its
  // file and column.
  useFormat(kEasyQOneReagent);
  clearMessages();
  EXPECT_EQ(loadMade({repeated}), -1);
  EXPECT_EQ(messages().at(0).detail,
            "reaction '7' (A7), target 'A': the time of channel A does not rise at reading 7: 7 "
            "after 7");
  // The tenth usable point: the same gaps no longer stop the load, and only usable points are
  // counted as run lines.
  withGaps.points.push_back({20, 5, nan});
  useFormat(kEasyQOneReagent);
  EXPECT_EQ(loadMade({withGaps}), 0);
  EXPECT_EQ(data::loadedRun.runLines, 10);
}

TEST_F(RdmlLoaderTest, TemperaturesOfThePointsFeedTheTemperatureSeries) {
  useFormat("60000,5|0:2,3,1,4,0,0");
  rdml::TargetData a = points("A", cycles(12), 63.0);
  a.points[11].temperature = 65.0;
  ASSERT_EQ(loadMade({a}), 0);
  // Grid sample 0 lies before cycle 1, so it takes the first point's temperature. Cycle 12 lies at
  // sample 1440 and has the raised one.
  EXPECT_EQ(QUELTdata.at(5, 0), 63.0);
  EXPECT_DOUBLE_EQ(QUELTdata.at(5, 12 * 120), 65.0);
}

TEST_F(RdmlLoaderTest, AtMost32000PointsAreRead) {
  useFormat(kEasyQOneReagent, 0); // index time: one grid step per cycle
  // Cycles 0 to 32000 are one point too many. The load still succeeds with a warning and keeps
  // cycles 0 to 31999, which fill 32000 samples.
  ASSERT_EQ(loadMade({points("A", cycles(32001, 0))}), 0);
  EXPECT_EQ(messages(),
            (std::vector<Message>{
                {"Warning", "The data file has too many rows(>=32000), it may be truncated"}}));
  EXPECT_EQ(data::loadedRun.runLines, 32000);
  EXPECT_EQ(QUELTdata.count, 32000);
}

} // namespace
} // namespace quelt::test
