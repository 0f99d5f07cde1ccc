#pragma once

// A table of the Plate tab: one row per well, replicate group or quality finding, its columns
// named as the plate's exports name them. Sorting by a click on a header (numbers as numbers),
// a filter box that keeps the rows containing its text, Ctrl+C copying the selected cells as
// tab-separated text, and Save as CSV writing the table's own CSV file whole.

#include "plate/plate_fields.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace quelt::panel::qt {

class PlateResultsTable : public QWidget {
  Q_OBJECT
public:
  // `csvName` is the file name the save dialog offers; `csv` makes the file's text.
  PlateResultsTable(const QString& name, const QString& csvName, QWidget* parent = nullptr);

  // The rows, each the same fields in the same order; `rowKeys` give each row's plate well index
  // (empty when rows are not wells).
  void setRows(const std::vector<plate::Fields>& rows, std::vector<std::size_t> rowWells = {});
  void setCsv(std::function<std::string()> csv) { csv_ = std::move(csv); }

  QTableView& view() const { return *view_; }
  QLineEdit& filter() const { return *filter_; }
  // The text of a cell as shown, in the order shown (sorted and filtered).
  QString shownText(int row, int column) const;
  int shownRows() const;
  // The selected cells, as Ctrl+C copies them.
  QString selectionText() const;
  void copySelection() const;
  // Asks where to save and writes the CSV there; false when nothing was written.
  bool saveCsv();
  bool saveCsvTo(const std::string& path);

signals:
  void wellChosen(std::size_t index);
  void exclusionRequested(std::size_t index, bool exclude);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showContextMenu(const QPoint& at);
  std::optional<std::size_t> wellOfShownRow(int row) const;

  QStandardItemModel* model_;
  QSortFilterProxyModel* proxy_;
  QTableView* view_;
  QLineEdit* filter_;
  QPushButton* save_;
  QString csvName_;
  std::function<std::string()> csv_;
  std::vector<std::size_t> rowWells_;
  int excludedColumn_ = -1;
};

} // namespace quelt::panel::qt
