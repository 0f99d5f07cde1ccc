#include "pipeline/normalisation.h"

#include "data/data_store.h"
#include "numeric/array_ops.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "pipeline/analyze_stage.h"
#include "pipeline/stage_data.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace quelt::pipeline {

namespace {

using data::decimData;
using data::kChannels;
namespace MP = panel::MainPanel;

// The decimated sample `minutes` after the crop start; the last sample when the data end
// sooner (or when the time is not a number).
int sampleAfter(double minutes, Decimation decimation, int n) {
  const double index = 60 * minutes / data::intTime / decimation.factor;
  if (n > index) return static_cast<int>(std::trunc(std::max(index, 0.0)));
  return std::max(n - 1, 0);
}

double normCell(int column, int row) {
  return panel::cellValue(panel::mainpanel, MP::NormTable, column, row);
}
void setNormCell(int column, int row, double value) {
  panel::setCellValue(panel::mainpanel, MP::NormTable, column, row, value);
}

void scaleRow(std::span<const double> x, double divisor, double offset, std::span<double> row) {
  if (!usableDivisor(divisor)) {
    makeUnknown(row);
    return;
  }
  numeric::linearMap(x, 1 / divisor, -offset / divisor, row);
  keepFiniteOrUnknown(row);
}

} // namespace

void limitNormalisationTimes() {
  panel::setMinimum(panel::mainpanel, MP::PosTime,
                    panel::getDouble(panel::mainpanel, MP::NormTime));
  panel::setMaximum(panel::mainpanel, MP::NormTime,
                    panel::getDouble(panel::mainpanel, MP::PosTime));
}

void writeNormalisationTimes(Decimation decimation) {
  const int n = sampleCount(decimData);
  const int norm = sampleAfter(panel::getDouble(panel::mainpanel, MP::NormTime), decimation, n);
  const int pos = sampleAfter(panel::getDouble(panel::mainpanel, MP::PosTime), decimation, n);
  for (int c = 0; c < kChannels; ++c) {
    if (!present(c)) continue;
    setNormCell(NormColumn::Time, normRow(c), decimData.at(0, norm));
    setNormCell(NormColumn::Time, posRow(c), decimData.at(0, pos));
  }
}

NormMarks normalisationSamples() {
  NormMarks marks{};
  for (int c = 0; c < kChannels; ++c)
    marks[static_cast<std::size_t>(c)] = {GetSampleNumFromNormTable(normRow(c)),
                                          GetSampleNumFromNormTable(posRow(c))};
  return marks;
}

void writeFlatness(const NormMarks& marks) {
  const int n = sampleCount(data::diffData);
  for (int c = 0; c < kChannels; ++c) {
    if (!present(c)) continue;
    const auto derivative =
        samples(data::diffData, c + 1, n)
            .subspan(static_cast<std::size_t>(std::min(marks[static_cast<std::size_t>(c)].pos, n)));
    const double flatness = std::accumulate(derivative.begin(), derivative.end(), 0.0);
    panel::setCellValue(panel::mainpanel, MP::SubNegTable, SubNegColumn::Flatness, c + 1, flatness);
  }
}

void writeNormalisationValues(const NormMarks& marks) {
  for (int c = 0; c < kChannels; ++c) {
    if (!present(c)) continue;
    const ChannelMarks& m = marks[static_cast<std::size_t>(c)];
    setNormCell(NormColumn::Value, normRow(c), decimData.at(c + 1, m.norm));
    setNormCell(NormColumn::Value, posRow(c), decimData.at(c + 1, m.pos));
  }
}

void normalise() {
  const int n = sampleCount(decimData);
  for (int c = 0; c < kChannels; ++c) {
    if (!present(c)) continue;
    const double norm = normCell(NormColumn::Value, normRow(c));
    const double pos = normCell(NormColumn::Value, posRow(c));
    const auto x = samples(std::as_const(decimData), c + 1, n);
    scaleRow(x, norm, 0.0, samples(data::normData, c + 1, n));
    scaleRow(x, pos - norm, norm, samples(data::compData, c + 1, n));
  }
}

} // namespace quelt::pipeline
