#include "numeric/iir_filter.h"

#include <algorithm>

#include "numeric/bessel_design.h"

namespace quelt::numeric {

std::optional<IirFilter> IirFilter::lowPass(int order) {
  if (order < 1 || order > kMaxOrder) return std::nullopt;
  IirFilter filter(order);
  // Room for the largest design up front, so redesigning never reallocates.
  filter.sections_.reserve((kMaxOrder + 1) / 2);
  filter.state_.reserve((kMaxOrder + 1) / 2);
  return filter;
}

bool IirFilter::designBessel(double fs, double fcLow, double /*fcHigh*/) {
  auto sections = besselLowPassSections(order_, fs, fcLow);
  sections_.assign(sections.begin(), sections.end());
  state_.assign(sections_.size(), {0.0, 0.0});
  return !sections_.empty();
}

void IirFilter::reset() {
  std::fill(state_.begin(), state_.end(), std::array<double, 2>{0.0, 0.0});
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

void IirFilter::filter(std::span<const double> in, std::span<double> out) {
  const std::size_t n = std::min(in.size(), out.size());
  if (sections_.empty()) {
    // An undesigned record passes samples through unchanged.
    if (in.data() != out.data()) std::copy_n(in.begin(), n, out.begin());
    return;
  }
  const std::size_t count = sections_.size();
  const SecondOrderSection* sos = sections_.data();
  std::array<double, 2>* z = state_.data();
  for (std::size_t i = 0; i < n; ++i) {
    double x = in[i];
    for (std::size_t s = 0; s < count; ++s) {
      const SecondOrderSection& c = sos[s];
      const double y = c.b0 * x + z[s][0];
      z[s][0] = c.b1 * x - c.a1 * y + z[s][1];
      z[s][1] = c.b2 * x - c.a2 * y;
      x = y;
    }
    out[i] = x;
  }
}

} // namespace quelt::numeric
