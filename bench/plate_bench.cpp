// A 384-well plate: its plate table and layout read and combined, and the plate's figures made
// from 384 wells' results and written as JSON and CSV. The analysis of each well is not here.

#include "import/plate_files.h"
#include "plate/plate_output.h"
#include "plate/plate_summary.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace quelt;

constexpr int kRows = 16;
constexpr int kColumns = 24;
constexpr int kWells = kRows * kColumns;
constexpr int kStandardLevels = 8;
constexpr int kReplicates = 3;

std::string wellAt(int index) {
  return std::string(1, static_cast<char>('A' + index / kColumns)) +
         std::to_string(index % kColumns + 1);
}

// Sigmoid curves rising later well by well, a reading every 15 s.
std::string plateTable(int readings) {
  std::string text = "Time (s)";
  for (int w = 0; w < kWells; ++w)
    text += "," + wellAt(w);
  text += "\n";
  char number[32];
  for (int r = 0; r < readings; ++r) {
    std::snprintf(number, sizeof number, "%d", r * 15);
    text += number;
    for (int w = 0; w < kWells; ++w) {
      const double rise = 0.3 * readings + 0.1 * (w % 40);
      std::snprintf(number, sizeof number, ",%.5f", 1.0 + 4.0 / (1.0 + std::exp(rise - r)));
      text += number;
    }
    text += "\n";
  }
  return text;
}

// Standards in triplicate over eight tenfold levels, NTCs, unknowns in triplicate.
std::string layout() {
  std::string text = "well,sample,type,quantity,target\n";
  for (int w = 0; w < kWells; ++w) {
    const int level = w / kReplicates;
    if (level < kStandardLevels)
      text += wellAt(w) + ",STD" + std::to_string(level) + ",std," +
              std::to_string(static_cast<long long>(std::pow(10.0, level + 1))) + ",\n";
    else if (w < kStandardLevels * kReplicates + 6)
      text += wellAt(w) + ",NTC,ntc,,\n";
    else
      text += wellAt(w) + ",U" + std::to_string(w / kReplicates) + ",unkn,,\n";
  }
  return text;
}

void BM_ReadPlate(benchmark::State& state) {
  const std::string table = plateTable(static_cast<int>(state.range(0)));
  const std::string rows = layout();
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
  const std::string text = layout();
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
