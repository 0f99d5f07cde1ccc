#include "numeric/iir_filter.h"

#include <algorithm>

#include "numeric/bessel_design.h"

namespace quelt::numeric {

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
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const SecondOrderSection& c = sections_[s];
    std::array<double, 2>& z = state_[s];
    const double y = c.b0 * x + z[0];
    z[0] = c.b1 * x - c.a1 * y + z[1];
    z[1] = c.b2 * x - c.a2 * y;
    x = y;
  }
  return x;
}

void IirFilter::filter(std::span<const double> in, std::span<double> out) {
  const std::size_t n = std::min(in.size(), out.size());
  for (std::size_t i = 0; i < n; ++i)
    out[i] = step(in[i]);
}

} // namespace quelt::numeric
