#include "panel/main_panel.h"
#include "panel/qt/regions.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace quelt::panel::qt {

namespace MP = panel::MainPanel;

namespace {

QWidget* heading(ControlFactory& factory, int control) {
  QWidget* label = factory.make(control);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QFormLayout* readoutForm(ControlFactory& factory, QVBoxLayout& column, int title) {
  column.addWidget(heading(factory, title));
  auto* form = new QFormLayout;
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  column.addLayout(form);
  return form;
}

void addPlotChoice(ControlFactory& factory, QVBoxLayout& column, int plotRing, int overlay) {
  column.addSpacing(6);
  column.addWidget(factory.caption(plotRing));
  column.addWidget(factory.make(plotRing));
  column.addWidget(factory.make(overlay));
}

// Each TTP with the channel's call and quality flags right under it, across the whole column:
// beside a caption the box would be too narrow for "positive, SNR 13617". An empty box shows its
// name greyed; a text too long for the box is whole in its tooltip.
void addTtpReadouts(ControlFactory& factory, QFormLayout& form) {
  for (int readout : {MP::TTPChanA, MP::CallChanA, MP::FlagsChanA, MP::TTPChanB, MP::CallChanB,
                      MP::FlagsChanB, MP::TTPratio}) {
    const bool number =
        readout == MP::TTPChanA || readout == MP::TTPChanB || readout == MP::TTPratio;
    if (number) {
      factory.addRow(form, readout);
      continue;
    }
    QWidget* box = factory.make(readout);
    box->setSizePolicy(QSizePolicy::Ignored, box->sizePolicy().verticalPolicy());
    if (auto* line = qobject_cast<QLineEdit*>(box))
      line->setPlaceholderText(QString::fromStdString(factory.panel().control(readout).label));
    form.addRow(box);
  }
}

} // namespace

ReadoutsRegion::ReadoutsRegion(ControlFactory& factory, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ReadoutsRegion"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  QFormLayout* cursor = readoutForm(factory, *column, MP::TEXTMSG_2);
  factory.addRow(*cursor, MP::RawDataX);
  factory.addRow(*cursor, MP::RawDataY);
  addPlotChoice(factory, *column, MP::PlotLeft, MP::FilterComparison);
  column->addStretch(1);
  addTtpReadouts(factory, *readoutForm(factory, *column, MP::TEXTMSG_4));
  addPlotChoice(factory, *column, MP::PlotRight, MP::DecimComparison);
  column->addStretch(1);
}

} // namespace quelt::panel::qt
