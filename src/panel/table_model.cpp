/*
 * Holds a table's cells in one row-major vector and keeps written values inside each cell's own
 * limits. Single-cell access passes one bounds check that throws, while the range setters share a
 * loop that clips the range to the table. Both limit setters pull the stored value along, so a new
 * limit takes effect at once.
 */
#include "panel/table_model.h"

#include "panel/colors.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace quelt::panel {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// A NaN fails both comparisons and comes back as NaN, so limits do not turn it into a number.
double limit(double value, double low, double high) {
  if (value < low) return low;
  return std::min(value, high);
}
} // namespace

TableModel::TableModel(std::vector<std::string> rowLabels, std::vector<std::string> columnLabels)
    : rowLabels_(std::move(rowLabels)), columnLabels_(std::move(columnLabels)),
      cells_(rowLabels_.size() * columnLabels_.size(), TableCell{0, -kInf, kInf, Color::White}) {}

bool TableModel::contains(int column, int row) const {
  return column >= 1 && column <= columns() && row >= 1 && row <= rows();
}

const TableCell& TableModel::cell(int column, int row) const {
  if (!contains(column, row)) throw std::out_of_range("table cell outside the table");
  // With 3 columns, cell (2, 3) sits at (3 - 1) * 3 + (2 - 1) = 7.
  return cells_[static_cast<std::size_t>((row - 1) * columns() + (column - 1))];
}

TableCell& TableModel::at(int column, int row) {
  return const_cast<TableCell&>(std::as_const(*this).cell(column, row));
}

template <typename Fn>
void TableModel::forRange(CellRange range, Fn fn) {
  // Clipping lets a caller pass a range that overhangs the table; one wholly outside it, or
  // reversed, calls fn for no cell.
  for (int row = std::max(range.firstRow, 1); row <= std::min(range.lastRow, rows()); ++row)
    for (int column = std::max(range.firstColumn, 1);
         column <= std::min(range.lastColumn, columns()); ++column)
      fn(at(column, row));
}

void TableModel::setValue(int column, int row, double value) {
  TableCell& target = at(column, row);
  target.value = limit(value, target.minimum, target.maximum);
}

void TableModel::setMinimum(CellRange range, double minimum) {
  forRange(range, [minimum](TableCell& c) {
    c.minimum = minimum;
    c.value = limit(c.value, c.minimum, c.maximum);
  });
}

void TableModel::setMaximum(CellRange range, double maximum) {
  forRange(range, [maximum](TableCell& c) {
    c.maximum = maximum;
    c.value = limit(c.value, c.minimum, c.maximum);
  });
}

void TableModel::setTextBgColor(CellRange range, int color) {
  forRange(range, [color](TableCell& c) { c.textBgColor = color; });
}

void TableModel::setDimmed(CellRange range, bool dimmed) {
  forRange(range, [dimmed](TableCell& c) { c.dimmed = dimmed; });
}

} // namespace quelt::panel
