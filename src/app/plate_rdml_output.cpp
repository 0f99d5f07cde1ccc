#include "app/plate_rdml_output.h"

#include "app/batch_session.h"
#include "app/rdml_output.h"
#include "import/plate_rdml.h"
#include "import/rdml_writer.h"

#include <filesystem>

namespace quelt::app {

namespace {

namespace rdml = importing::rdml;

// A TTP (cycles, or minutes on a time axis) on the clock of the well's curve: the unit of its
// plate's axis.
double onAxis(plate::Axis axis, double ttp) {
  switch (axis) {
  case plate::Axis::Second:
    return ttp * 60.0;
  case plate::Axis::Hour:
    return ttp / 60.0;
  case plate::Axis::Cycle:
  case plate::Axis::Minute:
    break;
  }
  return ttp;
}

std::vector<rdml::WellOutcome> outcomesOf(const plate::Plate& plate,
                                          const plate::PlateSummary& summary) {
  std::vector<rdml::WellOutcome> outcomes;
  for (std::size_t i = 0; i < summary.wells.size(); ++i) {
    rdml::WellOutcome outcome;
    if (const auto& ttp = summary.wells[i].ttp) outcome.cq = onAxis(plate.axis, *ttp);
    if (const auto& estimate = summary.figures[i].estimate) outcome.quantity = estimate->value;
    outcomes.push_back(outcome);
  }
  return outcomes;
}

} // namespace

bool writePlateRdml(plate::Plate plate, const rdml::Document* source,
                    const plate::PlateSummary& summary, const std::string& tableFile,
                    const analysis::Settings& settings, const std::string& path) {
  // A plate table's document is made here; an RDML file's is written back as it was read.
  const rdml::Document made =
      source ? rdml::Document()
             : rdml::plateTableDocument(plate, std::filesystem::path(tableFile).stem().string());
  const rdml::Document& document = source ? *source : made;
  const files::WriteResult result =
      rdml::writeFile(path, document, rdml::plateCqs(plate, outcomesOf(plate, summary)),
                      programProvenance(analysis::settingsText(settings)));
  if (!result.ok()) reportWriteFailure(path, result.error);
  return result.ok();
}

} // namespace quelt::app
