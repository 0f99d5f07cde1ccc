#pragma once

// An RDML file open in the window: its reactions in a table, the targets for channels A and B,
// and what can be done with them. The program implements it; the window's dialog only shows it
// and passes the user's choices on, and tests drive it without a window.

#include <cstddef>
#include <string>
#include <vector>

namespace quelt::panel {

class ReactionBrowser {
public:
  // One reaction as the table shows it; result is empty until the reaction is analysed.
  struct Row {
    std::string well, sample, type, quantity, targets, result;
  };

  virtual ~ReactionBrowser() = default;

  // The file's name, for the dialog's title.
  virtual std::string fileName() const = 0;
  // Every target of the file, in its order, and those chosen for A and B (B empty: none).
  virtual std::vector<std::string> targets() const = 0;
  virtual std::string targetA() const = 0;
  virtual std::string targetB() const = 0;
  virtual void chooseTargets(const std::string& a, const std::string& b) = 0;

  // The reactions the targets choose; when there are none, why not (problem()).
  virtual std::vector<Row> rows() const = 0;
  virtual std::string problem() const = 0;

  // Loads and analyses the reaction of that row, as File > Load loads a run; false when it did
  // not load (its message has been shown).
  virtual bool analyse(std::size_t row) = 0;
  // Analyses every row in turn, each result listed in its row; the last one stays loaded.
  virtual void analyseAll() = 0;
  // The calibration table filled from the standard reactions, one row per quantity, and the
  // model fitted; false when there was nothing to fill it from (its message has been shown).
  virtual bool fillCalibration() = 0;
};

} // namespace quelt::panel
