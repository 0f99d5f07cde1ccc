#include "panel/main_panel.h"
#include "panel/qt/regions.h"

#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBox>
#include <QVBoxLayout>

#include <algorithm>

namespace quelt::panel::qt {

namespace MP = panel::MainPanel;

namespace {

QWidget* bold(QWidget* label) {
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// The column-format hint above the Columns box, with the parser profiles as a drop-down button
// at the box's right end.
QLayout* columnFormat(ControlFactory& factory) {
  auto* box = new QVBoxLayout;
  QWidget* hint = factory.make(MP::TEXT);
  QFont small = hint->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  hint->setFont(small);
  box->addWidget(hint);
  auto* line = new QHBoxLayout;
  line->setSpacing(0);
  line->addWidget(factory.caption(MP::Columns));
  line->addSpacing(4);
  line->addWidget(factory.make(MP::Columns), 1);
  line->addWidget(factory.dropDown(MP::ParserDefaults));
  box->addLayout(line);
  return box;
}

QLayout* labelled(ControlFactory& factory, int control) {
  auto* line = new QHBoxLayout;
  line->addWidget(factory.caption(control));
  line->addWidget(factory.make(control), 1);
  return line;
}

// The estimate and its interval; the interval box shows its name greyed while empty.
QLayout* concentrationLine(ControlFactory& factory) {
  auto* line = new QHBoxLayout;
  line->addWidget(factory.caption(MP::Concentration));
  line->addWidget(factory.make(MP::Concentration), 2);
  QWidget* interval = factory.make(MP::ConcentrationInterval);
  if (auto* box = qobject_cast<QLineEdit*>(interval))
    box->setPlaceholderText(
        QString::fromStdString(factory.panel().control(MP::ConcentrationInterval).label));
  line->addWidget(interval, 3);
  return line;
}

// The frame "Manual Adjustment": the filter delay and the cropping, normalisation and
// negative-subtraction tables.
QWidget* manualAdjustment(ControlFactory& factory) {
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  frame->setObjectName(QStringLiteral("DECORATION"));
  factory.registerStatic(MP::DECORATION, frame);
  auto* inside = new QVBoxLayout(frame);
  inside->setContentsMargins(6, 4, 6, 6);
  inside->addWidget(bold(factory.make(MP::TEXTMSG_3)));
  auto* form = new QFormLayout;
  factory.addRow(*form, MP::FilterDelay);
  inside->addLayout(form);
  // One table open at a time under its caption, the others' captions above and below it: the
  // frame fits a laptop's screen.
  auto* tables = new QToolBox;
  tables->setObjectName(QStringLiteral("ManualAdjustmentTables"));
  int widest = 0;
  for (int table : {MP::CroppingTable, MP::NormTable, MP::SubNegTable}) {
    QLabel* caption = factory.caption(table);
    QWidget* view = factory.make(table);
    widest = std::max(widest, view->sizeHint().width());
    const int index = tables->addItem(view, caption->text());
    tables->setItemToolTip(index, view->toolTip());
    // The caption stays registered (it dims with its table); the section's title shows the name.
    caption->setParent(tables);
    caption->hide();
  }
  // A table is never squeezed below its own width: the columns scroll instead.
  tables->setMinimumWidth(widest + 2 * tables->frameWidth() + 4);
  inside->addWidget(tables);
  inside->addStretch(1);
  return frame;
}

// ModelGain "ln(x)+" ModelOffset, then "R²=" ModelRsq under it.
QLayout* modelLine(ControlFactory& factory) {
  auto* lines = new QGridLayout;
  lines->setHorizontalSpacing(3);
  lines->setVerticalSpacing(2);
  lines->addWidget(factory.make(MP::ModelGain), 0, 0);
  lines->addWidget(factory.make(MP::TEXTMSG), 0, 1);
  lines->addWidget(factory.make(MP::ModelOffset), 0, 2);
  lines->addWidget(factory.caption(MP::ModelRsq), 1, 1, Qt::AlignRight);
  lines->addWidget(factory.make(MP::ModelRsq), 1, 2);
  lines->setColumnStretch(3, 1);
  return lines;
}

} // namespace

CommandRegion::CommandRegion(ControlFactory& factory, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CommandRegion"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setVerticalSpacing(4);
  grid->setColumnStretch(1, 1);

  auto* analysis = new QVBoxLayout;
  analysis->addWidget(factory.caption(MP::AutoAnalysis));
  analysis->addWidget(factory.make(MP::AutoAnalysis));
  grid->addLayout(analysis, 0, 0, Qt::AlignBottom);
  grid->addLayout(columnFormat(factory), 0, 1);

  grid->addWidget(factory.make(MP::LoadNeg), 1, 0);
  grid->addLayout(labelled(factory, MP::NegFilename), 1, 1);
  grid->addWidget(factory.make(MP::Load), 2, 0);
  grid->addLayout(labelled(factory, MP::Filename), 2, 1);

  auto* stages = new QVBoxLayout;
  for (int button : {MP::Filter, MP::Crop, MP::Analyze, MP::Search})
    stages->addWidget(factory.make(button));
  stages->addStretch(1);
  grid->addLayout(stages, 3, 0);
  grid->addWidget(manualAdjustment(factory), 3, 1);

  grid->addWidget(factory.make(MP::AutoCal), 4, 0);
  grid->addLayout(labelled(factory, MP::CalFilename), 4, 1);
  grid->addWidget(factory.make(MP::Model), 5, 0);
  grid->addLayout(modelLine(factory), 5, 1);
  grid->addWidget(factory.make(MP::Estimate), 6, 0);
  grid->addLayout(concentrationLine(factory), 6, 1);
  grid->addWidget(factory.make(MP::Quit), 7, 0);
  grid->setRowStretch(3, 1);
}

} // namespace quelt::panel::qt
