/*
 * Converts axis values to the TTP unit, starts a result from a well's description, and decides
 * whether a result counts as detected.
 */
#include "plate/well_result.h"

#include <cmath>

namespace quelt::plate {

namespace {

constexpr double kSecondsPerMinute = 60;
constexpr double kMinutesPerHour = 60;

} // namespace

std::string_view ttpUnitName(TtpUnit unit) {
  return unit == TtpUnit::Cycle ? "cycle" : "min";
}

TtpUnit ttpUnitOf(Axis axis) {
  return axis == Axis::Cycle ? TtpUnit::Cycle : TtpUnit::Minute;
}

double inTtpUnit(Axis axis, double value) {
  // 90 seconds become 1.5 and 0.5 hours become 30; cycles and minutes pass unchanged.
  switch (axis) {
  case Axis::Second:
    return value / kSecondsPerMinute;
  case Axis::Hour:
    return value * kMinutesPerHour;
  case Axis::Cycle:
  case Axis::Minute:
    break;
  }
  return value;
}

WellResult describedWell(const Well& well) {
  WellResult result;
  result.well = well.well;
  result.sample = well.sample;
  result.type = well.type;
  result.quantity = well.quantity;
  result.target = well.target;
  return result;
}

bool isDetected(const WellResult& result) {
  // The TTP's presence is tested before it is dereferenced.
  return result.call == quant::Call::Positive && result.ttp && std::isfinite(*result.ttp);
}

} // namespace quelt::plate
