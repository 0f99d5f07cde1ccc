// A plate table and its layout from bytes (split at the first NUL byte): each read on its own,
// then combined into a plate whose wells go through the plate's figures and its outputs. The
// TTP of a well is the time of its highest reading, its call positive when that reading stands
// above the first.

#include "fuzz_program.h"
#include "import/plate_files.h"
#include "plate/plate_output.h"
#include "plate/plate_summary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace quelt;
using fuzz::require;

// What plateOf may rely on in a table that was read: one row of readings per well, each as long as
// the time axis.
void checkTable(const importing::PlateTable& table) {
  require(!table.x.empty() && table.fluorescence.size() == table.wells.size(), "a table half read");
  // Times must rise strictly: 0, 15, 15 fails at the third. The first has no predecessor to
  // compare with.
  for (std::size_t i = 0; i < table.x.size(); ++i)
    require(std::isfinite(table.x[i]) && (i == 0 || table.x[i] > table.x[i - 1]),
            "times that do not rise");
  for (const auto& readings : table.fluorescence) {
    require(readings.size() == table.x.size(), "a well with a reading missing");
    require(
        std::all_of(readings.begin(), readings.end(), [](double v) { return std::isfinite(v); }),
        "a reading that is not finite");
  }
}

// Needs a curve with at least one reading, since the highest and the first are dereferenced;
// summarize checks this before each call.
plate::WellResult resultOf(const plate::Plate& p, const plate::Well& well) {
  plate::WellResult result = plate::describedWell(well);
  // Of equal highest readings the first is taken: 1, 3, 3 at times 0, 15, 30 gives index 1, time
  // 15.
  const auto highest =
      std::max_element(well.curve.fluorescence.begin(), well.curve.fluorescence.end());
  const std::size_t at = static_cast<std::size_t>(highest - well.curve.fluorescence.begin());
  // A flat or falling curve has its first reading as the highest, so it becomes negative and is
  // given no TTP here.
  if (*highest > well.curve.fluorescence.front()) {
    result.call = quant::Call::Positive;
    result.ttp = plate::inTtpUnit(p.axis, well.curve.x[at]);
  } else {
    result.call = quant::Call::Negative;
  }
  // A single reading has no spacing between times, hence a step of 0.
  result.ttpStep = well.curve.x.size() > 1 ? 1.0 : 0.0;
  return result;
}

// Takes a combined plate through results, figures and text outputs; the results keep the order of
// the plate's wells.
void summarize(const plate::Plate& p) {
  std::vector<plate::WellResult> results;
  for (const plate::Well& well : p.wells) {
    require(!well.curve.x.empty() && well.curve.x.size() == well.curve.fluorescence.size(),
            "a well without its curve");
    results.push_back(resultOf(p, well));
  }
  // Leaving out the first well exercises exclusion too. The name comes from the plate itself, so a
  // refusal to exclude it is a failure; an empty plate excludes nothing.
  const std::vector<std::string> exclude =
      p.wells.empty() ? std::vector<std::string>{} : std::vector{p.wells.front().well};
  auto summary = plate::summarizePlate(results, plate::ttpUnitOf(p.axis), {exclude});
  const auto* s = std::get_if<plate::PlateSummary>(&summary);
  require(s != nullptr, "a well of the plate could not be excluded");
  require(s->figures.size() == s->wells.size(), "figures lost");
  // A curve may have no line, which is accepted; one that has a line must rest on three points or
  // more.
  for (const plate::StandardCurve& curve : s->curves)
    if (curve.line) require(curve.line->n >= 3, "a curve of fewer than three points");
  require(plate::plateJson(*s).back() == '\n', "a JSON document cut short");
  // Even a plate without curves or groups has to give a header line, so an empty string fails.
  require(!plate::wellsCsv(*s).empty() && !plate::curvesCsv(*s).empty() &&
              !plate::groupsCsv(*s).empty(),
          "a CSV table without its header");
}

} // namespace

// Each text's problem is checked before either can end the run, so a bad table does not hide a bad
// layout's message.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(bytes), size);
  // Without a NUL the whole input is the table and the layout is empty. Later NULs stay in the
  // layout text.
  const std::size_t split = std::min(input.find('\0'), input.size());
  const std::string tableText = input.substr(0, split);
  const std::string layoutText = split < input.size() ? input.substr(split + 1) : std::string();

  auto table = importing::parsePlateTable(tableText, "PLATE.csv");
  auto layout = importing::parseLayout(layoutText, "LAYOUT.csv");
  // rfind from position 0 can match only at the start, so this asks that the problem begin with
  // the file's name.
  if (const auto* problem = std::get_if<plate::Problem>(&table))
    require(problem->text.rfind("PLATE.csv", 0) == 0, "a table problem that names no file");
  else
    checkTable(std::get<importing::PlateTable>(table));
  if (const auto* problem = std::get_if<plate::Problem>(&layout))
    require(problem->text.rfind("LAYOUT.csv", 0) == 0, "a layout problem that names no file");
  // Index 0 is the value that was read in both variants; past this line the std::get calls below
  // cannot throw.
  if (table.index() != 0 || layout.index() != 0) return 0;

  auto combined = importing::plateOf(std::get<importing::PlateTable>(table),
                                     std::get<std::vector<importing::LayoutRow>>(layout), "PLATE",
                                     "PLATE.csv", "LAYOUT.csv");
  // Two readable files may still not fit together; plateOf then gives no plate and there is
  // nothing to summarize.
  if (const auto* p = std::get_if<plate::Plate>(&combined)) summarize(*p);
  return 0;
}
