// The everyday tools of the window: graph images, recent runs, copying, undoing a cursor drag,
// and the top axis following a zoom.

#include "window_fixture.h"

#include "panel/colors.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/graph_view.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/number_box.h"
#include "panel/qt/qt_dialogs.h"
#include "panel/qt/table_view.h"
#include "panel/qt/window_memory.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {
namespace {

namespace MP = panel::MainPanel;
namespace fs = std::filesystem;

// Loading a run is enough to fill the TTP readouts in these tests, because the fixture leaves
// automatic analysis switched on. The tests then act on the window's real widgets and read the
// result back through the panel, the clipboard or the scripted dialogs.
class WindowToolsTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Several tests read TTP values straight after loadRun, with no step of their own that starts
    // the analysis, so this switch has to be on before a run is loaded.
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  }
  panel::qt::GraphView& processed() const { return *window->graph(MP::ProcessedDataGraph); }
  // Reads the whole file and cuts it. A file shorter than the requested length gives a shorter
  // string, so the comparison fails cleanly instead of throwing.
  static std::string head(const fs::path& file, std::size_t bytes) {
    return readFile(file).substr(0, bytes);
  }
  // Destination for the saved images. Googletest builds a new fixture object for each test, so no
  // image is left over from another one.
  TempDir dir_;
};

TEST_F(WindowToolsTest, AGraphIsSavedAsPngSvgOrPdfOrCopied) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  // Each name is paired with the bytes its file must begin with. The hex escape ends at P, which
  // is no hex digit, so the PNG entry is four bytes long and magic.size() is 4.
  const std::pair<std::string, std::string> cases[] = {{"graph.png", "\x89PNG"},
                                                       {"graph.svg", "<?xml"},
                                                       {"graph.pdf", "%PDF"},
                                                       {"plain", "\x89PNG"}};
  for (const auto& [name, magic] : cases) {
    SCOPED_TRACE(name);
    // The answer must be queued before saveImage, which takes the file name from the scripted
    // dialog.
    dialogs().answer((dir_ / name).string());
    processed().saveImage();
    // A name without a suffix is saved as PNG with ".png" added, and the status note must name
    // that final path rather than the typed one.
    const fs::path written = name == "plain" ? dir_ / "plain.png" : dir_ / name;
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(head(written, magic.size()), magic);
    EXPECT_EQ(dialogs().statusNotes().back(), "Saved the graph image to " + written.string());
  }
  EXPECT_EQ(dialogs().requests().back().title, "Save Graph Image");
  EXPECT_TRUE(messages().empty());
  // A folder that is not there: nothing written, one message naming the path.
  dialogs().answer((dir_ / "no" / "graph.png").string());
  processed().saveImage();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            (panel::ScriptedDialogs::Message{"Error", "Could not save the graph image",
                                             (dir_ / "no" / "graph.png").string()}));
  // A failed save must not create the missing folder as a side effect.
  EXPECT_FALSE(fs::exists(dir_ / "no"));

  // Cleared first so that an image left by an earlier copy cannot satisfy the size check.
  QApplication::clipboard()->clear();
  processed().copyImage();
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), processed().toPixmap().size());
}

TEST_F(WindowToolsTest, TheTopAxisFollowsAZoomOfTheTimeAxis) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  panel::qt::GraphView& raw = *window->graph(MP::RawDataGraph);
  // Both ranges are copied by value, since the zoom below changes the axes they came from.
  const QCPRange time = raw.xAxis->range();
  const QCPRange samples = raw.xAxis2->range();
  // The middle half of the time axis.
  const double quarter = (time.upper - time.lower) / 4;
  // The zoom is played in two steps: new limits on the bottom axis, then the Zoom event. With time
  // 0 to 80 and samples 0 to 400, the limits become 20 to 60 and the top axis must show 100 to
  // 300.
  panel::setAxisManual(panel::mainpanel, MP::RawDataGraph, panel::Axis::Bottom,
                       time.lower + quarter, time.upper - quarter);
  window->userEvent(MP::RawDataGraph, panel::Event::Zoom);
  const double sampleQuarter = (samples.upper - samples.lower) / 4;
  EXPECT_NEAR(raw.xAxis2->range().lower, samples.lower + sampleQuarter, 1e-6);
  EXPECT_NEAR(raw.xAxis2->range().upper, samples.upper - sampleQuarter, 1e-6);
  // A double-click scales back: the whole sample range again.
  QTest::mouseDClick(&raw, Qt::LeftButton, {}, raw.axisRect()->rect().center());
  EXPECT_NEAR(raw.xAxis2->range().upper, samples.upper, 1e-6);
}

TEST_F(WindowToolsTest, RecentRunsReopenARunWithoutTheDialog) {
  panel::qt::WindowMemory memory;
  // Ten different paths are more than the list may hold, so run0, added first, has to drop out.
  // Adding run5 again moves it to the front instead of listing it twice.
  for (int i = 0; i < 10; ++i)
    memory.addRecentRun(QStringLiteral("/runs/run%1.csv").arg(i));
  memory.addRecentRun(QStringLiteral("/runs/run5.csv")); // again: first, once
  const QStringList runs = memory.recentRuns();
  ASSERT_EQ(runs.size(), panel::qt::WindowMemory::kRecentRuns);
  EXPECT_EQ(runs.front(), "/runs/run5.csv");
  EXPECT_EQ(runs.count("/runs/run5.csv"), 1);
  EXPECT_FALSE(runs.contains("/runs/run0.csv")) << "the oldest go";

  // Emptied so that the menu below holds exactly the one run added next.
  panel::qt::WindowMemory::forgetAll();
  const QString run = QString::fromStdString(sourcePath("examples/easyq_run.csv").string());
  memory.addRecentRun(run);
  QMenu* recent = window->recentRunsMenu();
  ASSERT_NE(recent, nullptr);
  // Stands in for opening the menu, without a popup. The entries are read only after this signal.
  emit recent->aboutToShow();
  const QList<QAction*> items = recent->actions();
  ASSERT_EQ(items.size(), 1);
  EXPECT_EQ(items[0]->text(), "&1 easyq_run.csv");
  EXPECT_EQ(items[0]->toolTip(), run);
  // This run was added by path alone, so the matching format has to be in Columns before the entry
  // is triggered.
  commitText(MP::Columns, "60000,5|0:2,3,0,4,5,0");
  items[0]->trigger();
  EXPECT_TRUE(dialogs().requests().empty()) << "no dialog is shown";
  EXPECT_EQ(text(MP::Filename), "easyq_run.csv");
  EXPECT_EQ(session::QUELTdata.valid, 1);
}

TEST_F(WindowToolsTest, ARecentRunIsReadWithTheFormatItWasLoadedWith) {
  panel::qt::WindowMemory memory;
  const QString run = QString::fromStdString(sourcePath("examples/easyq_run.csv").string());
  const std::string easyQ = "60000,5|0:2,3,0,4,5,0";
  const std::string before = text(MP::Columns);
  ASSERT_EQ(commitText(MP::Columns, easyQ), 0);
  // A separate QtDialogs object records the run, and memory then returns the Columns text of that
  // moment, so the record is shared beyond a single object.
  panel::qt::QtDialogs(nullptr).runLoaded(run.toStdString());
  EXPECT_EQ(memory.recentRunFormat(run).toStdString(), easyQ);

  // With a different format in Columns, the last checks can pass only if reopening the run brings
  // its own format back.
  ASSERT_EQ(commitText(MP::Columns, before), 0); // another profile since
  QMenu* recent = window->recentRunsMenu();
  emit recent->aboutToShow();
  recent->actions().at(0)->trigger();
  EXPECT_EQ(text(MP::Columns), easyQ);
  EXPECT_EQ(session::QUELTdata.valid, 1);
  EXPECT_EQ(text(MP::Filename), "easyq_run.csv");
}

TEST_F(WindowToolsTest, CtrlCCopiesTableCellsAndAFocusedReadoutInFull) {
  panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, 1, 10.0);
  panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, 1, 1.6049999999);
  panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, 2, 100.0);
  panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, 2, 1.41);
  window->sync();
  auto* table = widget<panel::qt::TableView>(MP::CalibrationTable);
  table->setFocus();
  // Selection ranges count from 0 as top, left, bottom, right, while the panel cells above count
  // from 1 as column, row. This selects both filled rows, copied with tabs between cells and a
  // newline between rows.
  table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
  QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "10\t1.6049999999\n100\t1.41");

  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  auto* ratio = widget<panel::qt::NumberBox>(MP::TTPratio);
  ratio->setFocus();
  QTest::keyClick(ratio->editor(), Qt::Key_C, Qt::ControlModifier);
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("0.788")) << copied.toStdString();
  // Exact equality is intended: the copied text must carry enough digits to read back as the same
  // double.
  EXPECT_EQ(copied.toDouble(), value(MP::TTPratio)) << "the value in full, not as rounded";

  // Edit > Copy does the same for the readout with the focus.
  QApplication::clipboard()->clear();
  auto* ttpB = widget<panel::qt::NumberBox>(MP::TTPChanB);
  ttpB->setFocus();
  window->copyFocused();
  EXPECT_EQ(QApplication::clipboard()->text().toDouble(), value(MP::TTPChanB));
}

TEST_F(WindowToolsTest, CtrlZAfterDraggingATtpCursorRestoresTheFoundTtp) {
  ASSERT_EQ(loadRun("mq741_run.csv"), 1);
  const double found = value(MP::TTPChanA);
  panel::qt::GraphView& g = processed();
  // The press lands 30 pixels below the point reported for cursor 1, and the 60-pixel move to the
  // right must still change channel A's TTP.
  const QPoint start = g.cursorPixel(1) + QPoint(0, 30);
  QTest::mousePress(&g, Qt::LeftButton, {}, start);
  QTest::mouseMove(&g, start + QPoint(60, 0));
  QTest::mouseRelease(&g, Qt::LeftButton, {}, start + QPoint(60, 0));
  ASSERT_NE(value(MP::TTPChanA), found);
  ASSERT_EQ(textColor(MP::TTPChanA), panel::Color::Yellow);

  QAction* undo = window->menus().action(panel::EditMenu::UndoCursorMove);
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
  undo->trigger();
  EXPECT_EQ(value(MP::TTPChanA), found);
  EXPECT_EQ(textColor(MP::TTPChanA), panel::Color::Green);
  // The ratio and the Search button depend on the dragged value, so undo has to restore their
  // colours too, not just the readout.
  EXPECT_EQ(textColor(MP::TTPratio), panel::Color::Green);
  EXPECT_EQ(buttonColor(MP::Search), panel::Color::Green);
  EXPECT_EQ(shown(MP::TTPChanA), "19.31");
}

} // namespace
} // namespace quelt::test
