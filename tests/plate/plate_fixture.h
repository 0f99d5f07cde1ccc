#pragma once

#include "plate/plate_summary.h"

#include <optional>
#include <string>
#include <vector>

namespace quelt::plate::test {

// A well with a TTP is positive, one without negative.
WellResult well(std::string name, std::string sample, SampleType type, std::optional<double> ttp,
                std::string target = "T");
WellResult standard(std::string name, double quantity, std::optional<double> ttp,
                    std::string target = "T");

// The summary of wells whose options can be met.
PlateSummary summarize(std::vector<WellResult> wells, const PlateOptions& options = {},
                       TtpUnit unit = TtpUnit::Cycle);

// The standards of a tenfold series, 1e2 to 1e6, TTP = 36.6 - 3.32 log10(q) with a small
// scatter, in triplicate, in wells S1..S15-like names ("A1".."A12", "B1".."B3").
std::vector<WellResult> tenfoldStandards(const std::string& target = "T");

const QcFinding* findingOf(const PlateSummary& summary, const std::string& code);
std::vector<std::string> codesOf(const PlateSummary& summary);

} // namespace quelt::plate::test
