#pragma once

// File > Open RDML...'s dialog: the reactions of an RDML file in a table (well, sample, type,
// quantity, targets and, once analysed, the result), the targets for channels A and B, and the
// commands: analyse the selected reaction (the dialog closes on the loaded reaction), analyse
// all in turn (results listed per well), fill the calibration table from the standards. It
// shows what the browser holds and passes every choice to it.

#include "panel/reaction_browser.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace quelt::panel::qt {

class ReactionDialog : public QDialog {
public:
  ReactionDialog(panel::ReactionBrowser& browser, QWidget* parent);

  QTableWidget* table() const { return table_; }

private:
  void fillTargets();
  void refresh();
  void targetsChanged();
  void analyseSelected();
  void analyseAll();
  void fillCalibration();

  panel::ReactionBrowser& browser_;
  QComboBox* targetA_;
  QComboBox* targetB_;
  QLabel* problem_;
  QTableWidget* table_;
  QPushButton* analyse_;
  QPushButton* analyseAll_;
  QPushButton* calibrate_;
};

} // namespace quelt::panel::qt
