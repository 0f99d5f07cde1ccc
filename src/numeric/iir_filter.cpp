#include "numeric/iir_filter.h"

#include <algorithm>

#include "numeric/bessel_design.h"

namespace quelt::numeric {

namespace {

// One sample through one section in transposed direct form II; its delay cells move on.
double sectionStep(const SecondOrderSection& c, std::array<double, 2>& z, double x) {
  const double y = c.b0 * x + z[0];
  z[0] = c.b1 * x - c.a1 * y + z[1];
  z[1] = c.b2 * x - c.a2 * y;
  return y;
}

// Series taken in one loop by filterSideBySide: enough independent chains to keep the
// arithmetic units busy, few enough for their delay cells to stay close at hand.
constexpr std::size_t kSeriesPerGroup = 4;

} // namespace

std::optional<IirFilter> IirFilter::lowPass(int order) {
  if (order < 1 || order > kMaxOrder) return std::nullopt;
  IirFilter filter(order);
  // Room for the largest design up front, so redesigning never reallocates.
  filter.sections_.reserve(kMaxSections);
  return filter;
}

bool IirFilter::designBessel(double fs, double fcLow, double /*fcHigh*/) {
  auto sections = besselLowPassSections(order_, fs, fcLow);
  sections_.assign(sections.begin(), sections.end());
  reset();
  return !sections_.empty();
}

void IirFilter::reset() {
  state_ = {};
}

void IirFilter::prime(double value) {
  // Steady state of each transposed direct form II section under a constant input: the output
  // is the input times the section's DC gain, and both delay cells hold what that implies.
  double x = value;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const SecondOrderSection& c = sections_[s];
    const double y = x * (c.b0 + c.b1 + c.b2) / (1.0 + c.a1 + c.a2);
    state_[s] = {y - c.b0 * x, c.b2 * x - c.a2 * y};
    x = y;
  }
}

double IirFilter::step(double x) {
  // An undesigned record has no sections and passes the sample through.
  for (std::size_t s = 0; s < sections_.size(); ++s)
    x = sectionStep(sections_[s], state_[s], x);
  return x;
}

void IirFilter::filter(std::span<const double> in, std::span<double> out) {
  Series one{in, out, state_};
  filterSideBySide({&one, 1}, 0);
  state_ = one.state;
}

void IirFilter::filterSideBySide(std::span<Series> series, int leadIn) const {
  std::size_t n = series.empty() ? 0 : series[0].in.size();
  for (const Series& one : series)
    n = std::min({n, one.in.size(), one.out.size()});
  if (n == 0) return;
  for (std::size_t first = 0; first < series.size(); first += kSeriesPerGroup)
    filterGroup(series.subspan(first, std::min(kSeriesPerGroup, series.size() - first)), n, leadIn);
}

// Up to kSeriesPerGroup series, sample by sample: each section takes the sample of every series
// before the next section runs. The delay cells are copied into the call, where writing the
// output cannot reach them, and back at the end.
void IirFilter::filterGroup(std::span<Series> group, std::size_t n, int leadIn) const {
  const std::size_t count = group.size();
  std::array<State, kSeriesPerGroup> z;
  std::array<double, kSeriesPerGroup> x{};
  for (std::size_t k = 0; k < count; ++k)
    z[k] = group[k].state;
  const auto cascade = [&] {
    for (std::size_t s = 0; s < sections_.size(); ++s)
      for (std::size_t k = 0; k < count; ++k)
        x[k] = sectionStep(sections_[s], z[k][s], x[k]);
  };
  for (int i = 0; i < leadIn; ++i) {
    for (std::size_t k = 0; k < count; ++k)
      x[k] = group[k].in[0];
    cascade();
  }
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t k = 0; k < count; ++k)
      x[k] = group[k].in[i];
    cascade();
    for (std::size_t k = 0; k < count; ++k)
      group[k].out[i] = x[k];
  }
  for (std::size_t k = 0; k < count; ++k)
    group[k].state = z[k];
}

} // namespace quelt::numeric
