#pragma once

// The wide plate table of plate readers and isothermal instruments: one header line, the first
// column the time (its header names the unit: "Cycle", "Time (s)", "min", "Time [h]"), every
// other column one well named in its header (A1 ... P24), one line per reading.

#include "plate/plate.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quelt::importing {

struct PlateTable {
  plate::Axis axis = plate::Axis::Cycle;
  std::vector<double> x;                         // rising
  std::vector<std::string> wells;                // in column order, as wellName spells them
  std::vector<std::vector<double>> fluorescence; // per well, one value per reading
};

// The unit a time column's header names: the whole header ("Cycle", "min"), the unit in
// parentheses or square brackets ("Time (s)", "t [h]"), or the last word ("time_min",
// "Time s"). cycle(s), s/sec/second(s), min/minute(s), h/hr/hour(s), whatever their case.
std::optional<plate::Axis> axisOfHeader(std::string_view header);

// The table in the text of the file `name` (named in messages), or the first thing wrong with
// it: which line (and column), what was expected and what was found.
std::variant<PlateTable, plate::Problem> parsePlateTable(std::string_view text,
                                                         const std::string& name);

} // namespace quelt::importing
