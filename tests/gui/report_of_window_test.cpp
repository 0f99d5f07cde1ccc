// The window's report, Results.csv and results.json say what the window shows: TTPs moved by
// hand with the searched ones beside them, and the well, sample and targets of an RDML reaction.

#include "analysis/result_formats.h"
#include "app/panel_record.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/qt/command_button.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/toolkit.h"
#include "pdf_text.h"
#include "report/report_actions.h"
#include "report/report_graphs.h"
#include "session/data_store.h"
#include "test_support.h"
#include "window_fixture.h"

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <QAction>
#include <QImage>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

// Builds an expected report text from a value the window holds, so the tests need no literal
// numbers: 19.314 with two decimals is sought as "19.31". Text beyond 31 characters would be cut
// by snprintf.
std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ReportOfWindowTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The window exists only after the base SetUp, so the report actions are added here and not
    // earlier.
    report::addReportActions(*window);
    // With automatic analysis on, the TTPs can be read straight after loadRun, without clicking
    // through the stages.
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    panel::setDouble(panel::mainpanel, MP::ModelGain, -0.0883);
    panel::setDouble(panel::mainpanel, MP::ModelOffset, 1.814);
    window->sync();
  }
  // The file name is queued before the action is triggered, since the dialog asks for it while the
  // action runs. Each call writes to the same path in the test's own directory.
  std::string savedReport() {
    dialogs().answer((dir / "report.pdf").string());
    window->findChild<QAction*>(QStringLiteral("SaveReport"))->trigger();
    return pdfText(dir / "report.pdf");
  }
  // Moves cursor 1 as a user would, with a press, a move and a release. The press is 30 pixels
  // below the cursor's point and the height stays the same throughout, so only the time changes; a
  // positive count drags to the right.
  void dragCursorA(int pixels) {
    panel::qt::GraphView& g = *window->graph(MP::ProcessedDataGraph);
    const QPoint start = g.cursorPixel(1) + QPoint(0, 30);
    QTest::mousePress(&g, Qt::LeftButton, {}, start);
    QTest::mouseMove(&g, start + QPoint(pixels, 0));
    QTest::mouseRelease(&g, Qt::LeftButton, {}, start + QPoint(pixels, 0));
  }
  TempDir dir;
};

TEST_F(ReportOfWindowTest, ATtpMovedByHandIsReportedAsShownWithTheSearchedOneBeside) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  // Both searched values are read before the drag, because the same readouts show the moved ones
  // afterwards.
  const double searchedA = value(MP::TTPChanA);
  const double searchedRatio = value(MP::TTPratio);
  // Untouched, the record is the search's and carries nothing of a hand.
  const analysis::ResultRecord searched = app::recordOfPanel(session::QUELTfilename, true);
  EXPECT_FALSE(searched.movedByHand());
  EXPECT_EQ(searched.channels[0].ttp, searchedA);
  EXPECT_FALSE(has(analysis::resultsCsv(searched), "moved_by_hand"));

  dragCursorA(60);
  // These two are assertions because a drag that missed the cursor would leave nothing moved by
  // hand to report.
  ASSERT_EQ(textColor(MP::TTPChanA), panel::Color::Yellow);
  ASSERT_NE(value(MP::TTPChanA), searchedA);
  // Estimate runs on the moved TTPs, so the ratio and concentration to compare with are read only
  // after the click.
  QTest::mouseClick(widget<panel::qt::CommandButton>(MP::Estimate), Qt::LeftButton);
  const double shownRatio = value(MP::TTPratio);
  const double shownConcentration = value(MP::Concentration);

  const analysis::ResultRecord r = app::recordOfPanel(session::QUELTfilename, true);
  EXPECT_TRUE(r.channels[0].movedByHand);
  // Only channel A was dragged, so the mark has to be kept per channel and not for the whole run.
  EXPECT_FALSE(r.channels[1].movedByHand);
  EXPECT_EQ(r.channels[0].ttp, value(MP::TTPChanA));
  EXPECT_EQ(r.channels[0].searchedTtp, searchedA);
  EXPECT_EQ(r.ratio, shownRatio);
  EXPECT_EQ(r.searchedRatio, searchedRatio);
  // The concentration is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(r.concentration.has_value());
  EXPECT_DOUBLE_EQ(r.concentration->value, shownConcentration);
  const std::string csv = analysis::resultsCsv(r);
  // The leading comma and the closing line break pin these four as the last columns of the header,
  // in this order.
  EXPECT_TRUE(has(csv, ",moved_by_hand,ttp_searched,ratio_searched,concentration_searched\n"));
  EXPECT_TRUE(has(analysis::resultsJson(r), "\"moved_by_hand_a\": true"));

  const std::string pdf = savedReport();
  // The report rounds TTPs to two decimals and ratios to three, so the expected texts are rounded
  // the same way before the search.
  EXPECT_TRUE(has(pdf, fixed(value(MP::TTPChanA), 2) + " by hand")) << pdf;
  EXPECT_TRUE(has(pdf, fixed(shownRatio, 3) +
                           " (TTPs moved by hand; searched: " + fixed(searchedRatio, 3) + ")"))
      << pdf;
  EXPECT_TRUE(has(pdf, "A " + fixed(searchedA, 2))) << "the searched TTPs beside";
  EXPECT_TRUE(has(pdf, "page 1 of 2")) << pdf;
  EXPECT_TRUE(has(pdf, "page 2 of 2")) << pdf;
}

TEST_F(ReportOfWindowTest, AnRdmlReactionIsNamedInTheTitleTheReportAndTheResults) {
  // Kept so that the run file at the end can be read under the format it needs, after the reaction
  // was read under another.
  const std::string runFormat = text(MP::Columns);
  ASSERT_EQ(commitText(MP::Columns, "60000,5|0:2,3,0,4,0,0"), 0);
  dialogs().answer(sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string());
  // Both answers, the file and the choice in the browser, must be waiting before the menu action
  // is triggered. A failed assertion inside the lambda leaves only the lambda, so the checks on
  // the title and record below still run.
  dialogs().answerBrowse([](panel::ReactionBrowser& browser) { ASSERT_TRUE(browser.analyse(9)); });
  window->menus().action(panel::FileMenu::OpenRdml)->trigger();
  window->sync();
  const QString title = window->windowTitle();
  // Only the start of the title is compared; what follows "of run" is left open.
  EXPECT_TRUE(title.startsWith(QStringLiteral(
      "QUELT Analysis \u2014 qpcr_rnasep_standards.rdml, well B2, sample STD_RNase P_10000.0 "
      "(std), target RNase P of run ")))
      << title.toStdString();

  const analysis::ResultRecord r = app::recordOfPanel(session::QUELTfilename, true);
  // Guards the dereferences of the optional origin below.
  ASSERT_TRUE(r.origin.has_value());
  EXPECT_EQ(r.origin->well, "B2");
  EXPECT_TRUE(has(analysis::resultsCsv(r), ",well,sample,sample_type,target\n"));
  EXPECT_TRUE(has(analysis::resultsJson(r), "\"well\": \"B2\""));
  const std::string pdf = savedReport();
  EXPECT_TRUE(has(pdf, "qpcr_rnasep_standards.rdml, well B2")) << pdf;
  EXPECT_TRUE(has(pdf, "STD_RNase P_10000.0")) << pdf;

  // A run file after it: nothing of the reaction stays.
  ASSERT_EQ(commitText(MP::Columns, runFormat), 0);
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  EXPECT_EQ(window->windowTitle(), QStringLiteral("QUELT Analysis \u2014 mq741_run.csv"));
  EXPECT_FALSE(app::recordOfPanel(session::QUELTfilename, true).origin.has_value());
}

TEST_F(ReportOfWindowTest, TheReportsGraphsAreDrawnForWhitePaper) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  QImage page(500, 200, QImage::Format_RGB32);
  // Starting from black means that a pixel counts as paper only if the graph painted it light.
  page.fill(Qt::black);
  {
    // The inner block ends the painter before the pixels are read, so painting on the image is
    // finished by then.
    QCPPainter painter(&page);
    report::drawPanelGraph(painter, MP::ProcessedDataGraph, QRectF(0, 0, 500, 200));
  }
  // A grey value of 245 or more counts as paper, which lets slightly tinted pixels through. Of the
  // 500 x 200 = 100000 pixels, more than 50000 must pass.
  int paper = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      paper += qGray(page.pixel(x, y)) >= 245 ? 1 : 0;
  EXPECT_GT(paper, page.width() * page.height() / 2) << "mostly white paper, not a dark graph";
}

} // namespace
} // namespace quelt::test
