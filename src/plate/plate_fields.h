#pragma once

// The fields of a plate summary's items, named as the outputs name them, in their order: one
// list of fields per well, standard curve, replicate group and quality finding. The JSON
// document and the CSV tables are both written from these, so that they always agree.

#include "plate/plate_summary.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quelt::plate {

struct Field;
using Fields = std::vector<Field>;
using Names = std::vector<std::string>;
// Text (none: null), a number (none or not finite: null), a truth value, a list of names, or a
// list of items (JSON only).
using FieldValue = std::variant<std::optional<std::string>, std::optional<double>, bool, Names,
                                std::vector<Fields>>;

struct Field {
  std::string key;
  FieldValue value;
};

Fields wellFields(const WellResult& well, const WellFigures& figures);
Fields curveFields(const StandardCurve& curve);
Fields groupFields(const ReplicateGroup& group, const std::vector<WellResult>& wells);
Fields qcFields(const QcFinding& finding);

} // namespace quelt::plate
