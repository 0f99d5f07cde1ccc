#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace quelt::numeric {

// One second-order section: b0 b1 b2 over a0 = 1, a1 a2 (SciPy's sos row without a0).
struct SecondOrderSection {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
};

// Low-pass IIR filter record: coefficients as a cascade of second-order sections plus their
// running state (transposed direct form II). The state carries over between filter calls until
// reset(), so filtering a priming run and then the data equals filtering their concatenation.
class IirFilter {
public:
  static constexpr int kMaxOrder = 20;
  static constexpr std::size_t kMaxSections = (kMaxOrder + 1) / 2;

  // A low-pass record of order 1..20, or none for any other order.
  static std::optional<IirFilter> lowPass(int order);

  // Bessel low-pass, phase-normalised, bilinear transform with the cut-off pre-warped; the same
  // sections as scipy.signal.bessel(N, fcLow, 'low', norm='phase', output='sos', fs=fs).
  // fcHigh is accepted for symmetry with band filters and ignored. Returns false (leaving the
  // record unusable) when fcLow is not in (0, fs/2).
  bool designBessel(double fs, double fcLow, double fcHigh);

  // True once designBessel has succeeded. An undesigned record passes samples through unchanged.
  bool designed() const { return !sections_.empty(); }

  void reset(); // all section states zero
  // Sets the state a long run of the constant `value` would leave, so filtering that constant
  // returns it from the first sample (the low-pass has unit gain at DC).
  void prime(double value);
  // One sample through the cascade; the state moves on.
  double step(double x);
  void filter(std::span<const double> in, std::span<double> out); // in and out may be the same
  void filterInPlace(std::span<double> data) { filter(data, data); }

  // The two delay cells of every section, all zero at rest.
  using State = std::array<std::array<double, 2>, kMaxSections>;
  // One series of filterSideBySide with its own state, which moves on. in and out may be the same.
  struct Series {
    std::span<const double> in;
    std::span<double> out;
    State state{};
  };
  // Every series through this cascade, each exactly as filter() would take it alone: first
  // `leadIn` copies of its first sample (their output dropped; a priming run that starts the
  // output at the data's level), then the samples all the series have. One series is a single
  // chain of dependent operations from sample to sample; taking several in one loop lets the
  // processor work on their chains at the same time.
  void filterSideBySide(std::span<Series> series, int leadIn) const;

  int order() const { return order_; }
  const std::vector<SecondOrderSection>& sections() const { return sections_; }

private:
  explicit IirFilter(int order) : order_(order) {}
  void filterGroup(std::span<Series> group, std::size_t n, int leadIn) const;

  int order_;
  std::vector<SecondOrderSection> sections_;
  State state_{};
};

} // namespace quelt::numeric
