/*
 * Picks the standards for target A out of the chosen reactions, and later condenses their results
 * into table rows. standardsOf leaves the result fields at their defaults; the ratios must be
 * filled in before tableRowsOf averages them. Both group by quantity through quantitiesInOrder, so
 * the number of quantities checked against the table is the number of rows made.
 */
#include "import/rdml_calibration.h"

#include "import/calibration_sequence.h"

#include <algorithm>
#include <filesystem>

namespace quelt::importing {

namespace {

std::vector<double> quantitiesInOrder(const std::vector<StandardResult>& standards) {
  std::vector<double> quantities;
  for (const StandardResult& s : standards)
    if (std::find(quantities.begin(), quantities.end(), s.quantity) == quantities.end())
      quantities.push_back(s.quantity);
  return quantities;
}

// The mean ratio of the standards of this quantity that found one; 0.0 when none did.
double meanRatio(const std::vector<StandardResult>& standards, double quantity) {
  double sum = 0;
  int count = 0;
  for (const StandardResult& s : standards) {
    if (s.quantity != quantity || !s.foundRatio) continue;
    sum += s.ratio;
    ++count;
  }
  return count > 0 ? sum / count : 0.0;
}

} // namespace

std::vector<std::pair<double, double>> tableRowsOf(const std::vector<StandardResult>& standards) {
  std::vector<std::pair<double, double>> rows;
  for (const double quantity : quantitiesInOrder(standards))
    rows.emplace_back(quantity, meanRatio(standards, quantity));
  return rows;
}

std::variant<std::vector<StandardResult>, rdml::Problem>
standardsOf(const rdml::Document& document, const rdml::Selection& selection,
            const std::string& targetA) {
  std::vector<StandardResult> standards;
  const rdml::SampleIndex samples(document);
  for (const rdml::ChosenReaction& chosen : selection.reactions) {
    const rdml::Sample* sample = samples.find(chosen.reaction->sample);
    if (!sample || sample->typeFor(targetA) != "std") continue;
    const auto quantity = sample->quantityFor(targetA);
    if (!quantity) continue;
    // The result points at the reaction and does not copy it, so the reaction must outlive the
    // list.
    standards.push_back({chosen.reaction, quantity->value});
  }
  if (standards.empty())
    return rdml::Problem{"None of the reactions chosen is a standard with a quantity (sample "
                         "type std) for target '" +
                         targetA + "'"};
  // Distinct quantities count, not reactions: eighteen standards in six quantities fit.
  if (quantitiesInOrder(standards).size() > static_cast<std::size_t>(kCalibrationRows))
    return rdml::Problem{"The standards chosen have more than six quantities, and the "
                         "calibration table has six rows: choose the reactions"};
  return standards;
}

} // namespace quelt::importing
