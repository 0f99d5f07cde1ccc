// Analyses run files with QUELT Analysis' library: every run as `analyze --json` prints it, then
// the first run again stage by stage, with its differentiated curve's highest point.
//
//   quelt-api-example [--set NAME=VALUE]... RUN.csv...

#include <quelt/analysis.h>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  quelt::Settings settings = quelt::Settings::freshStart();
  std::vector<std::string> runs;
  try {
    for (int i = 1; i < argc; ++i) {
      if (std::strcmp(argv[i], "--set") == 0 && i + 1 < argc) {
        const std::string assignment = argv[++i];
        const auto equals = assignment.find('=');
        if (equals == std::string::npos) throw quelt::Error("--set takes NAME=VALUE");
        settings.set(assignment.substr(0, equals), assignment.substr(equals + 1));
      } else {
        runs.emplace_back(argv[i]);
      }
    }
  } catch (const quelt::Error& e) {
    std::cerr << "quelt-api-example: " << e.what() << '\n';
    return 2;
  }
  if (runs.empty()) {
    std::cerr << "usage: quelt-api-example [--set NAME=VALUE]... RUN.csv...\n";
    return 2;
  }

  // One result per run, as the command line gives it.
  bool allOk = true;
  for (const std::string& path : runs) {
    const quelt::Result result = quelt::analyzeFile(path, settings);
    std::cout << quelt::toJson(result) << '\n';
    allOk = allOk && result.ok;
  }

  // The finer interface: the run as read, then every stage's series.
  try {
    const quelt::Run run = quelt::Run::fromFile(runs.front(), settings);
    const quelt::Analysis analysis = quelt::analyze(run, settings);
    const auto time = analysis.time(quelt::Stage::Differentiated);
    const auto slope = analysis.series(quelt::Stage::Differentiated, quelt::Series::A);
    if (!slope.empty()) {
      const auto top = std::max_element(slope.begin(), slope.end());
      const auto at = static_cast<std::size_t>(top - slope.begin());
      std::cerr << run.name() << ": " << run.times(0).size() << " readings, steepest rise of A at "
                << time[at] << " min, TTP A "
                << (analysis.result().channels[0].ttp
                        ? std::to_string(*analysis.result().channels[0].ttp)
                        : std::string("none"))
                << " (" << analysis.result().searchMethod << ")\n";
    }
  } catch (const quelt::Error& e) {
    std::cerr << runs.front() << ": " << e.what() << '\n';
    allOk = false;
  }
  return allOk ? 0 : 1;
}
