#pragma once

// What the plate's figures take from the analysis of one well: who the well is, and what the
// search found in it. The analysis fills one per well and target; everything else about the
// plate is computed from these.

#include "plate/plate.h"
#include "quant/quality_flags.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quelt::plate {

// The unit TTPs are given in: cycles on a cycle axis, minutes on every time axis (seconds and
// hours are converted, so that time-based plates read alike).
enum class TtpUnit { Cycle, Minute };
std::string_view ttpUnitName(TtpUnit unit); // "cycle", "min"
TtpUnit ttpUnitOf(Axis axis);
// A value on the axis in the TTP unit of that axis.
double inTtpUnit(Axis axis, double value);

struct WellResult {
  std::string well;
  std::string sample;
  SampleType type = SampleType::Unkn;
  std::optional<Quantity> quantity;
  std::string target;
  std::optional<double> ttp; // by the selected method, in the TTP unit; none when not found
  quant::Call call = quant::Call::Invalid;
  double snr = std::numeric_limits<double>::quiet_NaN();
  quant::FlagSet flags;
  // The spacing of the readings the TTP was chosen among, in the TTP unit (1 for a search that
  // picks a cycle); 0 when the TTP is interpolated between readings. Replicates cannot agree
  // more closely than this, which the outlier rule allows for.
  double ttpStep = 0;
  bool excluded = false; // left out before the plate's figures are made
};

// A well's identity and description, with no result yet.
WellResult describedWell(const Well& well);

// Positive, with a TTP to use.
bool isDetected(const WellResult& result);

} // namespace quelt::plate
