#pragma once

// The Plate tab: the plate open in the window as a map of its wells, and below it the table of
// every well, the replicate groups, the quality findings, the standard curve and the overlay of
// the selected wells. A click on a well loads it as the window's run; excluding or including a
// well (from the map's or the table's context menu) makes every figure again.

#include "app/window_plate.h"
#include "files/atomic_file.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QThread;

namespace quelt::panel::qt {

class MainWindow;
class PlateGrid;
class PlateOverlay;
class PlateResultsTable;
class StandardCurveView;

// Draws the plate report into a file, whole or not at all.
using PlateReportWriter =
    std::function<files::WriteResult(const app::PlateReportContent&, const std::filesystem::path&)>;

class PlateTab : public QWidget {
  Q_OBJECT
public:
  PlateTab(MainWindow& window, PlateReportWriter writeReport, QWidget* parent = nullptr);
  ~PlateTab() override;

  // File > Open Plate...: asks for an RDML file (then its targets) or a plate table (then its
  // layout), and opens it.
  void openPlate();
  // Opens the plate of these files, as the dialogs would: the plate is read and its wells are
  // analysed on other threads, the tab showing the plate when they are done (busy() until then).
  // False after a message saying why the plate cannot be read, or while another is analysed.
  bool openRdml(const std::string& path, const std::vector<std::string>& targets);
  bool openTable(const std::string& table, const std::string& layout);
  // Every well analysed again with the panel's settings as they are now, as an opening is.
  void analyseAgain();
  bool busy() const { return worker_ != nullptr; }
  // Loads the well as the window's run; the overlay shows it.
  bool loadWell(std::size_t index);
  void setExcluded(std::size_t index, bool excluded);
  // Selects every well of the well's sample and target: their curves overlaid.
  void selectSample(std::size_t index);
  // Save Plate Report...: asks where, then writes the report whole.
  void saveReport();
  bool saveReportTo(const std::filesystem::path& path);

  const app::WindowPlate* plate() const { return plate_.get(); }
  std::string target() const;
  void chooseTarget(const std::string& target);

  PlateGrid& grid() const { return *grid_; }
  PlateResultsTable& wells() const { return *wells_; }
  PlateResultsTable& groups() const { return *groups_; }
  PlateResultsTable& qc() const { return *qc_; }
  StandardCurveView& curve() const { return *curve_; }
  PlateOverlay& overlay() const { return *overlay_; }
  QTabWidget& views() const { return *views_; }

signals:
  // A plate was opened and analysed: the window shows this tab.
  void opened();
  // The wells of an opened plate, or analysed again, are done and shown.
  void analysed();

private:
  bool open(std::variant<app::WindowPlate, plate::Problem> read);
  void startAnalysis(std::unique_ptr<app::WindowPlate> pending, bool startValues);
  void finishAnalysis();
  void refresh();
  void fillGrid();
  void fillTables();
  void showSelection();

  MainWindow& window_;
  PlateReportWriter writeReport_;
  std::unique_ptr<app::WindowPlate> plate_;
  // The plate whose wells are being analysed on the worker, and what the worker gives back.
  std::unique_ptr<app::WindowPlate> pending_;
  bool pendingIsNew_ = false;
  std::vector<analysis::WellAnalysis> analysed_;
  std::string failure_;
  QThread* worker_ = nullptr;
  QPushButton* open_;
  QLabel* title_;
  QComboBox* targets_;
  QPushButton* again_;
  QPushButton* report_;
  PlateGrid* grid_;
  QTabWidget* views_;
  PlateResultsTable* wells_;
  PlateResultsTable* groups_;
  PlateResultsTable* qc_;
  StandardCurveView* curve_;
  PlateOverlay* overlay_;
};

} // namespace quelt::panel::qt
