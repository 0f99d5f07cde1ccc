#include "pipeline/crop_stage.h"

#include "data/data_store.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/stage_data.h"
#include "pipeline/stage_guard.h"
#include "pipeline/stage_tracker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quelt::pipeline {

namespace {

using data::croppedData;
using data::filteredData;
using data::kChannels;
namespace MP = panel::MainPanel;

// The samples of filteredData that one channel keeps: zero-based first index and length.
struct Stretch {
  int first = 0;
  int length = 0;
};

int fluorescenceRow(int c) {
  return c + 1;
}
int temperatureRow(int c) {
  return c + 5;
}

// Sample number (from 1) of the first sample whose temperature is not below T; n + 1 when the
// temperature never gets there.
int startFromTemperature(std::span<const double> temperature, double startTemp) {
  const auto reached = std::find_if(temperature.begin(), temperature.end(),
                                    [startTemp](double t) { return !(t < startTemp); });
  return static_cast<int>(reached - temperature.begin()) + 1;
}

void writeAutomaticLimits(double startTemp, int n) {
  for (int c = 0; c < kChannels; ++c) {
    if (!present(c)) continue;
    const int start =
        present(c + 4)
            ? startFromTemperature(samples(filteredData, temperatureRow(c), n), startTemp)
            : 1;
    // The cells go no higher than n, so a start temperature never reached leaves one sample.
    panel::setCellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Start, c + 1, start);
    panel::setCellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Stop, c + 1, n);
  }
}

// The channel's row of the table as it stands. Sample numbers are whole and count from 1; a
// Start below 1, a Stop below Start, or a Start past the data leaves the channel empty.
Stretch stretchFromTable(int c, int n) {
  const double start =
      std::trunc(panel::cellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Start, c + 1));
  const double stop =
      std::trunc(panel::cellValue(panel::mainpanel, MP::CroppingTable, CropColumn::Stop, c + 1));
  if (!(start >= 1) || !(stop >= start) || start > n) return {};
  const int first = static_cast<int>(start) - 1;
  const int last = static_cast<int>(std::min(stop, static_cast<double>(n))) - 1;
  return {first, last - first + 1};
}

void copyStretch(int c, Stretch stretch) {
  for (int r : {fluorescenceRow(c), temperatureRow(c)}) {
    const auto from = std::as_const(filteredData)
                          .row(r)
                          .subspan(static_cast<std::size_t>(stretch.first),
                                   static_cast<std::size_t>(stretch.length));
    std::copy(from.begin(), from.end(), croppedData.writable(r, stretch.length).begin());
  }
}

// Shorter channels repeat their last cropped sample up to the common length m. An empty
// channel has no last sample and stays 0.0.
void padToCommonLength(const std::array<Stretch, kChannels>& stretches, int m) {
  for (int k = 0; k < data::kSeries; ++k) {
    const int length = stretches[static_cast<std::size_t>(k % kChannels)].length;
    if (!present(k) || length == 0) continue;
    const auto row = samples(croppedData, k + 1, m);
    std::fill(row.begin() + length, row.end(), row[static_cast<std::size_t>(length - 1)]);
  }
}

// Samples a previous crop left in croppedData are not rebuilt by a shorter or emptier one.
void clearPreviousCrop() {
  const int previous = sampleCount(croppedData);
  for (int r = 0; r < data::kRows; ++r) {
    const auto row = samples(croppedData, r, previous);
    std::fill(row.begin(), row.end(), 0.0);
  }
}

} // namespace

int Crop(int, int control, int event, void*, int, int) {
  if (event != panel::Event::Commit) return 0;
  if (!inputReady(filteredData, control, {MP::Crop, MP::CroppingTable},
                  "You need filtered data first!"))
    return 0;

  const double startTemp = panel::getDouble(panel::mainpanel, MP::StartTemp);
  const int n = sampleCount(filteredData);
  // An edit of the table uses all four rows as they stand.
  if (control != MP::CroppingTable) writeAutomaticLimits(startTemp, n);

  clearPreviousCrop();
  std::array<Stretch, kChannels> stretches{};
  int m = 0;
  for (int c = 0; c < kChannels; ++c) {
    if (!present(c)) continue;
    stretches[static_cast<std::size_t>(c)] = stretchFromTable(c, n);
    copyStretch(c, stretches[static_cast<std::size_t>(c)]);
    m = std::max(m, stretches[static_cast<std::size_t>(c)].length);
  }
  croppedData.count = m;
  padToCommonLength(stretches, m);
  // Every channel's cropped time axis starts at 0 minutes.
  const auto time = samples(filteredData, 0, m);
  std::copy(time.begin(), time.end(), croppedData.writable(0, m).begin());

  panel::setMaximum(panel::mainpanel, MP::DecimationRes, m * data::intTime);
  TrackProgress(Stage::Cropped);
  return 0;
}

} // namespace quelt::pipeline
