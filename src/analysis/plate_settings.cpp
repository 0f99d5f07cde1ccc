#include "analysis/plate_settings.h"

#include "text/json_text.h"

#include <algorithm>

namespace quelt::analysis {

namespace {

// Milliseconds per unit of the axis, as the column format's time scale.
const char* timeScale(plate::Axis axis) {
  switch (axis) {
  case plate::Axis::Cycle:
  case plate::Axis::Minute:
    return "60000";
  case plate::Axis::Second:
    return "1000";
  case plate::Axis::Hour:
    return "3600000";
  }
  return "60000";
}

// On a cycle axis the baseline starts after the first cycles' settling, early enough for the
// foot of a well of 1e8 copies (Cq about 11 when 10 copies rise at 35), which a Norm Time of 5
// loses. The Peak Width is the fresh start's 8, now in cycles: given here, so that a Peak Width
// in minutes kept in "default.ini" does not reach a cycle axis.
// The search is Linear intercept: a qPCR curve's plateau height varies from well to well, which
// moves its inflection (the differential peak) but not where its steepest tangent leaves the
// baseline, the start of the exponential rise that a Cq marks.
constexpr const char* kCycleNormTime = "3";
constexpr const char* kCyclePeakWidth = "8";
constexpr const char* kCycleSearchType = "0";

double lastReading(const plate::Plate& plate) {
  double last = 0;
  for (const plate::Well& well : plate.wells)
    if (!well.curve.x.empty()) last = std::max(last, well.curve.x.back());
  return last;
}

} // namespace

std::string plateColumnFormat(plate::Axis axis) {
  return std::string(timeScale(axis)) + ",2|0:1,2";
}

double analysisMinutes(plate::Axis axis, double value) {
  switch (axis) {
  case plate::Axis::Second:
    return value / 60.0;
  case plate::Axis::Hour:
    return value * 60.0;
  case plate::Axis::Cycle:
  case plate::Axis::Minute:
    break;
  }
  return value;
}

std::vector<NamedValue> plateStartValues(const plate::Plate& plate) {
  std::vector<NamedValue> values{{"AutoThreshold", "1"}};
  if (plate.axis == plate::Axis::Cycle) {
    values.push_back({"NormTime", kCycleNormTime});
    values.push_back({"PeakWidth", kCyclePeakWidth});
    values.push_back({"SearchType", kCycleSearchType});
  }
  // The search window reaches to the end of the longest curve, so that no late rise is cut off.
  const double end = analysisMinutes(plate.axis, lastReading(plate));
  if (end > 0) values.push_back({"PosTime", text::jsonNumber(end)});
  return values;
}

std::vector<NamedValue> plateFixedValues(const plate::Plate& plate) {
  return {{"TimeData", "1"}, {"Columns", plateColumnFormat(plate.axis)}};
}

} // namespace quelt::analysis
