#pragma once

// The settings a plate is analysed with. A plate's wells are curves read already, on the plate's
// own axis, so the plate sets the column format itself: one channel (A) whose time scale makes
// the axis read as minutes the analysis counts in — a cycle as one minute, seconds, minutes and
// hours as what they are — so that every TTP is in cycles on a cycle axis and in minutes on a
// time axis. Before the user's settings, the plate's start values fit the search to the axis:
// the automatic threshold, a search window to the end of the longest curve, and on a cycle axis
// a Norm Time and Peak Width in cycles and the Linear intercept search.

#include "plate/plate.h"

#include <string>
#include <vector>

namespace quelt::analysis {

struct NamedValue {
  std::string name; // the setting's constant, as --set names it
  std::string value;
  bool operator==(const NamedValue&) const = default;
};

// The column format of a plate on this axis: time in column 1, channel A in column 2.
std::string plateColumnFormat(plate::Axis axis);

// A value on the plate's axis in the analysis's minutes (a cycle counts as one).
double analysisMinutes(plate::Axis axis, double value);

// Where a plate analysis starts: after "default.ini", before --settings and --set, so that the
// settings a user gives win.
std::vector<NamedValue> plateStartValues(const plate::Plate& plate);

// What the plate's axis fixes, after every setting the user gave: the column format and real
// (not index) time data.
std::vector<NamedValue> plateFixedValues(const plate::Plate& plate);

} // namespace quelt::analysis
