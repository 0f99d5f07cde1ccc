#pragma once

// Generated run files in the four-column "MQ741" layout: time in units of 0.95 s, fluorescence
// of A and B, temperature in °C.

#include <filesystem>
#include <string>

namespace quelt::quant::test {

// One amplification curve: a baseline, a sigmoid rise centred on `onsetMinutes`.
struct Curve {
  double onsetMinutes = 20.0;
  double baseline = 1000.0;
  double rise = 20000.0;
  double widthMinutes = 1.5;
};

struct RunShape {
  Curve a;
  Curve b;
  double minutes = 40.0;     // length of the run
  double stepSeconds = 10.0; // reader interval
  double noise = 0.0;        // standard deviation of added noise, counts
  unsigned seed = 1;         // of the noise
};

// The temperature ramps from 25 °C to 65 °C over the first two minutes and holds.
double RunTemperature(double minutes);

// The text of a run file of that shape.
std::string RunFileText(const RunShape& shape);

void WriteRunFile(const std::filesystem::path& path, const RunShape& shape);

} // namespace quelt::quant::test
