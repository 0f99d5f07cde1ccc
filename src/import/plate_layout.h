#pragma once

// The layout of a plate table: one line per well, with the header
// well,sample,type,quantity,target (in any order, whatever the case; an optional column `unit`
// gives the quantity's unit; other columns are passed over). `quantity` and `target` may be
// empty; a standard (type std) needs a quantity.

#include "plate/plate.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quelt::importing {

struct LayoutRow {
  int line = 0;
  std::string well; // as wellName spells it
  std::string sample;
  plate::SampleType type = plate::SampleType::Unkn;
  std::optional<plate::Quantity> quantity;
  std::string target; // empty: the plate's default target
};

// The rows in the text of the file `name` (named in messages), or the first thing wrong with
// them: which line, what was expected and what was found.
std::variant<std::vector<LayoutRow>, plate::Problem> parseLayout(std::string_view text,
                                                                 const std::string& name);

} // namespace quelt::importing
