/*
 * Shows rows of plate fields in a table that can be sorted, filtered, copied and saved. setRows
 * turns each field into an item of the source model, the proxy sorts and filters those items, and
 * the view shows the proxy. A row number taken from the view is therefore a proxy row, so the well
 * behind it is read from a role on its first cell and not from its position. A chosen or excluded
 * well leaves the class as a signal with that index. The CSV text comes from the function given to
 * setCsv, not from the model.
 */
#include "panel/qt/plate_results_table.h"

#include "files/atomic_file.h"
#include "panel/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <filesystem>
#include <map>

namespace quelt::panel::qt {

namespace {

// The row's well index, kept in the first cell of each row.
constexpr int kWellRole = Qt::UserRole + 1;

// Five significant digits for display: 1234.567 reads 1234.6, and 123456 reads 1.2346e+05.
QString shownNumber(double value) {
  return QString::number(value, 'g', 5);
}

QString joined(const plate::Names& names) {
  QStringList list;
  for (const std::string& n : names)
    list << QString::fromStdString(n);
  return list.join(QStringLiteral(", "));
}

// A cell shows the field; numbers sort as numbers through the edit role.
QStandardItem* itemOf(const plate::FieldValue& value) {
  auto* item = new QStandardItem;
  item->setEditable(false);
  if (const auto* text = std::get_if<std::optional<std::string>>(&value)) {
    item->setText(text->has_value() ? QString::fromStdString(**text) : QString());
  } else if (const auto* number = std::get_if<std::optional<double>>(&value)) {
    // A missing, infinite or NaN number gets neither text nor a sort value, so it looks and sorts
    // like an empty cell.
    if (number->has_value() && std::isfinite(**number)) {
      item->setText(shownNumber(**number));
      // The unrounded value is kept under a role of its own, so 20.00001 and 20.00002 both read 20
      // but still sort apart.
      item->setData(**number, Qt::EditRole + 100);
    }
  } else if (const auto* truth = std::get_if<bool>(&value)) {
    // False is an empty cell. showContextMenu relies on this when it reads the excluded column
    // back from its text.
    item->setText(*truth ? QStringLiteral("yes") : QString());
  } else if (const auto* names = std::get_if<plate::Names>(&value)) {
    item->setText(joined(*names));
  }
  return item;
}

// Sorts numbers by their value and text as text; empty cells last.
class FieldSort : public QSortFilterProxyModel {
public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
  // Two numbers compare by value, so 9.5 comes before 10.2, which as text would be the other way
  // round. When just one side has a number, that side counts as the smaller; otherwise the shown
  // texts are compared by the rules of the locale.
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override {
    const QVariant a = left.data(Qt::EditRole + 100);
    const QVariant b = right.data(Qt::EditRole + 100);
    if (a.isValid() && b.isValid()) return a.toDouble() < b.toDouble();
    if (a.isValid() != b.isValid()) return a.isValid();
    return QString::localeAwareCompare(left.data().toString(), right.data().toString()) < 0;
  }
};

} // namespace

PlateResultsTable::PlateResultsTable(const QString& name, const QString& csvName, QWidget* parent)
    : QWidget(parent), model_(new QStandardItemModel(this)), proxy_(new FieldSort(this)),
      view_(new QTableView), filter_(new QLineEdit), save_(new QPushButton(tr("Save as CSV…"))),
      csvName_(csvName) {
  setObjectName(name);
  proxy_->setSourceModel(model_);
  // Column -1 makes the filter look in every column of a row.
  proxy_->setFilterKeyColumn(-1);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  view_->setModel(proxy_);
  view_->setSortingEnabled(true);
  // Turning sorting on sorts at once by the header's current column; column -1 puts the rows back
  // in the order setRows gave them until a header is clicked.
  view_->sortByColumn(-1, Qt::AscendingOrder);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  view_->verticalHeader()->setVisible(false);
  view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 4);
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  view_->setToolTip(tr("Click a header to sort; select cells and press Ctrl+C to copy them; "
                       "right-click a well to exclude or include it"));
  filter_->setObjectName(name + QStringLiteral("Filter"));
  filter_->setPlaceholderText(tr("Filter: rows containing…"));
  filter_->setClearButtonEnabled(true);
  filter_->setToolTip(tr("Show only the rows that contain this text in any column"));
  save_->setObjectName(name + QStringLiteral("Save"));
  save_->setToolTip(tr("Save the whole table as a CSV file, as the plate export writes it"));

  view_->installEventFilter(this);
  connect(filter_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
  connect(save_, &QPushButton::clicked, this, [this] { saveCsv(); });
  connect(view_, &QWidget::customContextMenuRequested, this, &PlateResultsTable::showContextMenu);
  connect(view_, &QTableView::clicked, this, [this](const QModelIndex& index) {
    if (const auto well = wellOfShownRow(index.row())) emit wellChosen(*well);
  });

  auto* bar = new QHBoxLayout;
  bar->addWidget(filter_, 1);
  bar->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(view_, 1);
}

// Replaces the whole content. The headers and the excluded column are taken from the first row
// alone, so the other rows must hold the same fields in the same order. Without rows there are no
// headers either, and excludedColumn_ stays -1.
void PlateResultsTable::setRows(const std::vector<plate::Fields>& rows,
                                std::vector<std::size_t> rowWells) {
  // This drops the headers as well as the rows, so a table with other fields can follow.
  model_->clear();
  rowWells_ = std::move(rowWells);
  excludedColumn_ = -1;
  if (!rows.empty()) {
    QStringList headers;
    for (std::size_t c = 0; c < rows.front().size(); ++c) {
      headers << QString::fromStdString(rows.front()[c].key);
      if (rows.front()[c].key == "excluded") excludedColumn_ = static_cast<int>(c);
    }
    model_->setHorizontalHeaderLabels(headers);
  }
  for (std::size_t r = 0; r < rows.size(); ++r) {
    QList<QStandardItem*> items;
    for (const plate::Field& field : rows[r])
      items << itemOf(field.value);
    // The index travels with the cell through sorting and filtering. Rows beyond the end of
    // rowWells_ get none, and clicks on them emit nothing.
    if (r < rowWells_.size())
      items.front()->setData(static_cast<qulonglong>(rowWells_[r]), kWellRole);
    model_->appendRow(items);
  }
  view_->resizeColumnsToContents();
}

QString PlateResultsTable::shownText(int row, int column) const {
  return proxy_->index(row, column).data().toString();
}

int PlateResultsTable::shownRows() const {
  return proxy_->rowCount();
}

// Takes a row as shown, after sorting and filtering. If plate well 7 is sorted to the top, row 0
// gives 7; a row without a stored index gives nullopt.
std::optional<std::size_t> PlateResultsTable::wellOfShownRow(int row) const {
  const QVariant well = proxy_->index(row, 0).data(kWellRole);
  if (!well.isValid()) return std::nullopt;
  return static_cast<std::size_t>(well.toULongLong());
}

// The selected cells row by row, tab-separated, in the order shown.
QString PlateResultsTable::selectionText() const {
  // The selection lists its cells in no fixed order; the nested maps put them in order by row,
  // then by column. Only selected cells enter, so columns 0 and 2 of a row give two texts with one
  // tab between them.
  std::map<int, std::map<int, QString>> cells;
  for (const QModelIndex& index : view_->selectionModel()->selectedIndexes())
    cells[index.row()][index.column()] = index.data().toString();
  QStringList lines;
  for (const auto& [row, columns] : cells) {
    QStringList line;
    for (const auto& [column, text] : columns)
      line << text;
    lines << line.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

void PlateResultsTable::copySelection() const {
  QApplication::clipboard()->setText(selectionText());
}

bool PlateResultsTable::saveCsv() {
  const auto chosen = panel::dialogs().saveFile("Save " + csvName_.toStdString(), "*.csv");
  if (!chosen || chosen->empty()) return false;
  std::filesystem::path path(*chosen);
  // A name typed without an extension gets one: results becomes results.csv, while results.txt is
  // kept.
  if (path.extension().empty()) path += ".csv";
  return saveCsvTo(path.string());
}

bool PlateResultsTable::saveCsvTo(const std::string& path) {
  if (!csv_) return false;
  // The text is made anew by csv_ at this moment, so the sorting and the filter of the view have
  // no effect on the file.
  const files::WriteResult result = files::writeWholeFile(path, csv_());
  if (!result.ok()) {
    panel::messagePopup("Error", "Could not write " + path, result.error);
    return false;
  }
  panel::dialogs().status("Saved " + path);
  return true;
}

// Ctrl+C in the table copies its cells: the key is taken before the window's Edit > Copy
// shortcut sees it.
bool PlateResultsTable::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ &&
      (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Copy)) {
      // Accepting the ShortcutOverride tells Qt that the table wants this key, so it comes back as
      // a KeyPress instead of firing the shortcut. The copy is made on that KeyPress, which is
      // then swallowed; otherwise the view's own copy of the current cell would follow.
      event->accept();
      if (event->type() == QEvent::KeyPress) copySelection();
      return event->type() == QEvent::KeyPress;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PlateResultsTable::showContextMenu(const QPoint& at) {
  const QModelIndex index = view_->indexAt(at);
  const auto well = index.isValid() ? wellOfShownRow(index.row()) : std::nullopt;
  QMenu menu(this);
  QAction* copy = menu.addAction(tr("Copy"));
  QAction* exclude = nullptr;
  bool excluded = false;
  // Excluding is offered just for a row that has a well, in a table that has an excluded column.
  if (well && excludedColumn_ >= 0) {
    excluded = !proxy_->index(index.row(), excludedColumn_).data().toString().isEmpty();
    exclude = menu.addAction(excluded ? tr("Include well") : tr("Exclude well"));
  }
  QAction* chosen = menu.exec(view_->viewport()->mapToGlobal(at));
  if (chosen == copy) copySelection();
  // A dismissed menu gives a null action, and exclude is null when it was not offered. Without the
  // first test the two would match and an empty well would be dereferenced.
  if (chosen && chosen == exclude) emit exclusionRequested(*well, !excluded);
}

} // namespace quelt::panel::qt
