/*
 * Draws a plate as a grid of round wells and turns mouse input into a selection and signals. Cells
 * arrive through setCells; painting and hit testing both derive their geometry from cellSize, so
 * what is drawn and what is clicked agree at any widget size. The selection is a set of row and
 * column positions, not of plate indices, and cellAt links a position to its cell. A press records
 * where a gesture starts, moves turn it into a rectangle, and the release decides between click
 * and drag and reports the result.
 */
#include "panel/qt/plate_grid.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace quelt::panel::qt {

namespace {

// Sizes in pixels: the header strip along the top and left, the cell size behind the minimum size
// hint, and the cap on a drawn cell.
constexpr int kHeader = 18;
constexpr int kSmallestCell = 14;
constexpr int kLargestCell = 56;
const QColor kSelection(30, 90, 220);
const QColor kFlag(210, 30, 30);
const QColor kLine(160, 160, 160);

} // namespace

PlateGrid::PlateGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlateGrid"));
  // Without tracking, move events come only while a button is held, which is what a drag needs.
  setMouseTracking(false);
  setFocusPolicy(Qt::StrongFocus);
  setToolTip(tr("The wells of the plate coloured by their call: green positive, grey negative, "
                "orange invalid; a red corner marks a flagged well, a red ring an outlier, a "
                "cross an excluded well. Click a well to load it as the run; Ctrl-click, drag "
                "or click a row or column header to select several; right-click to exclude or "
                "include a well"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PlateGrid::setCells(int rows, int columns, std::vector<Cell> cells) {
  // At least one row and column, because cellSize divides by both.
  rows_ = std::max(rows, 1);
  columns_ = std::max(columns, 1);
  cells_ = std::move(cells);
  // Runs after the new cells are in place: a selected position survives if the new map has a cell
  // there, whichever well that now is. No signal tells of positions dropped here.
  std::erase_if(selected_, [this](const Position& p) { return cellAt(p) == nullptr; });
  updateGeometry();
  update();
}

std::vector<std::size_t> PlateGrid::selectedWells() const {
  std::vector<std::size_t> wells;
  // The set orders its pairs by row, then column, so the indices come out row by row.
  for (const Position& p : selected_)
    if (const Cell* cell = cellAt(p)) wells.push_back(cell->index);
  return wells;
}

void PlateGrid::clearSelection() {
  selected_.clear();
  update();
  emit selectionChanged();
}

// An index that is not on the map leaves nothing selected.
void PlateGrid::selectOnly(std::size_t index) {
  selected_.clear();
  for (const Cell& cell : cells_)
    if (cell.index == index) selected_.insert({cell.row, cell.column});
  update();
}

void PlateGrid::selectWells(const std::vector<std::size_t>& indices) {
  selected_.clear();
  for (const Cell& cell : cells_)
    if (std::find(indices.begin(), indices.end(), cell.index) != indices.end())
      selected_.insert({cell.row, cell.column});
  update();
  emit selectionChanged();
}

// The largest whole-pixel square that fits both ways, held between 4 and 56. A 16 x 24 grid in 500
// x 350 pixels gives (500 - 19) / 24 = 20 across and (350 - 19) / 16 = 20 down, so 20.
int PlateGrid::cellSize() const {
  const int across = (width() - kHeader - 1) / columns_;
  const int down = (height() - kHeader - 1) / rows_;
  return std::clamp(std::min(across, down), 4, kLargestCell);
}

QRect PlateGrid::cellRect(int row, int column) const {
  const int size = cellSize();
  return {kHeader + column * size, kHeader + row * size, size, size};
}

QRect PlateGrid::rowHeaderRect(int row) const {
  return {0, kHeader + row * cellSize(), kHeader, cellSize()};
}

QRect PlateGrid::columnHeaderRect(int column) const {
  return {kHeader + column * cellSize(), 0, cellSize(), kHeader};
}

// A 12-column plate of 8 rows asks for 18 + 12 * 40 + 1 = 499 by 339 pixels; wider grids use
// smaller cells to stay near that size.
QSize PlateGrid::sizeHint() const {
  const int size = columns_ > 12 ? 26 : 40;
  return {kHeader + columns_ * size + 1, kHeader + rows_ * size + 1};
}

QSize PlateGrid::minimumSizeHint() const {
  return {kHeader + columns_ * kSmallestCell + 1, kHeader + rows_ * kSmallestCell + 1};
}

std::optional<PlateGrid::Position> PlateGrid::positionAt(const QPoint& point) const {
  const int size = cellSize();
  // Tested before dividing: integer division rounds towards zero, so a point just inside the
  // header would otherwise count as row or column 0.
  if (point.x() < kHeader || point.y() < kHeader) return std::nullopt;
  const int column = (point.x() - kHeader) / size;
  const int row = (point.y() - kHeader) / size;
  if (row >= rows_ || column >= columns_) return std::nullopt;
  return Position{row, column};
}

// Null where the grid has a position but the map holds no cell for it; callers rely on this to
// skip empty positions.
const PlateGrid::Cell* PlateGrid::cellAt(Position position) const {
  for (const Cell& cell : cells_)
    if (cell.row == position.first && cell.column == position.second) return &cell;
  return nullptr;
}

void PlateGrid::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().base());
  drawHeaders(painter);
  painter.setPen(QPen(kLine, 0.5));
  painter.setBrush(Qt::NoBrush);
  // Empty outlines go down first for every position; the cells then paint over theirs, so
  // positions without a well stay visible.
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c)
      painter.drawEllipse(QRectF(cellRect(r, c)).adjusted(2, 2, -2, -2));
  QFont font = painter.font();
  // Set after the headers are drawn, so only the marks inside the wells scale with the cell.
  font.setPixelSize(std::max(6, cellSize() / 3));
  painter.setFont(font);
  for (const Cell& cell : cells_)
    drawCell(painter, cell);
}

void PlateGrid::drawHeaders(QPainter& painter) const {
  painter.setPen(palette().color(QPalette::Text));
  for (int r = 0; r < rows_; ++r)
    painter.drawText(rowHeaderRect(r), Qt::AlignCenter, QString(QChar('A' + r)));
  for (int c = 0; c < columns_; ++c)
    painter.drawText(columnHeaderRect(c), Qt::AlignCenter, QString::number(c + 1));
}

void PlateGrid::drawCell(QPainter& painter, const Cell& cell) const {
  const QRectF box = cellRect(cell.row, cell.column);
  const QRectF disc = box.adjusted(1.5, 1.5, -1.5, -1.5);
  const bool selected = selected_.contains({cell.row, cell.column});
  // The selection outline takes precedence over the outlier ring, which is why a well that is both
  // gets its red ring again further in, below.
  painter.setPen(selected ? QPen(kSelection, 3)
                          : QPen(cell.outlier ? kFlag : kLine, cell.outlier ? 2 : 0.8));
  painter.setBrush(cell.fill);
  painter.drawEllipse(disc);
  if (cell.outlier && selected) {
    painter.setPen(QPen(kFlag, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc.adjusted(3, 3, -3, -3));
  }
  // White text on dark fills and black on light ones, so the mark stays readable.
  painter.setPen(cell.fill.lightness() < 128 ? Qt::white : Qt::black);
  painter.drawText(disc, Qt::AlignCenter, cell.mark);
  if (cell.flagged) {
    const double s = box.width() / 3;
    const QPointF corner = box.topRight();
    const QPointF triangle[] = {corner, corner + QPointF(-s, 0), corner + QPointF(0, s)};
    painter.setPen(Qt::NoPen);
    painter.setBrush(kFlag);
    painter.drawPolygon(triangle, 3);
  }
  if (cell.excluded) {
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(disc.topLeft(), disc.bottomRight());
    painter.drawLine(disc.topRight(), disc.bottomLeft());
  }
}

void PlateGrid::selectRange(Position from, Position to, bool add) {
  // Each move rebuilds the selection from the state at the press, so wells drop out again when the
  // rectangle shrinks. The signal waits for the release.
  selected_ = add ? before_ : std::set<Position>{};
  for (int r = std::min(from.first, to.first); r <= std::max(from.first, to.first); ++r)
    for (int c = std::min(from.second, to.second); c <= std::max(from.second, to.second); ++c)
      if (cellAt({r, c})) selected_.insert({r, c});
  update();
}

// A row or column header selects the wells of that row or column.
void PlateGrid::selectHeader(const QPoint& point, bool add) {
  // A press outside the grid that hits no header, such as in the top left corner, matches neither
  // loop below and so just clears the selection, unless Ctrl is held.
  if (!add) selected_.clear();
  for (int r = 0; r < rows_; ++r)
    if (rowHeaderRect(r).contains(point))
      for (int c = 0; c < columns_; ++c)
        if (cellAt({r, c})) selected_.insert({r, c});
  for (int c = 0; c < columns_; ++c)
    if (columnHeaderRect(c).contains(point))
      for (int r = 0; r < rows_; ++r)
        if (cellAt({r, c})) selected_.insert({r, c});
  update();
  emit selectionChanged();
}

void PlateGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool add = event->modifiers() & Qt::ControlModifier;
  const auto at = positionAt(event->position().toPoint());
  if (!at) {
    selectHeader(event->position().toPoint(), add);
    return;
  }
  // Recorded even where there is no well: a drag may start on an empty position, and a click there
  // clears the selection.
  pressed_ = at;
  dragged_ = false;
  before_ = selected_;
}

void PlateGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const auto at = positionAt(event->position().toPoint());
  // Moves off the grid keep the last rectangle. Moves within the first cell do not start a drag,
  // but once one has started, coming back shrinks it to that cell.
  if (!at || (*at == *pressed_ && !dragged_)) return;
  dragged_ = true;
  selectRange(*pressed_, *at, event->modifiers() & Qt::ControlModifier);
}

void PlateGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  const Position pressed = *pressed_;
  // Reset before any signal goes out, so a slot finds no press pending.
  pressed_.reset();
  if (dragged_) {
    emit selectionChanged();
    return;
  }
  const Cell* cell = cellAt(pressed);
  if (event->modifiers() & Qt::ControlModifier) {
    // Ctrl-click toggles: erase returns 0 if the well was not selected, and only then is it added.
    if (!selected_.erase(pressed) && cell) selected_.insert(pressed);
    update();
    emit selectionChanged();
    return;
  }
  selected_.clear();
  if (cell) selected_.insert(pressed);
  update();
  emit selectionChanged();
  if (cell) emit wellClicked(cell->index);
}

// Handled without recording a press, so the release that follows a double click is ignored and
// does not send wellClicked again.
void PlateGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const auto at = positionAt(event->position().toPoint());
  if (const Cell* cell = at ? cellAt(*at) : nullptr) emit wellActivated(cell->index);
}

void PlateGrid::contextMenuEvent(QContextMenuEvent* event) {
  const auto at = positionAt(event->pos());
  const Cell* cell = at ? cellAt(*at) : nullptr;
  if (!cell) return;
  // Copied before the menu opens: exec runs its own event loop, during which setCells could
  // replace the cells and leave the pointer dangling.
  const std::size_t index = cell->index;
  const bool excluded = cell->excluded;
  QMenu menu(this);
  QAction* action = menu.addAction(excluded ? tr("Include well") : tr("Exclude well"));
  action->setToolTip(tr("Leave the well out of the plate's figures, or take it back in"));
  QAction* sample = menu.addAction(tr("Select all wells of this sample"));
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == action) emit exclusionRequested(index, !excluded);
  if (chosen == sample) emit sampleRequested(index);
}

bool PlateGrid::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const auto at = positionAt(help->pos());
    const Cell* cell = at ? cellAt(*at) : nullptr;
    if (cell)
      QToolTip::showText(help->globalPos(), cell->tip, this);
    else
      QToolTip::showText(help->globalPos(), toolTip(), this);
    return true;
  }
  return QWidget::event(event);
}

} // namespace quelt::panel::qt
