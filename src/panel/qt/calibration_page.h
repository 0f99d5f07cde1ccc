#pragma once

#include <QStackedWidget>

#include <functional>

class QCustomPlot;
class QLabel;

namespace quelt::panel::qt {

// The window's calibration plot, on a tab beside the run's graphs. The view knows nothing of
// calibrations: the window program gives it a filler, which draws the calibration the panel
// holds now. While nothing is fitted it shows a placeholder text instead of an empty plot.
class CalibrationPage : public QStackedWidget {
  Q_OBJECT
public:
  // Draws into the emptied plot; false when there is nothing to draw.
  using Filler = std::function<bool(QCustomPlot&)>;

  explicit CalibrationPage(QWidget* parent = nullptr);

  void setFiller(Filler filler);
  // The panel changed: drawn again now when in view, otherwise when next shown.
  void panelChanged();
  void refresh();

  QCustomPlot& plot() const { return *plot_; }
  QLabel& placeholder() const { return *placeholder_; }
  bool showsPlot() const;

protected:
  void showEvent(QShowEvent* event) override;

private:
  Filler filler_;
  QCustomPlot* plot_;
  QLabel* placeholder_;
  bool stale_ = true;
};

} // namespace quelt::panel::qt
