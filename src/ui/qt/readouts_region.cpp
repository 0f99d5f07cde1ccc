/*
 * Fills one column with two groups of controls, both built by addReadouts(): a bold heading, a
 * form of readouts, then a captioned control with another beneath it. The factory makes the
 * widgets, and adding them to the column's layouts places them inside the region.
 */
#include "ui/main_panel.h"
#include "ui/qt/regions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace quelt::gui {

namespace MP = ui::MainPanel;

namespace {

QWidget* heading(ControlFactory& factory, int control) {
  QWidget* label = factory.make(control);
  // font() gives a reference to the label's own font, so a copy is changed and set back; family
  // and size stay.
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

void addReadouts(ControlFactory& factory, QVBoxLayout& column, int title,
                 std::initializer_list<int> readouts, int plotRing, int overlay) {
  column.addWidget(heading(factory, title));
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  for (int readout : readouts)
    factory.addRow(*form, readout);
  column.addLayout(form);
  column.addSpacing(6);
  column.addWidget(factory.caption(plotRing));
  column.addWidget(factory.make(plotRing));
  column.addWidget(factory.make(overlay));
}

} // namespace

ReadoutsRegion::ReadoutsRegion(ControlFactory& factory, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReadoutsRegion"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  addReadouts(factory, *column, MP::TEXTMSG_2, {MP::RawDataX, MP::RawDataY}, MP::PlotLeft,
              MP::FilterComparison);
  // The two equal stretches split the spare height between the gap after the first group and the
  // one after the second.
  column->addStretch(1);
  addReadouts(factory, *column, MP::TEXTMSG_4, {MP::TTPChanA, MP::TTPChanB, MP::TTPratio},
              MP::PlotRight, MP::DecimComparison);
  column->addStretch(1);
}

} // namespace quelt::gui
