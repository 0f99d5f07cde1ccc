/*
 * Holds the plate open in the window and keeps the map, tables, standard curve and overlay in step
 * with it. Opening a plate or analysing it again goes through startAnalysis, which hands a pending
 * plate to a worker thread; finishAnalysis then takes the results on the window's thread and makes
 * the pending plate the current one. Until then plate_ stays as it was, and busy() turns away new
 * openings, well loads and exclusions. The views are filled from plate_ by refresh, which runs
 * after an analysis, an exclusion or a change of target.
 */
#include "panel/qt/plate_tab.h"

#include "panel/dialogs.h"
#include "panel/qt/main_window.h"
#include "panel/qt/plate_grid.h"
#include "panel/qt/plate_map.h"
#include "panel/qt/plate_overlay.h"
#include "panel/qt/plate_results_table.h"
#include "panel/qt/plate_targets_dialog.h"
#include "panel/qt/standard_curve_view.h"
#include "plate/plate_fields.h"
#include "plate/plate_output.h"
#include "text/csv_text.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>
#include <exception>

namespace quelt::panel::qt {

namespace {

QPushButton* button(const QString& text, const char* name, const QString& tip) {
  auto* b = new QPushButton(text);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  return b;
}

// The QC list as a CSV table, its columns those of the table.
std::string qcCsv(const plate::PlateSummary& summary) {
  std::string csv = text::csvLine({"code", "target", "wells", "text"});
  for (const plate::QcFinding& f : summary.qc) {
    std::string wells;
    for (const std::string& w : f.wells)
      wells += (wells.empty() ? "" : ", ") + w;
    csv += text::csvLine({text::csvText(f.code), text::csvText(f.target), text::csvText(wells),
                          text::csvText(f.text)});
  }
  return csv;
}

// The case of the extension does not matter: run.RDML counts as RDML. openPlate treats a file with
// another extension as a plate table and asks for its layout.
bool isRdmlName(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".rdml" || extension == ".rdm" || extension == ".xml";
}

} // namespace

PlateTab::PlateTab(MainWindow& window, PlateReportWriter writeReport, QWidget* parent)
    : QWidget(parent), window_(window), writeReport_(std::move(writeReport)), title_(new QLabel),
      targets_(new QComboBox), grid_(new PlateGrid), views_(new QTabWidget),
      wells_(new PlateResultsTable(QStringLiteral("PlateWells"), QStringLiteral("wells.csv"))),
      groups_(new PlateResultsTable(QStringLiteral("PlateGroups"), QStringLiteral("groups.csv"))),
      qc_(new PlateResultsTable(QStringLiteral("PlateQc"), QStringLiteral("qc.csv"))),
      curve_(new StandardCurveView), overlay_(new PlateOverlay) {
  setObjectName(QStringLiteral("PlateTab"));
  title_->setObjectName(QStringLiteral("PlateTitle"));
  // No plate is open yet, so this sets the title and returns before it touches the views.
  refresh();
  title_->setToolTip(tr("The plate shown here, and the axis its TTPs are counted on"));
  targets_->setObjectName(QStringLiteral("PlateTarget"));
  targets_->setToolTip(tr("The target whose wells the map and the standard curve show"));
  auto* open = open_ =
      button(tr("Open Plate…"), "PlateOpen",
             tr("Open an RDML run or a plate table with its layout (Ctrl+Shift+P)"));
  again_ = button(tr("Analyse Again"), "PlateAnalyseAgain",
                  tr("Analyse every well again with the settings on the panel now"));
  report_ = button(tr("Save Plate Report…"), "PlateSaveReport",
                   tr("Save the plate report (plate map, standard curve, groups, QC, every "
                      "well) as a PDF file"));
  again_->setEnabled(false);
  report_->setEnabled(false);
  // Without a report writer the button is hidden, and saveReport and saveReportTo do nothing.
  report_->setVisible(static_cast<bool>(writeReport_));

  auto* bar = new QHBoxLayout;
  bar->addWidget(title_, 1);
  bar->addWidget(targets_);
  bar->addWidget(open);
  bar->addWidget(again_);
  bar->addWidget(report_);

  views_->setObjectName(QStringLiteral("PlateViews"));
  views_->setDocumentMode(true);
  const std::pair<QWidget*, std::pair<QString, QString>> pages[] = {
      {wells_, {tr("Wells"), tr("Every well's result; click a row to load the well")}},
      {groups_, {tr("Groups"), tr("The replicate groups: spread, outliers and estimate")}},
      {qc_, {tr("QC"), tr("What the plate's quality checks found")}},
      {curve_, {tr("Standard curve"), tr("The standard curve of the chosen target")}},
      {overlay_, {tr("Overlay"), tr("The curves of the selected wells over each other")}}};
  for (const auto& [page, texts] : pages)
    views_->setTabToolTip(views_->addTab(page, texts.first), texts.second);
  // The functions look at plate_ when a file is saved, not now, because each finished analysis
  // replaces the object it points to.
  qc_->setCsv([this] { return plate_ ? qcCsv(plate_->summary) : std::string(); });
  groups_->setCsv([this] { return plate_ ? plate::groupsCsv(plate_->summary) : std::string(); });
  wells_->setCsv([this] { return plate_ ? plate::wellsCsv(plate_->summary) : std::string(); });

  auto* split = new QSplitter(Qt::Vertical);
  split->setObjectName(QStringLiteral("PlateSplitter"));
  split->addWidget(grid_);
  split->addWidget(views_);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(bar);
  layout->addWidget(split, 1);

  connect(open, &QPushButton::clicked, this, &PlateTab::openPlate);
  connect(again_, &QPushButton::clicked, this, &PlateTab::analyseAgain);
  connect(report_, &QPushButton::clicked, this, &PlateTab::saveReport);
  connect(targets_, &QComboBox::currentTextChanged, this, [this] { refresh(); });
  // A click loads the well into the window; activating it also brings the window's first graph tab
  // to the front.
  connect(grid_, &PlateGrid::wellClicked, this, [this](std::size_t i) { loadWell(i); });
  connect(grid_, &PlateGrid::wellActivated, this,
          [this] { window_.graphTabs().setCurrentIndex(0); });
  connect(grid_, &PlateGrid::selectionChanged, this, &PlateTab::showSelection);
  connect(grid_, &PlateGrid::exclusionRequested, this, &PlateTab::setExcluded);
  connect(grid_, &PlateGrid::sampleRequested, this, &PlateTab::selectSample);
  connect(wells_, &PlateResultsTable::wellChosen, this, [this](std::size_t i) { loadWell(i); });
  connect(wells_, &PlateResultsTable::exclusionRequested, this, &PlateTab::setExcluded);
}

// A worker still analysing reads the pending plate: it finishes before the tab goes.
PlateTab::~PlateTab() {
  // The worker also writes analysed_ and failure_, which are members of this tab, so they must not
  // be destroyed while it runs.
  if (worker_) {
    worker_->wait();
    delete worker_;
  }
}

// Cancelling any of the dialogs leaves the current plate untouched.
void PlateTab::openPlate() {
  if (busy()) return;
  const auto path = panel::dialogs().openFile("Open Plate", "*.rdml;*.rdm;*.xml;*.csv;*.tsv;*.txt");
  if (!path || path->empty()) return;
  if (isRdmlName(*path)) {
    auto read = app::readRdmlDocument(*path);
    if (auto* problem = std::get_if<plate::Problem>(&read)) {
      panel::messagePopup("Error", "The RDML file could not be read", problem->text);
      return;
    }
    const auto& document = std::get<importing::rdml::Document>(read);
    const auto targets = chooseTargets(app::targetsOf(document), this);
    // The list is empty when the dialog was cancelled, when nothing was ticked, or when the
    // document has no targets.
    if (targets.empty()) return;
    // Uses the document already read for the choice of targets; going through openRdml would read
    // the file a second time.
    open(app::rdmlPlate(*path, document, targets));
    return;
  }
  const auto layout = panel::dialogs().openFile("Choose the plate's layout", "*.csv;*.tsv;*.txt");
  if (!layout || layout->empty()) return;
  openTable(*path, *layout);
}

bool PlateTab::openRdml(const std::string& path, const std::vector<std::string>& targets) {
  if (busy()) return false;
  auto read = app::readRdmlDocument(path);
  if (auto* problem = std::get_if<plate::Problem>(&read)) {
    panel::messagePopup("Error", "The RDML file could not be read", problem->text);
    return false;
  }
  return open(app::rdmlPlate(path, std::get<importing::rdml::Document>(read), targets));
}

bool PlateTab::openTable(const std::string& table, const std::string& layout) {
  // Every way into startAnalysis checks busy() first, since a second start would overwrite worker_
  // and pending_ while the first thread still uses them.
  if (busy()) return false;
  return open(app::tablePlate(table, layout));
}

// True means that the analysis has started, not that it succeeded: a failure in the worker is
// reported later by finishAnalysis.
bool PlateTab::open(std::variant<app::WindowPlate, plate::Problem> read) {
  if (auto* problem = std::get_if<plate::Problem>(&read)) {
    panel::messagePopup("Error", "The plate could not be opened", problem->text);
    window_.sync();
    return false;
  }
  startAnalysis(std::make_unique<app::WindowPlate>(std::get<app::WindowPlate>(std::move(read))),
                true);
  return true;
}

void PlateTab::analyseAgain() {
  if (!plate_ || busy()) return;
  // Works on a copy without its analysed wells, so the plate on show stays whole if the analysis
  // fails. Passing false keeps the chosen target and the selection, which still fit the same
  // wells.
  auto again = std::make_unique<app::WindowPlate>(*plate_);
  again->wells.clear();
  startAnalysis(std::move(again), false);
}

// The settings go on the panel here; the wells are analysed on a worker so that the window
// stays responsive for plates of many wells and long curves.
void PlateTab::startAnalysis(std::unique_ptr<app::WindowPlate> pending, bool isNew) {
  app::settleSettings(*pending, isNew);
  window_.sync();
  pending_ = std::move(pending);
  pendingIsNew_ = isNew;
  title_->setText(tr("Analysing the %1 wells of %2…")
                      .arg(pending_->plate.wells.size())
                      .arg(QString::fromStdString(
                          std::filesystem::path(pending_->source).filename().string())));
  for (QPushButton* b : {open_, again_, report_})
    b->setEnabled(false);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  // The worker gets a plain pointer to the pending plate. It stays valid because pending_ is
  // neither reset nor moved from before finishAnalysis has waited for the thread.
  const app::WindowPlate* plate = pending_.get();
  worker_ = QThread::create([this, plate] {
    try {
      analysed_ = app::analyseWells(*plate);
    } catch (const std::exception& error) {
      // An exception must not leave the thread's function, so its text is kept here and shown
      // later on the window's thread.
      failure_ = error.what();
    }
  });
  // The signal is emitted from the worker's thread; the queued connection runs finishAnalysis in
  // the event loop of the tab's thread, where widgets may be touched.
  connect(worker_, &QThread::finished, this, &PlateTab::finishAnalysis, Qt::QueuedConnection);
  worker_->start();
}

// Ends what startAnalysis began: it removes the worker, which makes busy() false, restores the
// cursor and enables the buttons again. The wait must come before the delete, because a QThread
// may not be destroyed while it runs.
void PlateTab::finishAnalysis() {
  worker_->wait();
  delete worker_;
  worker_ = nullptr;
  QGuiApplication::restoreOverrideCursor();
  open_->setEnabled(true);
  const bool isNew = pendingIsNew_;
  // A failure discards the pending plate alone, so the plate shown before, if there was one,
  // remains. A success moves the results into the pending plate, which then replaces the old one.
  if (!failure_.empty()) {
    panel::messagePopup("Error", "The plate could not be analysed", failure_);
    failure_.clear();
    pending_.reset();
  } else {
    app::takeWells(*pending_, std::move(analysed_));
    plate_ = std::move(pending_);
  }
  analysed_.clear();
  again_->setEnabled(plate_ != nullptr);
  report_->setEnabled(plate_ != nullptr);
  if (plate_ && isNew) {
    // The selected indices belong to the wells of the earlier plate.
    grid_->clearSelection();
    // Clearing the box and adding its first item both change the current text, and each change
    // would run refresh with a half-filled list. The signals are held back, and refresh runs once
    // below.
    const QSignalBlocker quiet(targets_);
    targets_->clear();
    for (const std::string& t : plate_->targets)
      targets_->addItem(QString::fromStdString(t));
  }
  // The views are filled before the signals go out, so their receivers find the new plate on show.
  // For a new plate opened comes before analysed.
  refresh();
  window_.sync();
  if (plate_ && isNew) emit opened();
  emit analysed();
}

std::string PlateTab::target() const {
  return targets_->currentText().toStdString();
}

// A name that is not in the list leaves the choice as it is; a different one that is there
// triggers refresh through the box's signal.
void PlateTab::chooseTarget(const std::string& target) {
  targets_->setCurrentText(QString::fromStdString(target));
}

void PlateTab::refresh() {
  if (!plate_) {
    title_->setText(tr("No plate open: File > Open Plate… (Ctrl+Shift+P)"));
    return;
  }
  const QString axis = QString::fromUtf8(plate::axisUnit(plate_->plate.axis).data());
  title_->setText(
      tr("%1: %2 wells, axis %3")
          .arg(QString::fromStdString(std::filesystem::path(plate_->source).filename().string()))
          .arg(plate_->plate.wells.size())
          .arg(axis));
  fillGrid();
  fillTables();
  curve_->show(plate_->summary, target());
  showSelection();
}

void PlateTab::fillGrid() {
  const PlateMap map = plateMap(plate_->summary, target());
  grid_->setCells(map.rows, map.columns, map.cells);
}

// Row i of the wells table joins s.wells[i] with s.figures[i], so the two lists must run in
// parallel. The groups and QC tables are given no well indices, so a click on their rows loads
// nothing.
void PlateTab::fillTables() {
  const plate::PlateSummary& s = plate_->summary;
  std::vector<plate::Fields> rows;
  std::vector<std::size_t> wells;
  for (std::size_t i = 0; i < s.wells.size(); ++i) {
    rows.push_back(plate::wellFields(s.wells[i], s.figures[i]));
    wells.push_back(i);
  }
  wells_->setRows(rows, std::move(wells));
  rows.clear();
  for (const plate::ReplicateGroup& g : s.groups)
    rows.push_back(plate::groupFields(g, s.wells));
  groups_->setRows(rows);
  rows.clear();
  for (const plate::QcFinding& f : s.qc)
    rows.push_back(plate::qcFields(f));
  qc_->setRows(rows);
  views_->setTabText(views_->indexOf(qc_),
                     s.qc.empty() ? tr("QC") : tr("QC (%1)").arg(s.qc.size()));
}

void PlateTab::showSelection() {
  if (!plate_) return;
  const std::vector<std::size_t> selected = grid_->selectedWells();
  overlay_->show(plate_->plate, plate_->summary, selected);
  // A single selected well leaves the current page in front; two or more bring up the overlay.
  if (selected.size() > 1) views_->setCurrentWidget(overlay_);
}

bool PlateTab::loadWell(std::size_t index) {
  if (!plate_ || busy() || index >= plate_->plate.wells.size()) return false;
  // The value stays -1 if loading throws, so the method returns false; 0 is the one result that
  // counts as loaded.
  int loaded = -1;
  try {
    loaded = app::loadWell(*plate_, index);
  } catch (const std::exception& error) {
    QMessageBox::critical(this, QStringLiteral("Error"), QString::fromUtf8(error.what()));
  }
  window_.sync();
  const std::vector<std::size_t> selected = grid_->selectedWells();
  // A well that is already part of a larger selection leaves that selection alone; one outside it
  // becomes the only selected well. The overlay is drawn afterwards, so it ends up showing just
  // the loaded well in both cases.
  if (std::find(selected.begin(), selected.end(), index) == selected.end())
    grid_->selectOnly(index);
  overlay_->show(plate_->plate, plate_->summary, {index});
  return loaded == 0;
}

// The figures depend on which wells count, so every view is filled again and not just the one
// cell.
void PlateTab::setExcluded(std::size_t index, bool excluded) {
  if (!plate_ || busy() || index >= plate_->plate.wells.size()) return;
  app::setExcluded(*plate_, index, excluded);
  refresh();
}

void PlateTab::selectSample(std::size_t index) {
  if (!plate_ || index >= plate_->plate.wells.size()) return;
  const plate::Well& chosen = plate_->plate.wells[index];
  std::vector<std::size_t> same;
  // Both names must match: for a well of sample S1 and target T1, a well of S1 with target T2 is
  // left out. The chosen well matches itself, so the list is never empty.
  for (std::size_t i = 0; i < plate_->plate.wells.size(); ++i)
    if (plate_->plate.wells[i].sample == chosen.sample &&
        plate_->plate.wells[i].target == chosen.target)
      same.push_back(i);
  grid_->selectWells(same);
}

void PlateTab::saveReport() {
  if (!plate_ || !writeReport_) return;
  const auto chosen = panel::dialogs().saveFile("Save Plate Report", "*.pdf");
  if (!chosen || chosen->empty()) return;
  std::filesystem::path path(*chosen);
  if (path.extension().empty()) path += ".pdf";
  saveReportTo(path);
}

// Writes without asking for a path. The outcome goes to a message on failure and to the status
// line on success, and the window is synced in both cases.
bool PlateTab::saveReportTo(const std::filesystem::path& path) {
  if (!plate_ || !writeReport_) return false;
  const files::WriteResult result = writeReport_(app::plateReportContent(*plate_), path);
  if (!result.ok())
    panel::messagePopup("Error", "Could not write the plate report " + path.string(), result.error);
  else
    panel::dialogs().status("Plate report saved to " + path.string());
  window_.sync();
  return result.ok();
}

} // namespace quelt::panel::qt
