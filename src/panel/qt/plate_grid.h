#pragma once

// The plate map of the Plate tab: the wells of one target on the plate's 96 or 384 grid, each
// coloured by its call and marked with its sample type, a flagged well with a red corner, an
// outlier ringed, an excluded one crossed out. A click chooses a well; Ctrl-click, a drag or a
// row or column header selects several; the context menu excludes or includes a well, or
// selects every well of its sample.

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quelt::panel::qt {

class PlateGrid : public QWidget {
  Q_OBJECT
public:
  struct Cell {
    std::size_t index = 0; // the well's index in the plate
    int row = 0;           // 0 = A
    int column = 0;        // 0 = 1
    QColor fill;
    QString mark; // the sample type's code
    bool flagged = false;
    bool outlier = false;
    bool excluded = false;
    QString tip;
  };

  explicit PlateGrid(QWidget* parent = nullptr);

  void setCells(int rows, int columns, std::vector<Cell> cells);
  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const std::vector<Cell>& cells() const { return cells_; }

  // The plate indices of the selected wells, in the grid's order (row by row).
  std::vector<std::size_t> selectedWells() const;
  void clearSelection();
  // The well alone selected, as a click selects it, without a signal.
  void selectOnly(std::size_t index);
  // These wells selected (those on the map), as a drag selects them.
  void selectWells(const std::vector<std::size_t>& indices);

  // Where a well is drawn, and the headers of a row and a column, in widget coordinates.
  QRect cellRect(int row, int column) const;
  QRect rowHeaderRect(int row) const;
  QRect columnHeaderRect(int column) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // A plain click on a well: it alone is selected.
  void wellClicked(std::size_t index);
  void wellActivated(std::size_t index); // a double click
  void selectionChanged();
  void exclusionRequested(std::size_t index, bool exclude);
  // "Select all wells of this sample" from the context menu.
  void sampleRequested(std::size_t index);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool event(QEvent* event) override;

private:
  using Position = std::pair<int, int>; // row, column
  int cellSize() const;
  std::optional<Position> positionAt(const QPoint& point) const;
  const Cell* cellAt(Position position) const;
  void drawHeaders(QPainter& painter) const;
  void drawCell(QPainter& painter, const Cell& cell) const;
  void selectRange(Position from, Position to, bool add);
  void selectHeader(const QPoint& point, bool add);

  int rows_ = 8;
  int columns_ = 12;
  std::vector<Cell> cells_;
  std::set<Position> selected_;
  std::set<Position> before_; // the selection a Ctrl-drag adds to
  std::optional<Position> pressed_;
  bool dragged_ = false;
};

} // namespace quelt::panel::qt
