#pragma once

// A plate's results as RDML: each well's Cq and estimated quantity, written back into the RDML
// document the plate came from, or, for a plate table, into a new document of the plate (its
// wells on a plate of 96 or 384, their curves, samples with the layout's types and quantities).

#include "import/rdml_document.h"
#include "import/rdml_writer.h"
#include "plate/plate.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quelt::importing::rdml {

// What one well of the plate gets written, in the order of the plate's wells: its Cq in the unit
// of its curve's axis (none: not found, written as -1) and its estimated quantity.
struct WellOutcome {
  std::optional<double> cq;
  std::optional<double> quantity;
};

// The new document of a plate table's wells: one experiment (kRunsExperiment) with one run named
// `run`, a reaction per well position holding a data element per target with its curve (times in
// the plate's axis unit as cycles), a sample per sample name with its type and quantity (given
// per target where its wells differ), and a target per target. Each well's place in it is set.
Document plateTableDocument(plate::Plate& plate, const std::string& run);

// The Cqs to write: one per well with a place in the document.
std::vector<FoundCq> plateCqs(const plate::Plate& plate, std::span<const WellOutcome> outcomes);

} // namespace quelt::importing::rdml
