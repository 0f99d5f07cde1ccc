/*
 * Parses a five-column CSV run into readings and prints readings back in the same layout, so a
 * test can alter a run between the two calls.
 */
#include "real_runs.h"

#include "test_support.h"

#include <cstdio>
#include <sstream>

namespace quelt::quant::test {

std::vector<Reading> readRun(const std::string& name) {
  std::istringstream text(
      quelt::test::readFile(quelt::test::sourcePath("tests/data/realdata/" + name)));
  std::vector<Reading> readings;
  std::string line;
  std::getline(text, line); // column names
  while (std::getline(text, line)) {
    // A line that does not yield five numbers is dropped, so positions in the result count parsed
    // readings, not file lines.
    Reading r{};
    if (std::sscanf(line.c_str(), "%lf,%lf,%lf,%lf,%lf", &r.index, &r.timeA, &r.a, &r.timeB,
                    &r.b) == 5)
      readings.push_back(r);
  }
  return readings;
}

std::string runText(const std::vector<Reading>& readings) {
  std::string text = "Index,Time A,A,Time B,B\n";
  char line[200];
  for (const Reading& r : readings) {
    // Seventeen significant digits bring each finite double back unchanged when the text is parsed
    // again.
    std::snprintf(line, sizeof line, "%.17g,%.17g,%.17g,%.17g,%.17g\n", r.index, r.timeA, r.a,
                  r.timeB, r.b);
    text += line;
  }
  return text;
}

} // namespace quelt::quant::test
