/*
 * Fills the session's global stage blocks with tagged samples, sets the selection controls, fires
 * a redraw, and then inspects the plots, axes, cursors and readouts the panel holds. The order
 * matters: block contents, selections and cursor positions have to be in place before the redraw
 * that is to pick them up. Since series k of the block with tag t holds 100 t + k, the first
 * sample of a curve is enough to tell where it came from, and the helpers turn that into a layer
 * string such as "34". Selections and zooms persist between redraws within a test, so several
 * tests build later steps on earlier ones.
 */
#include "panel/colors.h"
#include "plot/data_plots.h"
#include "plot_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace quelt::plot::testing {
namespace {

using panel::Axis;
namespace C = panel::Color;

struct Origin {
  // Layers 0, 1 and 2 are QUELTdata, filteredData and croppedData on the raw graph. Layers 3 to 7
  // are croppedData, decimData, diffData, normData and compData on the processed graph, so the
  // cropped block has two layer numbers.
  int layer;
  int series;
};

// Which layer and series a curve was drawn from, read back from the tagged sample values.
Origin originOf(int graphControl, const panel::Plot& plot) {
  // Needs a curve with at least one sample, and sample 0 must still hold its tag value. A test
  // that overwrites samples has to leave index 0 alone.
  const double v = plot.y[0];
  const int tag = static_cast<int>(std::floor(v / 100));
  const int series = static_cast<int>(v) - 100 * tag;
  // A first sample of 305 gives tag 3 and series 5. On the raw graph that is layer 2, on the
  // processed graph layer 3; without the graph the two uses of the cropped block could not be told
  // apart.
  return {graphControl == MP::RawDataGraph ? tag - 1 : tag, series};
}

// The layers a graph shows in drawing order, one digit per layer ("01"), after checking that
// each layer holds the enabled series in order.
std::string layersShown(int graphControl, std::vector<int> enabled = {0, 1, 2, 3, 4, 5, 6, 7}) {
  std::string layers;
  std::vector<int> seriesOfLayer;
  // Checks the series gathered for the layer that just ended, then empties the list for the next
  // one. On the first call no layer has been opened yet, so there is nothing to compare.
  auto closeLayer = [&] {
    if (!layers.empty()) {
      EXPECT_EQ(seriesOfLayer, enabled) << "layer " << layers.back();
    }
    seriesOfLayer.clear();
  };
  for (const panel::Plot* p : curves(graphControl)) {
    const Origin o = originOf(graphControl, *p);
    const char digit = static_cast<char>('0' + o.layer);
    // A new layer starts when the digit differs from the last one recorded. The empty test comes
    // first because back() needs a non-empty string. A layer drawn twice in a row would count as
    // one with 16 series and fail the comparison.
    if (layers.empty() || layers.back() != digit) {
      closeLayer();
      layers += digit;
    }
    seriesOfLayer.push_back(o.series);
  }
  // The last layer has no successor to close it, so without this call its series would go
  // unchecked. A graph without curves yields an empty string.
  closeLayer();
  return layers;
}

// Walks the 2 x 2 x 4 x 2 = 32 combinations of the four selections. On the raw graph the filtered
// overlay lies over the raw curves ("01") but under the cropped ones ("12"). On the processed
// graph PlotRight picks layer 4 + PlotRight, and the cropped overlay appears only with PlotRight
// 0, drawn first ("34").
TEST_F(PlotTest, SelectionsChooseTheLayers) {
  struct Case {
    int plotLeft, filterOverlay, plotRight, decimOverlay;
    const char* raw;
    const char* processed;
  };
  const Case cases[] = {
      {0, 0, 0, 0, "0", "4"},   {0, 0, 0, 1, "0", "34"},  {0, 0, 1, 0, "0", "5"},
      {0, 0, 1, 1, "0", "5"},   {0, 0, 2, 0, "0", "6"},   {0, 0, 2, 1, "0", "6"},
      {0, 0, 3, 0, "0", "7"},   {0, 0, 3, 1, "0", "7"},   {0, 1, 0, 0, "01", "4"},
      {0, 1, 0, 1, "01", "34"}, {0, 1, 1, 0, "01", "5"},  {0, 1, 1, 1, "01", "5"},
      {0, 1, 2, 0, "01", "6"},  {0, 1, 2, 1, "01", "6"},  {0, 1, 3, 0, "01", "7"},
      {0, 1, 3, 1, "01", "7"},  {1, 0, 0, 0, "2", "4"},   {1, 0, 0, 1, "2", "34"},
      {1, 0, 1, 0, "2", "5"},   {1, 0, 1, 1, "2", "5"},   {1, 0, 2, 0, "2", "6"},
      {1, 0, 2, 1, "2", "6"},   {1, 0, 3, 0, "2", "7"},   {1, 0, 3, 1, "2", "7"},
      {1, 1, 0, 0, "12", "4"},  {1, 1, 0, 1, "12", "34"}, {1, 1, 1, 0, "12", "5"},
      {1, 1, 1, 1, "12", "5"},  {1, 1, 2, 0, "12", "6"},  {1, 1, 2, 1, "12", "6"},
      {1, 1, 3, 0, "12", "7"},  {1, 1, 3, 1, "12", "7"},
  };
  fillAll(20);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "PlotLeft " << c.plotLeft << " FilterComparison " << c.filterOverlay
                 << " PlotRight " << c.plotRight << " DecimComparison " << c.decimOverlay);
    select(c.plotLeft, c.filterOverlay, c.plotRight, c.decimOverlay);
    EXPECT_EQ(redraw(), 0);
    EXPECT_EQ(layersShown(MP::RawDataGraph), c.raw);
    EXPECT_EQ(layersShown(MP::ProcessedDataGraph), c.processed);
  }
}

// One selection brings up two normal layers (0 and 4) and two overlays (1 and 3), so both looks
// are checked on both graphs. Series 2, 3, 6 and 7 are dotted, which separates curves that share a
// colour, and series 4 to 7 use the right axis.
TEST_F(PlotTest, SeriesLookFollowsLayerAndSeries) {
  fillAll(20);
  select(0, 1, 0, 1); // raw + filtered overlay; cropped overlay + decimated
  redraw();
  const int normal[8] = {C::Blue,  C::Red,    C::Blue,  C::Red,
                         C::Green, C::Yellow, C::Green, C::Yellow};
  const int overlay[8] = {C::Navy,      C::Maroon, C::Navy,      C::Maroon,
                          C::DarkGreen, C::Olive,  C::DarkGreen, C::Olive};
  const char* names[8] = {"Chan A", "Chan B", "Chan NA", "Chan NB",
                          "Temp A", "Temp B", "Temp NA", "Temp NB"};
  int seen = 0;
  for (int g : {MP::RawDataGraph, MP::ProcessedDataGraph}) {
    for (const panel::Plot* p : curves(g)) {
      const Origin o = originOf(g, *p);
      const bool isOverlay = o.layer == 1 || o.layer == 3;
      const auto k = static_cast<std::size_t>(o.series);
      SCOPED_TRACE(::testing::Message() << "layer " << o.layer << " series " << o.series);
      EXPECT_EQ(p->color, isOverlay ? overlay[k] : normal[k]);
      EXPECT_EQ(p->thick, isOverlay);
      EXPECT_EQ(p->dotted, o.series == 2 || o.series == 3 || o.series == 6 || o.series == 7);
      EXPECT_EQ(p->rightAxis, o.series >= 4);
      EXPECT_EQ(p->legend, std::string(names[k]) + (isOverlay ? " OL" : ""));
      ++seen;
    }
  }
  // Four layers of eight series. Without this count the loops would pass without checking anything
  // if no curves were drawn.
  EXPECT_EQ(seen, 32);
}

// Calls PlotColor directly, without a redraw, to reach arguments the drawing tests do not produce.
// A series outside 0 to 7 gives white in both modes.
TEST_F(PlotTest, PaletteByModeAndSeries) {
  const int normal[8] = {C::Blue,  C::Red,    C::Blue,  C::Red,
                         C::Green, C::Yellow, C::Green, C::Yellow};
  const int overlay[8] = {C::Navy,      C::Maroon, C::Navy,      C::Maroon,
                          C::DarkGreen, C::Olive,  C::DarkGreen, C::Olive};
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(PlotColor(0, k), normal[k]);
    EXPECT_EQ(PlotColor(2, k), normal[k]); // any mode but 1 is a normal layer
    EXPECT_EQ(PlotColor(1, k), overlay[k]);
  }
  for (int mode : {0, 1})
    for (int k : {-1, 8, 100})
      EXPECT_EQ(PlotColor(mode, k), C::White);
}

// Two separate reasons for leaving curves out: a series whose hasData flag is 0 is missing from
// each layer, and a block that is not valid loses its whole layer. The filtered overlay is
// selected here, yet the raw graph shows "0" and not "01".
TEST_F(PlotTest, DisabledSeriesAndEmptyBlocksAreNotDrawn) {
  fillAll(20);
  session::hasData[1] = 0; // Chan B
  session::hasData[6] = 0; // Temp NA
  session::filteredData.valid = 0;
  select(0, 1, 0, 1);
  redraw();
  const std::vector<int> enabled{0, 2, 3, 4, 5, 7};
  EXPECT_EQ(layersShown(MP::RawDataGraph, enabled), "0");
  EXPECT_EQ(layersShown(MP::ProcessedDataGraph, enabled), "34");
}

TEST_F(PlotTest, HandlesInTheBlocksNameTheirPlots) {
  fillAll(20);
  select(1, 1, 0, 1); // the cropped block is drawn twice: layer 2 above, layer 3 below
  redraw();
  struct Expect {
    session::ChannelBlock* block;
    int graph;
    int tag;
  };
  for (auto [block, graphControl, tag] : {Expect{&session::filteredData, MP::RawDataGraph, 2},
                                          Expect{&session::croppedData, MP::ProcessedDataGraph, 3},
                                          Expect{&session::decimData, MP::ProcessedDataGraph, 4}}) {
    for (int k = 0; k < 8; ++k) {
      // The handle is looked up on the graph named in the table. For the cropped block that is the
      // processed graph, so its handles must be those of the later drawing as layer 3, not of
      // layer 2 on the raw graph.
      const panel::Plot* p =
          graph(graphControl).plot(block->plotHandles[static_cast<std::size_t>(k)]);
      ASSERT_NE(p, nullptr) << "tag " << tag << " series " << k;
      ASSERT_FALSE(p->y.empty());
      EXPECT_EQ(p->y[0], 100.0 * tag + k);
      EXPECT_EQ(p->x.size(), 20u);
    }
  }
  // The search attaches its cursor through these handles.
  EXPECT_TRUE(panel::setGraphCursorIndex(panel::mainpanel, MP::ProcessedDataGraph, 1,
                                         session::decimData.plotHandles[1], 7));
  // Sample 7 of a time row with 0.5 minute steps lies at 7 x 0.5 = 3.5 minutes.
  EXPECT_EQ(panel::graphCursor(panel::mainpanel, MP::ProcessedDataGraph, 1).x, 3.5);
}

TEST_F(PlotTest, CroppedCurvesLieOverTheFilteredRunTheyWereCutFrom) {
  fillAll(20);
  session::intTime = 3.0; // 0.05 min per sample
  // Writes a start into column 1 of the cropping table and reads it back, so that a value the
  // table did not take shows up here and not as a puzzling curve position later.
  auto setStart = [](int row, double start) {
    panel::setCellValue(panel::mainpanel, MP::CroppingTable, 1, row, start);
    ASSERT_EQ(panel::cellValue(panel::mainpanel, MP::CroppingTable, 1, row), start);
  };
  setStart(1, 11);  // Chan A: run sample 10 on
  setStart(2, 1);   // Chan B: from the first sample
  setStart(3, 0);   // Chan NA: start 0 wraps to 65535, beyond the data: the last sample
  setStart(4, 500); // Chan NB: beyond the data as well
  select(1, 1, 1, 0);
  redraw();
  // Zero-based start sample for each series. Table starts count from 1, so 11 becomes 10, and
  // starts beyond the 20 samples end at index 19. The four temperature series repeat the starts of
  // the four channels.
  const double expectedStart[8] = {10, 0, 19, 19, 10, 0, 19, 19};
  for (const panel::Plot* p : curves(MP::RawDataGraph)) {
    const Origin o = originOf(MP::RawDataGraph, *p);
    if (o.layer != 2) continue;
    ASSERT_EQ(p->x.size(), 20u);
    // The x values are run positions times the sample interval: for Chan A, sample 0 lies at 10 x
    // 3 / 60 = 0.5 minutes and sample 19 at 29 x 3 / 60 = 1.45.
    for (std::size_t i : {0u, 1u, 19u})
      EXPECT_DOUBLE_EQ(p->x[i], (static_cast<double>(i) + expectedStart[o.series]) * 3.0 / 60)
          << "series " << o.series << " sample " << i;
  }

  // Without the filtered run beneath them they keep their own time row.
  select(1, 0, 1, 0);
  redraw();
  for (const panel::Plot* p : curves(MP::RawDataGraph))
    for (std::size_t i = 0; i < p->x.size(); ++i)
      EXPECT_EQ(p->x[i], session::croppedData.at(0, static_cast<int>(i)));
}

TEST_F(PlotTest, SearchRectangleIsClippedToTheVisibleRange) {
  fillAll(20);
  // Only the left-axis series count for the rectangle's height: 403 is the top, although the
  // temperature series reach 407. The NaN and the infinity set below must not affect the range
  // either.
  fill(session::decimData, 4, 20, 2.0, 1.0); // processed graph spans 2..21 minutes
  session::decimData.at(1, 5) = 50;          // Chan A reaches 50; Chan NB (series 3) tops at 403
  session::decimData.at(2, 6) = std::numeric_limits<double>::quiet_NaN();
  session::decimData.at(2, 7) = std::numeric_limits<double>::infinity();
  select(0, 0, 0, 0);
  struct Case {
    double normTime, posTime;
    bool zoomed;
    double x1, x2;
  };
  // Both edges are clamped on their own, so a window wholly to the right of the data, 30 to 40,
  // collapses to 21..21. The zoomed case has to come last because the manual axis range would
  // carry over into cases after it.
  for (const Case& c : {Case{5, 15, false, 5, 15}, Case{0, 60, false, 2, 21},
                        Case{30, 40, false, 21, 21}, Case{5, 60, true, 6, 9}}) {
    panel::setDouble(panel::mainpanel, MP::NormTime, c.normTime);
    panel::setDouble(panel::mainpanel, MP::PosTime, c.posTime);
    if (c.zoomed)
      panel::setAxisManual(panel::mainpanel, MP::ProcessedDataGraph, Axis::Bottom, 6, 9);
    redraw();
    // The rectangle is the last plot added, after the curves.
    const panel::Plot& r = graph(MP::ProcessedDataGraph).plots().back();
    ASSERT_EQ(r.kind, panel::PlotKind::Rectangle);
    EXPECT_EQ(r.legend, "Search");
    EXPECT_EQ(r.color, C::Cyan);
    EXPECT_EQ(r.fillColor, C::Transparent);
    EXPECT_EQ(std::vector<double>(r.x.begin(), r.x.end()), (std::vector<double>{c.x1, c.x2}))
        << c.normTime << ".." << c.posTime;
    EXPECT_EQ(std::vector<double>(r.y.begin(), r.y.end()), (std::vector<double>{50, 403}));
  }
}

TEST_F(PlotTest, EmptyGraphsShowOnlyTheSearchRectangle) {
  panel::setDouble(panel::mainpanel, MP::NormTime, 5);
  panel::setDouble(panel::mainpanel, MP::PosTime, 500);
  redraw();
  EXPECT_TRUE(graph(MP::RawDataGraph).plots().empty());
  ASSERT_EQ(graph(MP::ProcessedDataGraph).plots().size(), 1u);
  const panel::Plot& r = graph(MP::ProcessedDataGraph).plots().front();
  // The graph's stored ranges: 0..100 minutes, -4096..1044479 counts.
  EXPECT_EQ(std::vector<double>(r.x.begin(), r.x.end()), (std::vector<double>{5, 100}));
  EXPECT_EQ(std::vector<double>(r.y.begin(), r.y.end()), (std::vector<double>{-4096, 1044479}));
}

// The top axis runs from 1 to the largest sample count among the blocks drawn on that graph, but
// never to less than 10: five samples still give 1..10.
TEST_F(PlotTest, SampleNumberAxisGrowsFromOneToTen) {
  auto top = [](int g) { return panel::axisRange(panel::mainpanel, g, Axis::Top); };
  auto expectTop = [&](int g, double max) {
    EXPECT_FALSE(panel::axisAutoscale(panel::mainpanel, g, Axis::Top));
    EXPECT_EQ(top(g).min, 1.0);
    EXPECT_EQ(top(g).max, max);
  };
  redraw();
  expectTop(MP::RawDataGraph, 10);
  expectTop(MP::ProcessedDataGraph, 10);

  fillAll(5);
  // This selection holds for the rest of the test. With the cropped overlay on, the processed
  // graph later takes 3000 from croppedData over 400 from decimData.
  select(0, 1, 0, 1);
  redraw();
  expectTop(MP::RawDataGraph, 10);
  expectTop(MP::ProcessedDataGraph, 10);

  fill(session::QUELTdata, 1, data::kCapacity);
  fill(session::filteredData, 2, 25000);
  fill(session::croppedData, 3, 3000);
  fill(session::decimData, 4, 400);
  redraw();
  expectTop(MP::RawDataGraph, data::kCapacity);
  expectTop(MP::ProcessedDataGraph, 3000);

  // Every redraw starts again from 1..10.
  fillAll(300);
  redraw();
  expectTop(MP::RawDataGraph, 300);
  expectTop(MP::ProcessedDataGraph, 300);
}

TEST_F(PlotTest, CursorReadoutsFollowTheRedrawnPlots) {
  fillAll(20);
  std::vector<bool> suspendedWhenFlushed;
  // Notes at each call of this hook whether either graph still has its redraw suspended. The
  // expected list also fixes the number of calls during one redraw at two.
  panel::setRuntimeHooks(panel::RuntimeHooks{{}, {}, [&] {
                                               suspendedWhenFlushed.push_back(
                                                   graph(MP::RawDataGraph).redrawSuspended() ||
                                                   graph(MP::ProcessedDataGraph).redrawSuspended());
                                             }});
  panel::setGraphCursor(panel::mainpanel, MP::RawDataGraph, 1, 4.25, 77);
  panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, 1, 9, 1);
  panel::setGraphCursor(panel::mainpanel, MP::ProcessedDataGraph, 2, 6, 1);
  panel::setButtonColor(panel::mainpanel, MP::Search, C::Green);
  // Readouts that hold a search's result (cleared ones stay empty: see the cursor tests).
  for (int r : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio}) {
    panel::setDouble(panel::mainpanel, r, 1.0);
    panel::setTextBgColor(panel::mainpanel, r, C::Green);
  }
  redraw();
  // The hook refers to local variables of this test, so it must be removed before they go out of
  // scope.
  panel::setRuntimeHooks({});
  EXPECT_EQ(suspendedWhenFlushed, (std::vector<bool>{false, false}));
  EXPECT_EQ(value(MP::RawDataX), 4.25);
  EXPECT_EQ(value(MP::RawDataY), 77);
  // The cursors stand at 9 and 6 minutes, and 9 / 6 = 1.5 replaces the 1.0 written above.
  EXPECT_EQ(value(MP::TTPratio), 1.5);
  for (int r : {MP::TTPChanA, MP::TTPChanB, MP::TTPratio})
    EXPECT_EQ(textColor(r), C::Yellow);
  EXPECT_EQ(buttonColor(MP::Search), C::Yellow);
}

TEST_F(PlotTest, AGraphLeftWithoutDataGoesBackToTheWholeView) {
  fillAll(20);
  for (int g : {MP::RawDataGraph, MP::ProcessedDataGraph}) {
    panel::setAxisManual(panel::mainpanel, g, Axis::Bottom, 2, 3);
    panel::setAxisManual(panel::mainpanel, g, Axis::Left, 0, 1);
    panel::setAxisManual(panel::mainpanel, g, Axis::Right, 30, 40);
  }
  redraw();
  // With data, a zoom stays: the user is looking at part of them.
  EXPECT_FALSE(panel::axisAutoscale(panel::mainpanel, MP::RawDataGraph, Axis::Bottom));
  EXPECT_FALSE(panel::axisAutoscale(panel::mainpanel, MP::ProcessedDataGraph, Axis::Left));
  // The analysed data wiped: the processed graph is empty and unzoomed; the raw graph keeps its.
  for (session::ChannelBlock* b : {&session::decimData, &session::diffData, &session::normData,
                                   &session::compData, &session::croppedData})
    session::wipe(*b);
  redraw();
  for (Axis axis : {Axis::Bottom, Axis::Left, Axis::Right}) {
    EXPECT_TRUE(panel::axisAutoscale(panel::mainpanel, MP::ProcessedDataGraph, axis));
    EXPECT_FALSE(panel::axisAutoscale(panel::mainpanel, MP::RawDataGraph, axis));
  }
}

// The 201 samples match 0 to 100 minutes, so 25 minutes corresponds to 1 + 200 x 0.25 = 51 and 75
// minutes to 151. The shown range follows the zoom at once, without another redraw.
TEST_F(PlotTest, TheSampleNumberAxisFollowsAZoomOfTheTimeAxis) {
  fill(session::QUELTdata, 1, 201); // 0 to 100 minutes
  session::wipe(session::filteredData);
  select(0, 1, 0, 1);
  redraw();
  const panel::GraphModel& raw = graph(MP::RawDataGraph);
  EXPECT_EQ(raw.shownRange(Axis::Top).min, 1.0);
  EXPECT_EQ(raw.shownRange(Axis::Top).max, 201.0);
  // The middle half of the time axis shows the middle half of the samples.
  panel::setAxisManual(panel::mainpanel, MP::RawDataGraph, Axis::Bottom, 25, 75);
  EXPECT_DOUBLE_EQ(raw.shownRange(Axis::Top).min, 51.0);
  EXPECT_DOUBLE_EQ(raw.shownRange(Axis::Top).max, 151.0);
  // What the program reads back and grows stays the axis's own range.
  EXPECT_EQ(panel::axisRange(panel::mainpanel, MP::RawDataGraph, Axis::Top).max, 201.0);
  panel::setAxisAutoscale(panel::mainpanel, MP::RawDataGraph, Axis::Bottom);
  EXPECT_EQ(raw.shownRange(Axis::Top).min, 1.0);
}

TEST_F(PlotTest, OnlyTheCommitEventRedraws) {
  fillAll(20);
  redraw();
  const auto before = graph(MP::RawDataGraph).plots().size();
  // Makes an unwanted redraw visible: it would drop the raw curves and change the plot count.
  session::QUELTdata.valid = 0;
  for (int event : {panel::Event::ValueChanged, panel::Event::Zoom, 0, 7})
    panel::dispatchEvent(panel::mainpanel, MP::PlotLeft, event);
  EXPECT_EQ(graph(MP::RawDataGraph).plots().size(), before);
}

} // namespace
} // namespace quelt::plot::testing
