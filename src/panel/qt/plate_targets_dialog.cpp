/*
 * Asks in a modal dialog which targets of a plate to analyse and returns the ticked ones in their
 * given order.
 */
#include "panel/qt/plate_targets_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace quelt::panel::qt {

std::vector<std::string> chooseTargets(const std::vector<std::string>& targets, QWidget* parent) {
  // With no target or just one there is nothing to choose, so the list goes back without a dialog.
  if (targets.size() <= 1) return targets;
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("PlateTargets"));
  dialog.setWindowTitle(QObject::tr("Targets of the plate"));
  auto* list = new QListWidget;
  list->setToolTip(QObject::tr("Each ticked target makes one well entry per reaction with its "
                               "data, and a standard curve of its own"));
  for (std::size_t i = 0; i < targets.size(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(targets[i]), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // The first target starts ticked, so pressing OK at once gives one target.
    item->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QObject::tr("Analyse the wells of these targets:")));
  layout->addWidget(list);
  layout->addWidget(buttons);
  // Cancelling gives an empty list, the same as ticking nothing.
  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<std::string> chosen;
  // Row i of the list stands for targets[i]: with A, B and C, ticking the first and third returns
  // A and C.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked)
      chosen.push_back(targets[static_cast<std::size_t>(i)]);
  return chosen;
}

} // namespace quelt::panel::qt
