#pragma once

#include "panel/qt/control_factory.h"

#include <QWidget>

class QAction;

namespace quelt::panel::qt {

// Beside the graphs: the white cursor's readouts and the top plot's selection, then the TTP
// cursors' readouts and the bottom plot's selection.
class ReadoutsRegion : public QWidget {
  Q_OBJECT
public:
  explicit ReadoutsRegion(ControlFactory& factory, QWidget* parent = nullptr);
};

// The settings of every stage, top to bottom in pipeline order, then the calibration table with
// a button that shows its plot (`showPlot`, none when null).
class SettingsRegion : public QWidget {
  Q_OBJECT
public:
  SettingsRegion(ControlFactory& factory, QAction* showPlot, QWidget* parent = nullptr);
};

// The analysis switch and the command buttons, each with what belongs to it on its right: the
// column format, the file names, the manual adjustment tables, the calibration file, the model
// line and the concentration.
class CommandRegion : public QWidget {
  Q_OBJECT
public:
  explicit CommandRegion(ControlFactory& factory, QWidget* parent = nullptr);
};

} // namespace quelt::panel::qt
