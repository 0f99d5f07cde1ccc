// Each graph's axes say what they show and from which zero their time counts, and a Cq written
// beside a run's readings counts from the same zero as those readings.

#include "window_fixture.h"

#include "import/rdml_reader.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/choice_views.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/toolkit.h"
#include "session/crop_stage.h"
#include "session/data_store.h"
#include "session/stored_blocks.h"
#include "test_support.h"

#include <QAction>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;
namespace rdml = importing::rdml;

class TimeAxesTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Lets a load carry on to the TTPs and the processed graph, which the tests read without
    // further clicks.
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    window->sync();
  }
  QCustomPlot& graph(int control) const { return *window->graph(control); }
  // Setting the ring changes only its value; the commit event is what a user's choice would send,
  // and the axis labels are read after it.
  void showProcessed(int item) {
    panel::setInt(panel::mainpanel, MP::PlotRight, item);
    window->userEvent(MP::PlotRight, panel::Event::Commit);
  }
};

TEST_F(TimeAxesTest, EachAxisSaysItsZeroAndItsUnit) {
  // Switched off before the load, so that the top graph first shows the cropped curves on their
  // own time.
  panel::setInt(panel::mainpanel, MP::FilterComparison, 0);
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  // The top graph shows the cropped curves after a load; raw ones are on the run's clock.
  EXPECT_EQ(graph(MP::ProcessedDataGraph).xAxis->label(),
            "Time (minutes from each channel's crop start)");
  // The label below holds for this choice of curves, so the choice is asserted first.
  ASSERT_EQ(panel::getInt(panel::mainpanel, MP::PlotLeft), 1);
  EXPECT_EQ(graph(MP::RawDataGraph).xAxis->label(),
            "Time (minutes from each channel's crop start)");
  // Drawn over the filtered run, the cropped curves are at the run's times.
  panel::setInt(panel::mainpanel, MP::FilterComparison, 1);
  window->userEvent(MP::FilterComparison, panel::Event::Commit);
  EXPECT_EQ(graph(MP::RawDataGraph).xAxis->label(), "Time (minutes from the run's start)");
  // This change needs no commit of its own: the one sent for PlotLeft below comes after both
  // values are set.
  panel::setInt(panel::mainpanel, MP::FilterComparison, 0);
  panel::setInt(panel::mainpanel, MP::PlotLeft, 0);
  window->userEvent(MP::PlotLeft, panel::Event::Commit);
  EXPECT_EQ(graph(MP::RawDataGraph).xAxis->label(), "Time (minutes from the run's start)");
  EXPECT_TRUE(graph(MP::RawDataGraph).yAxis2->visible());
  EXPECT_EQ(graph(MP::RawDataGraph).yAxis2->label(), "Temperature (°C)");

  showProcessed(1); // Differential
  EXPECT_EQ(graph(MP::ProcessedDataGraph).yAxis->label(), "Fluorescence Counts per second");
  EXPECT_EQ(graph(MP::ProcessedDataGraph).yAxis2->label(), "Temperature change (°C per second)");
  // Going back to the first item shows that the labels follow the choice both ways and do not keep
  // the "per second" units.
  showProcessed(0);
  EXPECT_EQ(graph(MP::ProcessedDataGraph).yAxis->label(), "Fluorescence Counts");
  EXPECT_EQ(graph(MP::ProcessedDataGraph).yAxis2->label(), "Temperature (°C)");
}

TEST_F(TimeAxesTest, ARunWithoutTemperatureShowsNoTemperatureAxis) {
  // The format in force with no temperature column for A and B: "…:At,A,ATemp,Bt,B,BTemp".
  std::string format = text(MP::Columns);
  std::vector<std::string> fields;
  // Only the part after the colon is split. An entry list of "1,2,3,1,4,3" becomes "1,2,0,1,4,0",
  // and the text up to and including the colon is put back unchanged.
  const std::size_t colon = format.find(':');
  std::stringstream entries(format.substr(colon + 1));
  for (std::string field; std::getline(entries, field, ',');)
    fields.push_back(field);
  // Must come before the indexing below, which reaches the sixth entry. Entries beyond it are kept
  // as they are.
  ASSERT_GE(fields.size(), 6u) << format;
  fields[2] = fields[5] = "0";
  format = format.substr(0, colon + 1);
  for (std::size_t i = 0; i < fields.size(); ++i)
    format += (i ? "," : "") + fields[i];
  ASSERT_EQ(commitText(MP::Columns, format), 0) << format;
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  for (int control : {MP::RawDataGraph, MP::ProcessedDataGraph})
    EXPECT_FALSE(graph(control).yAxis2->visible()) << control;
}

TEST_F(TimeAxesTest, AnExportedCqCountsFromTheRunsStartLikeTheReadingsBesideIt) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  const double ttpA = value(MP::TTPChanA);
  // The table holds the crop start as a sample number counted from 1, hence the "start - 1" for
  // the index: a start of 1 reads the first time. A start of 0 would make at() throw.
  const int start = static_cast<int>(
      panel::cellValue(panel::mainpanel, MP::CroppingTable, session::CropColumn::Start, 1));
  const double cropStart = session::blockOf(session::filteredData).time.at(start - 1);
  // With a crop start of zero both clocks would agree, and the test could not tell them apart.
  ASSERT_GT(cropStart, 0) << "the run is cropped where its temperature reaches Start Temperature";

  TempDir dir;
  dialogs().answer((dir / "run.rdml").string());
  window->menus().action(panel::FileMenu::ExportRdml)->trigger();
  const auto read = rdml::readFile((dir / "run.rdml").string());
  ASSERT_TRUE(std::holds_alternative<rdml::Document>(read));
  // The reaction points into the document held by "read", which therefore has to stay alive to the
  // end of the test.
  const rdml::Reaction* reaction =
      std::get<rdml::Document>(read).experiments.at(0).runs.at(0).find("1");
  ASSERT_NE(reaction, nullptr);
  const rdml::TargetData* a = reaction->find("A");
  // Checks the pointer and then the optional value, both of which are dereferenced next.
  ASSERT_TRUE(a && a->cq);
  // The TTP counts from channel A's crop start, so that start is added before the units are
  // converted. With a TTP of 20, a crop start of 2 and a timeBase of 60, the Cq would be 22.
  EXPECT_NEAR(*a->cq, (ttpA + cropStart) * 60 / session::timeBase, 1e-9);
}

} // namespace
} // namespace quelt::test
