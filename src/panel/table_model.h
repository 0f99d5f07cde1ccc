#pragma once

#include <string>
#include <vector>

namespace quelt::panel {

// A range of table cells, 1-based and inclusive, as (column, row) corners.
struct CellRange {
  int firstColumn = 1;
  int firstRow = 1;
  int lastColumn = 1;
  int lastRow = 1;
  static CellRange row(int row, int columns) { return {1, row, columns, row}; }
  static CellRange cell(int column, int row) { return {column, row, column, row}; }
};

struct TableCell {
  double value = 0;
  double minimum;
  double maximum;
  int textBgColor;
  bool dimmed = false;
};

// A table of double cells with fixed labels. Cells are addressed (column, row) from 1.
// A value written to a cell, by the program or the user, is limited to the cell's range.
class TableModel {
public:
  TableModel(std::vector<std::string> rowLabels, std::vector<std::string> columnLabels);

  int rows() const { return static_cast<int>(rowLabels_.size()); }
  int columns() const { return static_cast<int>(columnLabels_.size()); }
  const std::vector<std::string>& rowLabels() const { return rowLabels_; }
  const std::vector<std::string>& columnLabels() const { return columnLabels_; }

  bool contains(int column, int row) const;
  // Throws std::out_of_range for a cell outside the table: that is a programming error.
  const TableCell& cell(int column, int row) const;
  void setValue(int column, int row, double value);
  void setMinimum(CellRange range, double minimum);
  void setMaximum(CellRange range, double maximum);
  void setTextBgColor(CellRange range, int color);
  void setDimmed(CellRange range, bool dimmed);

private:
  TableCell& at(int column, int row);
  template <typename Fn>
  void forRange(CellRange range, Fn fn);

  std::vector<std::string> rowLabels_;
  std::vector<std::string> columnLabels_;
  std::vector<TableCell> cells_;
};

} // namespace quelt::panel
