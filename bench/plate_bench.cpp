// A 384-well plate: its plate table and layout read and combined, and the plate's figures made
// from 384 wells' results and written as JSON and CSV. The analysis of each well is not here.

#include "import/plate_files.h"
#include "plate/plate_output.h"
#include "plate/plate_summary.h"

#include "synthetic_plate.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace quelt;

using bench::kPlateWells;
using bench::plateTable;

void BM_ReadPlate(benchmark::State& state) {
  const std::string table = plateTable(static_cast<int>(state.range(0)));
  const std::string rows = bench::plateLayout();
  for (auto _ : state) {
    auto parsedTable = importing::parsePlateTable(table, "PLATE.csv");
    auto parsedLayout = importing::parseLayout(rows, "LAYOUT.csv");
    auto plate = importing::plateOf(std::get<importing::PlateTable>(parsedTable),
                                    std::get<std::vector<importing::LayoutRow>>(parsedLayout),
                                    "PLATE", "PLATE.csv", "LAYOUT.csv");
    benchmark::DoNotOptimize(plate);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * table.size()));
}
BENCHMARK(BM_ReadPlate)->Arg(40)->Arg(300)->Unit(benchmark::kMillisecond);

// Results as the analysis would give them: standards on a line with a little scatter, the
// lowest level partly detected, NTCs negative.
std::vector<plate::WellResult> results() {
  std::vector<plate::WellResult> wells;
  const std::string text = bench::plateLayout();
  auto rows = std::get<std::vector<importing::LayoutRow>>(importing::parseLayout(text, "L"));
  for (const importing::LayoutRow& row : rows) {
    plate::WellResult w;
    w.well = row.well;
    w.sample = row.sample;
    w.type = row.type;
    w.quantity = row.quantity;
    w.target = "T";
    const double scatter = 0.05 * std::sin(static_cast<double>(wells.size()));
    const double q = row.quantity ? row.quantity->value : 50.0 + static_cast<double>(wells.size());
    const bool missed = row.type == plate::SampleType::Ntc || (q == 10 && row.well == "A1");
    w.call = missed ? quant::Call::Negative : quant::Call::Positive;
    if (!missed) w.ttp = 38.0 - 3.32 * std::log10(q) + scatter;
    w.snr = 30;
    w.ttpStep = 0;
    wells.push_back(w);
  }
  return wells;
}

void BM_SummarizePlate(benchmark::State& state) {
  const std::vector<plate::WellResult> wells = results();
  for (auto _ : state) {
    auto summary = plate::summarizePlate(wells, plate::TtpUnit::Cycle, {{"B7"}});
    const auto& s = std::get<plate::PlateSummary>(summary);
    std::string out =
        plate::plateJson(s) + plate::wellsCsv(s) + plate::curvesCsv(s) + plate::groupsCsv(s);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_SummarizePlate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
