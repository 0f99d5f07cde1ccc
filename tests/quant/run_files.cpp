/*
 * Turns a RunShape into run-file text, one line per reader interval, with a sigmoid for each
 * channel, optional noise and the temperature ramp.
 */
#include "run_files.h"

#include "test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace quelt::quant::test {

namespace {

constexpr double kSecondsPerTimeUnit = 0.95;

// At the onset the exponential is 1, so half the rise is reached: 1000 + 20000 / 2 = 11000 with
// the default curve.
double sigmoid(const Curve& c, double minutes) {
  return c.baseline + c.rise / (1.0 + std::exp(-(minutes - c.onsetMinutes) / c.widthMinutes));
}

} // namespace

double RunTemperature(double minutes) {
  return std::min(25.0 + 20.0 * minutes, 65.0);
}

std::string RunFileText(const RunShape& shape) {
  std::mt19937 random(shape.seed);
  // The distribution needs a positive deviation; the 1.0 is a filler that is not drawn from when
  // noise is off.
  std::normal_distribution<double> noise(0.0, shape.noise > 0 ? shape.noise : 1.0);
  auto noisy = [&](double v) { return shape.noise > 0 ? v + noise(random) : v; };

  std::string text = "Time,Chan A,Chan B,Temp\n";
  // The extra line is the reading at time zero: 40 minutes at 10 s give 241 lines.
  const int lines = static_cast<int>(shape.minutes * 60.0 / shape.stepSeconds) + 1;
  char line[160];
  for (int i = 0; i < lines; ++i) {
    const double seconds = i * shape.stepSeconds;
    const double minutes = seconds / 60.0;
    std::snprintf(line, sizeof line, "%.6f,%.4f,%.4f,%.3f\n", seconds / kSecondsPerTimeUnit,
                  noisy(sigmoid(shape.a, minutes)), noisy(sigmoid(shape.b, minutes)),
                  RunTemperature(minutes));
    text += line;
  }
  return text;
}

void WriteRunFile(const std::filesystem::path& path, const RunShape& shape) {
  quelt::test::writeFile(path, RunFileText(shape));
}

} // namespace quelt::quant::test
