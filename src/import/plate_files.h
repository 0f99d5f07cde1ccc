#pragma once

// A plate from a plate table and its layout: each well of the layout with its curve from the
// table. The wells come in the table's column order; a column the layout does not list is no
// part of the plate (the plate names it), a layout well with no column is a problem.

#include "import/plate_layout.h"
#include "import/plate_table.h"
#include "plate/plate.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace quelt::importing {

// The most a plate table or a layout may hold: far more than 1536 wells of hours of readings.
inline constexpr std::uintmax_t kMaxPlateFileBytes = 64u << 20;

// The plate of a table and a layout; wells whose target the layout leaves empty get
// defaultTarget. The names are the files' names for messages.
std::variant<plate::Plate, plate::Problem> plateOf(const PlateTable& table,
                                                   const std::vector<LayoutRow>& layout,
                                                   const std::string& defaultTarget,
                                                   const std::string& tableName,
                                                   const std::string& layoutName);

// Reads PLATE.csv and LAYOUT.csv (regular files of at most kMaxPlateFileBytes). The default
// target is the plate table's file name without its extension. Nothing is read half: a
// problem in either file gives no plate.
std::variant<plate::Plate, plate::Problem> readPlateFiles(const std::filesystem::path& table,
                                                          const std::filesystem::path& layout);

} // namespace quelt::importing
