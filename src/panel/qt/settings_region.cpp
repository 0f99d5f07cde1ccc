/*
 * Builds the settings column: a form of the stage settings, then the calibration table under its
 * own caption line. The controls and their captions come from the ControlFactory, and this code
 * decides only their order and how each row is laid out. The Plot button exists only when an
 * action to show the plot is passed in.
 */
#include "panel/main_panel.h"
#include "panel/qt/regions.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace quelt::panel::qt {

namespace MP = panel::MainPanel;

SettingsRegion::SettingsRegion(ControlFactory& factory, QAction* showPlot, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SettingsRegion"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  form->setVerticalSpacing(3);
  // The order here is the order on screen. AutoThreshold is missing from the list because it is
  // made together with SearchVal, on the same row.
  for (int control : {MP::TimeData, MP::IntTime, MP::NullVal, MP::SaturtationVal, MP::FilterOrder,
                      MP::FilterFreq, MP::DelayCompensation, MP::StartTemp, MP::DecimationType,
                      MP::DecimationRes, MP::NormTime, MP::PosTime, MP::SubtractNeg, MP::SearchType,
                      MP::SearchVal, MP::PeakWidth, MP::ActualGain}) {
    // The automatic threshold sits beside the Value it replaces.
    if (control == MP::SearchVal) factory.addRowWith(*form, control, MP::AutoThreshold);
    // A check box carries its own label.
    else if (factory.panel().control(control).kind == panel::ControlKind::CheckBox)
      form->addRow(factory.make(control));
    else
      factory.addRow(*form, control);
  }
  column->addLayout(form);
  column->addSpacing(6);
  auto* caption = new QHBoxLayout;
  caption->addWidget(factory.caption(MP::CalibrationTable));
  caption->addStretch(1);
  if (showPlot != nullptr) {
    auto* plot = new QToolButton;
    plot->setObjectName(QStringLiteral("CalibrationPlotButton"));
    plot->setText(tr("Plot"));
    plot->setToolTip(tr("Show the calibration plot: the points, the fitted line, its 95 % "
                        "prediction band and the estimate (Ctrl+K)"));
    // The action is set to checked, not toggled, so a second press leaves the plot shown. Naming
    // showPlot as the context ends the connection when the action is destroyed, so the lambda
    // cannot run with a dangling pointer.
    connect(plot, &QToolButton::clicked, showPlot, [showPlot] { showPlot->setChecked(true); });
    caption->addWidget(plot);
  }
  column->addLayout(caption);
  column->addWidget(factory.make(MP::CalibrationTable));
  column->addStretch(1);
}

} // namespace quelt::panel::qt
