/*
 * Shows a table control as a Qt grid and carries typed cells back to the model. The constructor
 * sizes the grid and creates its items; sync() then copies the model's values, colours and dimming
 * into them. An edit goes the other way: itemChanged reaches cellEdited(), which parses the text,
 * hands the number to the model and reports it to the sink. filling_ keeps the two directions
 * apart, because the view's own writes emit itemChanged too. Qt counts rows and columns from 0,
 * the model from 1 and with the column first.
 */
#include "panel/qt/table_view.h"

#include "panel/qt/number_box.h"
#include "panel/qt/qt_convert.h"
#include "panel/toolkit.h"

#include "panel/qt/display_colors.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace quelt::panel::qt {

// Seven significant digits with a decimal point in any locale: 1234.56789 shows as 1234.568.
QString cellText(double value) {
  if (std::isnan(value)) return QStringLiteral("n/a");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  return QLocale::c().toString(value, 'g', 7);
}

// Differs from cellText() for finite values alone: 0.1 + 0.2 gives 0.30000000000000004 here and
// 0.3 in the cell.
QString exactText(double value) {
  if (!std::isfinite(value)) return cellText(value);
  return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

TableView::TableView(const panel::Control& control, EventSink& sink, QWidget* parent)
    : QTableWidget(parent), id_(control.id), sink_(sink) {
  setObjectName(toQString(control.constant));
  const panel::TableModel& table = *control.table;
  setRowCount(table.rows());
  setColumnCount(table.columns());
  QStringList rows;
  for (const std::string& label : table.rowLabels())
    rows << toQString(label);
  QStringList columns;
  for (const std::string& label : table.columnLabels())
    columns << toQString(label);
  setVerticalHeaderLabels(rows);
  setHorizontalHeaderLabels(columns);
  // item() returns null for a cell that was never given an item, and sync() uses the result
  // unchecked, so the grid is filled before the first sync.
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c)
      setItem(r, c, new QTableWidgetItem);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  connect(this, &QTableWidget::itemChanged, this, &TableView::cellEdited);
  sync(control);
}

void TableView::sync(const panel::Control& control) {
  const panel::TableModel& table = *control.table;
  // Changing an item's text, colours or flags emits itemChanged; without this flag each refresh
  // would come back through cellEdited() as if typed.
  filling_ = true;
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      const panel::TableCell& cell = table.cell(c + 1, r + 1);
      QTableWidgetItem* it = item(r, c);
      const QString text = cellText(cell.value);
      if (it->text() != text) it->setText(text);
      it->setBackground(toQColor(cell.textBgColor));
      it->setForeground(cell.dimmed ? QColor(Qt::gray) : textColorOn(cell.textBgColor));
      Qt::ItemFlags flags = Qt::ItemIsSelectable;
      if (!cell.dimmed) flags |= Qt::ItemIsEnabled | Qt::ItemIsEditable;
      it->setFlags(flags);
    }
  }
  filling_ = false;
}

// Room for the whole grid, as the scroll bars are off: a 25 pixel header, a frame of 1 and four
// rows of 20 make 25 + 2 + 80 = 107 pixels of height.
QSize TableView::sizeHint() const {
  const int height = horizontalHeader()->sizeHint().height() + 2 * frameWidth() +
                     rowCount() * verticalHeader()->defaultSectionSize();
  const int labels = verticalHeader()->sizeHint().width();
  int columns = 0;
  for (int c = 0; c < columnCount(); ++c)
    columns += std::max(horizontalHeader()->sectionSizeHint(c),
                        fontMetrics().horizontalAdvance(QStringLiteral("00000.000")));
  return {labels + columns + 2 * frameWidth(), height};
}

QString TableView::selectedText() const {
  const int p = sink_.panelHandle();
  QModelIndexList cells = selectedIndexes();
  if (cells.isEmpty() && currentIndex().isValid()) cells << currentIndex();
  if (cells.isEmpty()) return {};
  // The bounds start inside out, so the first cell sets all four.
  int top = rowCount(), bottom = -1, left = columnCount(), right = -1;
  for (const QModelIndex& cell : cells) {
    top = std::min(top, cell.row());
    bottom = std::max(bottom, cell.row());
    left = std::min(left, cell.column());
    right = std::max(right, cell.column());
  }
  QStringList lines;
  // Walks the rectangle around the selection and leaves unselected cells as empty fields, so
  // columns stay aligned when pasted. Values come from the model, since the cell's text is
  // rounded.
  for (int r = top; r <= bottom; ++r) {
    QStringList fields;
    for (int c = left; c <= right; ++c)
      fields << (cells.contains(model()->index(r, c))
                     ? exactText(panel::cellValue(p, id_, c + 1, r + 1))
                     : QString());
    lines << fields.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

void TableView::copySelection() const {
  const QString text = selectedText();
  // With nothing to copy, the clipboard keeps its content.
  if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void TableView::keyPressEvent(QKeyEvent* event) {
  // Taken before the base class, whose own Copy handling puts just the current cell's displayed
  // text on the clipboard.
  if (event->matches(QKeySequence::Copy)) {
    copySelection();
    event->accept();
    return;
  }
  QTableWidget::keyPressEvent(event);
}

void TableView::cellEdited(QTableWidgetItem* edited) {
  if (filling_ || sink_.syncing()) return;
  const int row = edited->row() + 1;
  const int column = edited->column() + 1;
  const int p = sink_.panelHandle();
  double value = 0;
  if (!parseNumber(edited->text(), value)) {
    // Text that is no number is replaced by the model's value; the flag stops this setText from
    // entering cellEdited() again.
    filling_ = true;
    edited->setText(cellText(panel::cellValue(p, id_, column, row)));
    filling_ = false;
    return;
  }
  panel::setCellValue(p, id_, column, row, value);
  sink_.valueEdited(id_, row, column);
}

} // namespace quelt::panel::qt
