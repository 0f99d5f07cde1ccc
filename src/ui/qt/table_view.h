#pragma once

#include "ui/qt/control_view.h"
#include "ui/qt/event_sink.h"

#include <QTableWidget>

namespace quelt::gui {

// A table of double cells with fixed row and column labels. A typed cell goes to the model,
// which limits it to the cell's range, and commits with the cell's row and column as event data.
class TableView : public QTableWidget, public ControlView {
  Q_OBJECT
public:
  TableView(const ui::Control& control, EventSink& sink, QWidget* parent = nullptr);
  QWidget* widget() override { return this; }
  void sync(const ui::Control& control) override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

private:
  void cellEdited(QTableWidgetItem* item);

  int id_;
  EventSink& sink_;
  bool filling_ = false;
};

// How a table cell shows its value.
QString cellText(double value);

} // namespace quelt::gui
