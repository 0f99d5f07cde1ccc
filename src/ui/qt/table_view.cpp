/*
 * Shows a table control as an editable grid and carries typed cells back to the model. The
 * constructor creates the items once; sync() then refreshes their text, colours and flags in
 * place, and cellEdited() takes a user's edit the other way. Both change items, which fires
 * itemChanged, so filling_ marks the changes that do not come from the user. The model counts
 * cells from 1 with the column first, Qt from 0 with the row first.
 */
#include "ui/qt/table_view.h"

#include "ui/qt/number_box.h"
#include "ui/qt/qt_convert.h"
#include "ui/toolkit.h"

#include <QHeaderView>
#include <QLocale>

#include <cmath>

namespace quelt::gui {

// Seven significant digits with a decimal point whatever the desktop's language: 1234.56789 shows
// as 1234.568.
QString cellText(double value) {
  if (std::isnan(value)) return QStringLiteral("n/a");
  if (std::isinf(value)) return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
  return QLocale::c().toString(value, 'g', 7);
}

TableView::TableView(const ui::Control& control, EventSink& sink, QWidget* parent)
    : QTableWidget(parent), id_(control.id), sink_(sink) {
  setObjectName(toQString(control.constant));
  const ui::TableModel& table = *control.table;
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
  // A new grid has no items, and sync() uses item(r, c) without a null test.
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c)
      setItem(r, c, new QTableWidgetItem);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // With no scroll bars, rows beyond the widget's height could not be reached that way, hence the
  // fixed height taken from sizeHint().
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  connect(this, &QTableWidget::itemChanged, this, &TableView::cellEdited);
  sync(control);
}

void TableView::sync(const ui::Control& control) {
  const ui::TableModel& table = *control.table;
  filling_ = true;
  for (int r = 0; r < rowCount(); ++r) {
    for (int c = 0; c < columnCount(); ++c) {
      // Qt's row 0, column 2 is the model's cell(3, 1).
      const ui::TableCell& cell = table.cell(c + 1, r + 1);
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

QSize TableView::sizeHint() const {
  // Three rows of 20 with a header of 24 and a frame of 1 need 24 + 2 + 60 = 86.
  const int height = horizontalHeader()->sizeHint().height() + 2 * frameWidth() +
                     rowCount() * verticalHeader()->defaultSectionSize();
  const int labels = verticalHeader()->sizeHint().width();
  int columns = 0;
  for (int c = 0; c < columnCount(); ++c)
    columns += std::max(horizontalHeader()->sectionSizeHint(c),
                        fontMetrics().horizontalAdvance(QStringLiteral("00000.000")));
  return {labels + columns + 2 * frameWidth(), height};
}

void TableView::cellEdited(QTableWidgetItem* edited) {
  if (filling_ || sink_.syncing()) return;
  const int row = edited->row() + 1;
  const int column = edited->column() + 1;
  const int p = sink_.panelHandle();
  double value = 0;
  // Text that is no number is replaced by the model's value, and nothing is committed.
  if (!parseNumber(edited->text(), value)) {
    filling_ = true;
    edited->setText(cellText(ui::cellValue(p, id_, column, row)));
    filling_ = false;
    return;
  }
  // The model takes the value before the sink is told, so whatever valueEdited() sets off reads
  // the new one.
  ui::setCellValue(p, id_, column, row, value);
  sink_.valueEdited(id_, row, column);
}

} // namespace quelt::gui
