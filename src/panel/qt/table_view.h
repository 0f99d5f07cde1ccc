#pragma once

#include "panel/qt/control_view.h"
#include "panel/qt/event_sink.h"

#include <QTableWidget>

namespace quelt::panel::qt {

// A table of double cells with fixed row and column labels. A typed cell goes to the model,
// which limits it to the cell's range, and commits with the cell's row and column as event data.
// Ctrl+C copies the selected cells: tab between columns, a line per row.
class TableView : public QTableWidget, public ControlView {
  Q_OBJECT
public:
  TableView(const panel::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const panel::Control& control) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // The selected cells as text (the values in full), or the current cell when none is selected.
  QString selectedText() const;
  void copySelection() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void cellEdited(QTableWidgetItem* item);

  int id_;
  EventSink& sink_;
  bool filling_ = false;
};

// How a table cell shows its value.
QString cellText(double value);
// A value in full, as copied: the shortest text that reads back exactly.
QString exactText(double value);

} // namespace quelt::panel::qt
