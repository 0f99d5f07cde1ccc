#include "window_fixture.h"

#include "app/window_plate.h"
#include "panel/main_panel.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/qt/plate_grid.h"
#include "panel/qt/plate_map.h"
#include "panel/qt/plate_overlay.h"
#include "panel/qt/plate_results_table.h"
#include "panel/qt/plate_window.h"
#include "panel/qt/standard_curve_view.h"
#include "plate/plate_output.h"
#include "report/plate_report.h"
#include "session/data_store.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace quelt::test {
namespace {

using panel::qt::PlateGrid;
using panel::qt::PlateTab;
namespace MP = panel::MainPanel;

const std::string kTarget = "RNase P";

// The published RNase P plate of 24 wells (3 NTC, 6 unknowns, standards 10000 to 625 copies in
// triplicate) open in the window's Plate tab.
class PlateWindow : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    tab = &panel::qt::addPlateWindow(*window, &report::writePlateReport);
  }

  void openRnaseP() {
    ASSERT_TRUE(tab->openRdml(rdml.string(), {kTarget}));
    waitForWells();
  }
  // The wells are analysed off the window's thread.
  void waitForWells() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->busy(); }, 60000));
    ASSERT_NE(tab->plate(), nullptr);
  }

  std::size_t indexOf(const std::string& well) const {
    const auto& wells = tab->plate()->plate.wells;
    const auto at = std::find_if(wells.begin(), wells.end(),
                                 [&](const plate::Well& w) { return w.well == well; });
    EXPECT_NE(at, wells.end()) << well;
    return static_cast<std::size_t>(at - wells.begin());
  }
  const PlateGrid::Cell& cell(const std::string& well) const {
    const std::size_t index = indexOf(well);
    const auto& cells = tab->grid().cells();
    return *std::find_if(cells.begin(), cells.end(),
                         [&](const PlateGrid::Cell& c) { return c.index == index; });
  }
  QPoint centre(const std::string& well) const {
    const PlateGrid::Cell& c = cell(well);
    return tab->grid().cellRect(c.row, c.column).center();
  }
  void click(const std::string& well, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseClick(&tab->grid(), Qt::LeftButton, keys, centre(well));
  }
  const plate::WellResult& ownSearch(const std::string& well) const {
    return tab->plate()->wells[indexOf(well)].result;
  }
  const plate::WellResult& result(const std::string& well) const {
    return tab->plate()->summary.wells[indexOf(well)];
  }

  std::filesystem::path rdml = sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml");
  PlateTab* tab = nullptr;
};

// The map holds the 48-well grid with every well at its place, coloured by its call and marked
// with its type; the tab comes to the front, and the figures match the plate command's.
TEST_F(PlateWindow, OpeningAnRdmlPlateShowsEveryWellOnItsMap) {
  openRnaseP();
  EXPECT_EQ(window->graphTabs().currentWidget(), tab);
  const PlateGrid& grid = tab->grid();
  EXPECT_EQ(grid.rows(), 6);
  EXPECT_EQ(grid.columns(), 8);
  ASSERT_EQ(grid.cells().size(), 24u);
  const PlateGrid::Cell& ntc = cell("A1");
  EXPECT_EQ(std::pair(ntc.row, ntc.column), std::pair(0, 0));
  EXPECT_EQ(ntc.mark, "ntc");
  EXPECT_EQ(ntc.fill, panel::qt::callColour(quant::Call::Negative));
  const PlateGrid::Cell& standard = cell("B2");
  EXPECT_EQ(std::pair(standard.row, standard.column), std::pair(1, 1));
  EXPECT_EQ(standard.mark, "std");
  EXPECT_EQ(standard.fill, panel::qt::callColour(quant::Call::Positive));
  EXPECT_EQ(cell("A4").mark, "unkn");
  EXPECT_TRUE(cell("A4").tip.contains("TTP 28.06 cycle, positive")) << cell("A4").tip.toStdString();
  EXPECT_TRUE(cell("A4").tip.contains("Estimate 24")) << cell("A4").tip.toStdString();

  // As `plate --rdml ... --target "RNase P"` gives them (see the README's tour).
  ASSERT_TRUE(result("A4").ttp.has_value());
  EXPECT_NEAR(*result("A4").ttp, 28.06, 0.005);
  EXPECT_EQ(tab->wells().shownRows(), 24);
  const QString figures = tab->curve().figuresText();
  EXPECT_TRUE(figures.contains("Efficiency")) << figures.toStdString();
  EXPECT_TRUE(figures.contains("R\u00b2 0.99")) << figures.toStdString();
  EXPECT_TRUE(figures.contains("LOD")) << figures.toStdString();
  // The panel shows the settings the wells were analysed with.
  EXPECT_EQ(text(MP::Columns), "60000,2|0:1,2");
}

// A click makes the well the window's run, analysed as the plate analysed it before the plate's
// one threshold: the run's own search.
TEST_F(PlateWindow, ClickingAWellLoadsItAsTheRun) {
  openRnaseP();
  click("A4");
  EXPECT_EQ(session::QUELTdata.valid, 1);
  EXPECT_EQ(text(MP::Filename), "qpcr_rnasep_standards.rdml A4 RNase P");
  EXPECT_NEAR(value(MP::TTPChanA), *ownSearch("A4").ttp, 1e-9);
  EXPECT_EQ(tab->grid().selectedWells(), std::vector{indexOf("A4")});
  EXPECT_EQ(tab->overlay().curveCount(), 1);
  EXPECT_EQ(tab->overlay().ttpMarkCount(), 1);
  // A row of the table does the same.
  tab->wells().view().setFocus();
  const QModelIndex firstRow = tab->wells().view().model()->index(4, 0);
  QTest::mouseClick(tab->wells().view().viewport(), Qt::LeftButton, {},
                    tab->wells().view().visualRect(firstRow).center());
  EXPECT_EQ(text(MP::Filename), "qpcr_rnasep_standards.rdml A5 RNase P");
  EXPECT_EQ(tab->grid().selectedWells(), std::vector{indexOf("A5")});

  // Another column format chosen since: the well is still read on the plate's axis.
  commitText(MP::Columns, "950,4|0:1,2,4,1,3,4");
  click("A4");
  EXPECT_EQ(text(MP::Columns), "60000,2|0:1,2");
  EXPECT_NEAR(value(MP::TTPChanA), *ownSearch("A4").ttp, 1e-9);
}

// Ctrl-click adds and removes wells, a header takes its whole row or column, a drag a rectangle;
// the overlay draws each selected curve, with a TTP mark for each detected one.
TEST_F(PlateWindow, SelectedWellsAreOverlaidWithTheirTtps) {
  openRnaseP();
  click("A4");
  click("B2", Qt::ControlModifier);
  click("A1", Qt::ControlModifier);
  EXPECT_EQ(tab->grid().selectedWells().size(), 3u);
  EXPECT_EQ(tab->overlay().curveCount(), 3);
  EXPECT_EQ(tab->overlay().ttpMarkCount(), 2); // the NTC has no TTP
  EXPECT_EQ(tab->views().currentWidget(), &tab->overlay());
  click("A1", Qt::ControlModifier);
  EXPECT_EQ(tab->overlay().curveCount(), 2);

  QTest::mouseClick(&tab->grid(), Qt::LeftButton, {}, tab->grid().rowHeaderRect(0).center());
  EXPECT_EQ(tab->overlay().curveCount(), 8);   // A1 ... A8
  EXPECT_EQ(tab->overlay().ttpMarkCount(), 5); // three NTCs
  QTest::mouseClick(&tab->grid(), Qt::LeftButton, Qt::ControlModifier,
                    tab->grid().columnHeaderRect(1).center());
  EXPECT_EQ(tab->grid().selectedWells().size(), 10u); // and B2, C2 with A2 already in

  tab->selectSample(indexOf("B2")); // the three wells of 10000 copies
  EXPECT_EQ(tab->grid().selectedWells(),
            (std::vector{indexOf("B2"), indexOf("B3"), indexOf("B4")}));
  EXPECT_EQ(tab->overlay().curveCount(), 3);

  QTest::mousePress(&tab->grid(), Qt::LeftButton, {}, centre("B2"));
  QTest::mouseMove(&tab->grid(), centre("C4"));
  QTest::mouseRelease(&tab->grid(), Qt::LeftButton, {}, centre("C4"));
  EXPECT_EQ(tab->grid().selectedWells().size(), 6u);
}

// Excluding a standard takes it out of the curve and its group; including it brings back every
// figure as it was.
TEST_F(PlateWindow, ExcludingAWellMakesEveryFigureAgain) {
  openRnaseP();
  const std::string before = plate::plateJson(tab->plate()->summary);
  const QString figures = tab->curve().figuresText();
  EXPECT_TRUE(figures.contains("24 wells") || figures.contains("wells on"))
      << figures.toStdString();
  tab->setExcluded(indexOf("B2"), true);
  EXPECT_TRUE(cell("B2").excluded);
  EXPECT_TRUE(result("B2").excluded);
  EXPECT_NE(tab->curve().figuresText(), figures);
  tab->wells().filter().setText("B2");
  ASSERT_EQ(tab->wells().shownRows(), 1);
  bool markedExcluded = false;
  for (int c = 0; c < tab->wells().view().model()->columnCount(); ++c)
    if (tab->wells().view().model()->headerData(c, Qt::Horizontal).toString() == "excluded")
      markedExcluded = tab->wells().shownText(0, c) == "yes";
  EXPECT_TRUE(markedExcluded);
  // Analysed again with the same settings, the exclusion stays and nothing else changes.
  const std::string excluded = plate::plateJson(tab->plate()->summary);
  QTest::mouseClick(tab->findChild<QPushButton*>("PlateAnalyseAgain"), Qt::LeftButton);
  EXPECT_TRUE(tab->busy());
  waitForWells();
  EXPECT_EQ(plate::plateJson(tab->plate()->summary), excluded);
  tab->setExcluded(indexOf("B2"), false);
  EXPECT_EQ(plate::plateJson(tab->plate()->summary), before);
  EXPECT_EQ(tab->curve().figuresText(), figures);
}

// Right-click a well on the map and choose from its menu, as a user does.
void chooseFromContextMenu(PlateGrid& grid, QPoint at, int item) {
  QTimer::singleShot(0, [item] {
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i <= item; ++i)
      QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid.mapToGlobal(at));
  QApplication::sendEvent(&grid, &event);
}

TEST_F(PlateWindow, TheMapsContextMenuExcludesAndSelectsASample) {
  openRnaseP();
  chooseFromContextMenu(tab->grid(), centre("C3"), 0);
  EXPECT_TRUE(result("C3").excluded);
  EXPECT_TRUE(cell("C3").excluded);
  chooseFromContextMenu(tab->grid(), centre("A5"), 1);
  EXPECT_EQ(tab->grid().selectedWells(),
            (std::vector{indexOf("A4"), indexOf("A5"), indexOf("A6")}));
  chooseFromContextMenu(tab->grid(), centre("C3"), 0);
  EXPECT_FALSE(result("C3").excluded);
}

// The table sorts numbers as numbers, filters, copies the selection and saves the wells.csv of
// the plate export, whole; a file that cannot be written says so.
TEST_F(PlateWindow, TheResultsTableSortsFiltersCopiesAndSaves) {
  openRnaseP();
  auto& table = tab->wells();
  int ttp = -1;
  for (int c = 0; c < table.view().model()->columnCount(); ++c)
    if (table.view().model()->headerData(c, Qt::Horizontal).toString() == "ttp") ttp = c;
  ASSERT_GE(ttp, 0);
  table.view().sortByColumn(ttp, Qt::AscendingOrder);
  EXPECT_EQ(table.shownText(0, 0), "B3"); // 25.97 cycles, the earliest
  EXPECT_NE(table.shownText(20, ttp), "");
  EXPECT_EQ(table.shownText(21, ttp), ""); // the three NTCs last
  table.filter().setText("ntc");
  EXPECT_EQ(table.shownRows(), 3);
  table.filter().clear();

  table.view().selectionModel()->select(table.view().model()->index(0, 0),
                                        QItemSelectionModel::Select);
  table.view().selectionModel()->select(table.view().model()->index(0, ttp),
                                        QItemSelectionModel::Select);
  table.view().setFocus();
  QTest::keyClick(&table.view(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "B3\t" + table.shownText(0, ttp));

  TempDir dir;
  dialogs().answer((dir / "wells").string());
  EXPECT_TRUE(table.saveCsv());
  EXPECT_EQ(readFile(dir / "wells.csv"), plate::wellsCsv(tab->plate()->summary));
  clearMessages();
  EXPECT_FALSE(table.saveCsvTo((dir / "missing" / "wells.csv").string()));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "Could not write " + (dir / "missing" / "wells.csv").string());
}

// The groups and the QC list are tables of their own.
TEST_F(PlateWindow, GroupsAndQcAreListed) {
  openRnaseP();
  // NTC, two unknowns, five standard levels.
  EXPECT_EQ(tab->groups().shownRows(), static_cast<int>(tab->plate()->summary.groups.size()));
  EXPECT_EQ(tab->groups().shownRows(), 8);
  EXPECT_EQ(tab->qc().shownRows(), static_cast<int>(tab->plate()->summary.qc.size()));
}

// File > Open Plate... (Ctrl+Shift+P) asks for the plate table, then its layout; a layout that
// does not fit says why and leaves the plate open as it was.
TEST_F(PlateWindow, OpenPlateReadsAPlateTableWithItsLayout) {
  TempDir dir;
  std::string table = "Time (s)", layout = "well,sample,type,quantity,target\n";
  const char* wells[] = {"A1", "A2", "B1"};
  for (const char* w : wells) {
    table += std::string(",") + w;
    layout += std::string(w) + ",S," + (w[0] == 'A' ? "std,1000" : "ntc,") + ",\n";
  }
  table += '\n';
  for (int s = 0; s <= 3600; s += 30) {
    table += std::to_string(s);
    for (int w = 0; w < 3; ++w)
      table += "," + std::to_string(w < 2 ? 1.0 + 5.0 / (1.0 + std::exp(-(s - 1200.0) / 60.0))
                                          : 1.0 + 0.0001 * s);
    table += '\n';
  }
  writeFile(dir / "lamp.csv", table);
  writeFile(dir / "layout.csv", layout);
  writeFile(dir / "bad.csv", "well,sample\nA1,S\n");

  QAction* open = window->findChild<QAction*>("OpenPlate");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->shortcut(), QKeySequence("Ctrl+Shift+P"));
  EXPECT_TRUE(window->menus().menu(panel::MenuBar::File)->actions().contains(open));
  dialogs().answer((dir / "lamp.csv").string());
  dialogs().answer((dir / "layout.csv").string());
  open->trigger();
  EXPECT_TRUE(tab->busy());
  waitForWells();
  EXPECT_EQ(tab->grid().cells().size(), 3u);
  EXPECT_EQ(tab->target(), "lamp");
  EXPECT_EQ(result("A1").call, quant::Call::Positive);
  EXPECT_EQ(result("B1").call, quant::Call::Negative);

  clearMessages();
  EXPECT_FALSE(tab->openTable((dir / "lamp.csv").string(), (dir / "bad.csv").string()));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].text, "The plate could not be opened");
  EXPECT_EQ(tab->target(), "lamp");
  EXPECT_EQ(tab->grid().cells().size(), 3u);
}

// Save Plate Report... writes the plate report of what the tab shows.
TEST_F(PlateWindow, SavePlateReportWritesThePdf) {
  openRnaseP();
  TempDir dir;
  dialogs().answer((dir / "plate").string());
  tab->saveReport();
  EXPECT_EQ(readFile(dir / "plate.pdf").substr(0, 5), "%PDF-");
}

// With the Plate tab the window still fits a laptop's screen.
TEST_F(PlateWindow, TheWindowStillFitsALaptopScreen) {
  openRnaseP();
  const QSize smallest = window->minimumSizeHint().expandedTo(window->minimumSize());
  EXPECT_LE(smallest.width(), 1366);
  EXPECT_LE(smallest.height(), 740);
}

} // namespace
} // namespace quelt::test
