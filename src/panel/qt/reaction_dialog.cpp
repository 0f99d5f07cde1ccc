/*
 * Shows a ReactionBrowser's reactions in a table and turns the user's choices into calls on it.
 * The dialog keeps no state of its own beyond its widgets: refresh reads the rows and the problem
 * text again after a change of targets, after analysing all and after a failed analysis. A table
 * row's number is the index handed back to the browser. The browser is held by reference and must
 * outlive the dialog. A successful single analysis or calibration closes the dialog as accepted.
 */
#include "panel/qt/reaction_dialog.h"

#include "panel/qt/qt_convert.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quelt::panel::qt {

namespace {

// The table's columns, in the order of ReactionBrowser::Row.
const char* const kColumns[] = {"Well", "Sample", "Type", "Quantity", "Targets", "Result"};

QPushButton* button(const QString& caption, const char* name, const QString& tip) {
  auto* b = new QPushButton(caption);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(tip);
  // With auto-default off, a focused button does not take Enter away from the default one, which
  // is analyse_.
  b->setAutoDefault(false);
  return b;
}

} // namespace

ReactionDialog::ReactionDialog(panel::ReactionBrowser& browser, QWidget* parent)
    : QDialog(parent), browser_(browser) {
  setObjectName(QStringLiteral("ReactionDialog"));
  setWindowTitle(tr("Reactions of %1").arg(toQString(browser.fileName())));
  setSizeGripEnabled(true);

  targetA_ = new QComboBox;
  targetA_->setObjectName(QStringLiteral("TargetA"));
  targetA_->setToolTip(tr("The target whose curve channel A takes"));
  targetB_ = new QComboBox;
  targetB_->setObjectName(QStringLiteral("TargetB"));
  targetB_->setToolTip(tr("The target whose curve channel B takes, or none (a column format "
                          "without channel B)"));
  auto* targets = new QFormLayout;
  targets->addRow(tr("Target &A:"), targetA_);
  targets->addRow(tr("Target &B:"), targetB_);

  problem_ = new QLabel;
  problem_->setObjectName(QStringLiteral("Problem"));
  problem_->setWordWrap(true);
  problem_->setToolTip(tr("Why the targets chosen give no reactions"));

  // The table starts without rows; refresh sets their number from the browser.
  table_ = new QTableWidget(0, static_cast<int>(std::size(kColumns)));
  table_->setObjectName(QStringLiteral("Reactions"));
  table_->setToolTip(tr("The reactions with data for the targets chosen; double-click one to "
                        "analyse it"));
  QStringList headers;
  for (const char* column : kColumns)
    headers << tr(column);
  table_->setHorizontalHeaderLabels(headers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);

  analyse_ = button(tr("A&nalyse selected reaction"), "AnalyseSelected",
                    tr("Loads and analyses the selected reaction in the main window (Enter)"));
  analyse_->setDefault(true);
  analyseAll_ = button(tr("Analyse a&ll"), "AnalyseAll",
                       tr("Analyses every reaction in turn and lists each result in its row"));
  calibrate_ = button(tr("Fill &calibration table"), "FillCalibration",
                      tr("One row per standard quantity, the mean TTP ratio of its reactions, "
                         "and the model fitted"));
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
  close->button(QDialogButtonBox::Close)->setToolTip(tr("Closes the list (Esc)"));
  // Close has the reject role, so the box reports it as rejected and the dialog ends as it does on
  // Esc.
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(analyse_);
  buttons->addWidget(analyseAll_);
  buttons->addWidget(calibrate_);
  buttons->addStretch();
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(targets);
  layout->addWidget(problem_);
  layout->addWidget(table_, 1);
  layout->addLayout(buttons);
  resize(760, 460);

  // The lists are filled and the browser's targets selected before the first refresh. The combo
  // boxes' activated signal comes from the user's choice alone, so setting an index in code does
  // not run targetsChanged.
  fillTargets();
  refresh();
  connect(targetA_, &QComboBox::activated, this, &ReactionDialog::targetsChanged);
  connect(targetB_, &QComboBox::activated, this, &ReactionDialog::targetsChanged);
  connect(analyse_, &QPushButton::clicked, this, &ReactionDialog::analyseSelected);
  // The signal's row and column are dropped, since analyseSelected takes no arguments: the
  // double-click has already made its row the current one.
  connect(table_, &QTableWidget::cellDoubleClicked, this, &ReactionDialog::analyseSelected);
  connect(analyseAll_, &QPushButton::clicked, this, &ReactionDialog::analyseAll);
  connect(calibrate_, &QPushButton::clicked, this, &ReactionDialog::fillCalibration);
}

void ReactionDialog::fillTargets() {
  // This entry stands at index 0 with an empty name as its data, which is what targetsChanged
  // passes on for no channel B.
  targetB_->addItem(tr("(none)"), QString());
  for (const std::string& target : browser_.targets()) {
    targetA_->addItem(toQString(target), toQString(target));
    targetB_->addItem(toQString(target), toQString(target));
  }
  // findData gives -1 for a target not in the list. Channel A is then left without a selection,
  // while B falls back to "(none)".
  targetA_->setCurrentIndex(targetA_->findData(toQString(browser_.targetA())));
  targetB_->setCurrentIndex(std::max(0, targetB_->findData(toQString(browser_.targetB()))));
}

void ReactionDialog::refresh() {
  // Read before the rows change, so that the selection survives the rebuild.
  const int selected = table_->currentRow();
  const std::vector<panel::ReactionBrowser::Row> rows = browser_.rows();
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    // The order and number of these cells must match kColumns, which sets the table's columns and
    // headers.
    const std::string* cells[] = {&row.well,     &row.sample,  &row.type,
                                  &row.quantity, &row.targets, &row.result};
    // setItem takes ownership and deletes the item it replaces, so repeated refreshes do not pile
    // up items.
    for (int c = 0; c < static_cast<int>(std::size(cells)); ++c)
      table_->setItem(r, c, new QTableWidgetItem(toQString(*cells[c])));
  }
  table_->resizeColumnsToContents();
  // If 8 rows shrink to 5, a selected row 7 becomes row 4; no selection (-1) becomes row 0. An
  // empty table is left out because the upper bound would be -1, below the lower one.
  if (!rows.empty()) table_->selectRow(std::clamp(selected, 0, static_cast<int>(rows.size()) - 1));
  problem_->setText(toQString(browser_.problem()));
  problem_->setVisible(!browser_.problem().empty());
  for (QPushButton* b : {analyse_, analyseAll_, calibrate_})
    b->setEnabled(!rows.empty());
}

void ReactionDialog::targetsChanged() {
  // A combo box without a selection has no data, which goes on as an empty name.
  browser_.chooseTargets(toStdString(targetA_->currentData().toString()),
                         toStdString(targetB_->currentData().toString()));
  refresh();
}

void ReactionDialog::analyseSelected() {
  const int row = table_->currentRow();
  // The current row is -1 when there is none, which the cast below would turn into a huge index.
  if (row < 0) return;
  // The table does not sort its rows, so the row number is also the browser's index; switching
  // sorting on would break that match.
  if (browser_.analyse(static_cast<std::size_t>(row)))
    accept();
  else
    refresh();
}

void ReactionDialog::analyseAll() {
  browser_.analyseAll();
  refresh();
}

void ReactionDialog::fillCalibration() {
  // When the browser reports failure, the dialog stays open with its table as it was.
  if (browser_.fillCalibration()) accept();
}

} // namespace quelt::panel::qt
