/*
 * Builds wells for the plate tests and condenses them into a summary. The standards are made from
 * plain wells by adding a quantity, and the tenfold series is made from those standards. The two
 * lookups at the end read the quality findings of a finished summary.
 */
#include "plate_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quelt::plate::test {

WellResult well(std::string name, std::string sample, SampleType type, std::optional<double> ttp,
                std::string target) {
  WellResult w;
  w.well = std::move(name);
  w.sample = std::move(sample);
  w.type = type;
  w.target = std::move(target);
  w.ttp = ttp;
  w.call = ttp ? quant::Call::Positive : quant::Call::Negative;
  w.snr = ttp ? 40.0 : 1.5;
  return w;
}

WellResult standard(std::string name, double quantity, std::optional<double> ttp,
                    std::string target) {
  // The cast keeps decimals out of the name, so 100.0 gives "STD 100"; a fraction would be
  // dropped.
  WellResult w = well(std::move(name), "STD " + std::to_string(static_cast<long long>(quantity)),
                      SampleType::Std, ttp, std::move(target));
  w.quantity = Quantity{quantity, "cop"};
  return w;
}

PlateSummary summarize(std::vector<WellResult> wells, const PlateOptions& options, TtpUnit unit) {
  auto summary = summarizePlate(std::move(wells), unit, options);
  if (auto* problem = std::get_if<Problem>(&summary)) {
    // Records the failure and returns an empty summary, so the calling test continues with nothing
    // in it.
    ADD_FAILURE() << problem->text;
    return {};
  }
  return std::get<PlateSummary>(std::move(summary));
}

std::vector<WellResult> tenfoldStandards(const std::string& target) {
  // The same three offsets at each level move the mean by 0.01 / 3 and leave the slope at -3.32.
  constexpr double kScatter[] = {0.12, -0.08, -0.03};
  std::vector<WellResult> wells;
  int index = 0;
  for (int e = 2; e <= 6; ++e)
    for (double scatter : kScatter) {
      // Twelve wells to a letter: index 0 is A1, 11 is A12 and 12 is B1.
      const std::string name =
          std::string(1, static_cast<char>('A' + index / 12)) + std::to_string(index % 12 + 1);
      wells.push_back(standard(name, std::pow(10.0, e), 36.6 - 3.32 * e + scatter, target));
      ++index;
    }
  return wells;
}

// Returns the first match, or null if there is none. The pointer leads into `summary`, which must
// outlive it.
const QcFinding* findingOf(const PlateSummary& summary, const std::string& code) {
  for (const QcFinding& finding : summary.qc)
    if (finding.code == code) return &finding;
  return nullptr;
}

std::vector<std::string> codesOf(const PlateSummary& summary) {
  std::vector<std::string> codes;
  for (const QcFinding& finding : summary.qc)
    codes.push_back(finding.code);
  return codes;
}

} // namespace quelt::plate::test
