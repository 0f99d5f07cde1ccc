#include "numeric/iir_filter.h"

#include <algorithm>
#include <utility>

#include "numeric/bessel_design.h"

namespace quelt::numeric {

namespace {

// Two series side by side in one SSE2 register. Every operation on a pair is the same IEEE
// operation on each half, so each series gets exactly the rounding it would get alone.
using Pair = double __attribute__((vector_size(16)));

struct PairSection {
  Pair b0, b1, b2, a1, a2;
};

// Up to two pairs run together: with their states in registers the compiler interleaves four
// independent sample-to-sample chains, which hides most of the latency of each. More pairs at
// once would no longer fit the sixteen SSE registers for the common orders.
constexpr std::size_t kMaxPairs = 2;
constexpr std::size_t kLanesPerPass = 2 * kMaxPairs;

// The series of one pass, a pair's halves at 2p and 2p + 1.
struct Pass {
  std::array<const double*, kLanesPerPass> in{};
  std::array<double*, kLanesPerPass> out{};
  std::array<IirFilter::State*, kLanesPerPass> state{};
};

Pair both(double v) {
  return Pair{v, v};
}

// The cascade for `Sections` sections over `Pairs` pairs of series. The section and pair counts
// are compile-time constants, so the loops unroll and every delay cell lives in a register
// instead of going through memory between samples. The arithmetic per section and sample is the
// plain transposed direct form II, in this order, so the results match filter() bit for bit.
template <std::size_t Sections, std::size_t Pairs>
void filterPairs(const SecondOrderSection* sos, const Pass& pass, std::size_t n) {
  PairSection c[Sections];
  Pair z0[Sections][Pairs], z1[Sections][Pairs];
#pragma GCC unroll 16
  for (std::size_t s = 0; s < Sections; ++s) {
    c[s] = {both(sos[s].b0), both(sos[s].b1), both(sos[s].b2), both(sos[s].a1), both(sos[s].a2)};
#pragma GCC unroll 16
    for (std::size_t p = 0; p < Pairs; ++p) {
      const auto& lo = *pass.state[2 * p];
      const auto& hi = *pass.state[2 * p + 1];
      z0[s][p] = Pair{lo[s][0], hi[s][0]};
      z1[s][p] = Pair{lo[s][1], hi[s][1]};
    }
  }
  std::array<const double*, 2 * Pairs> in;
  std::array<double*, 2 * Pairs> out;
  std::copy_n(pass.in.begin(), 2 * Pairs, in.begin());
  std::copy_n(pass.out.begin(), 2 * Pairs, out.begin());

  for (std::size_t i = 0; i < n; ++i) {
    Pair x[Pairs];
#pragma GCC unroll 16
    for (std::size_t p = 0; p < Pairs; ++p)
      x[p] = Pair{in[2 * p][i], in[2 * p + 1][i]};
#pragma GCC unroll 16
    for (std::size_t s = 0; s < Sections; ++s) {
#pragma GCC unroll 16
      for (std::size_t p = 0; p < Pairs; ++p) {
        const Pair y = c[s].b0 * x[p] + z0[s][p];
        z0[s][p] = c[s].b1 * x[p] - c[s].a1 * y + z1[s][p];
        z1[s][p] = c[s].b2 * x[p] - c[s].a2 * y;
        x[p] = y;
      }
    }
#pragma GCC unroll 16
    for (std::size_t p = 0; p < Pairs; ++p) {
      out[2 * p][i] = x[p][0];
      out[2 * p + 1][i] = x[p][1];
    }
  }

#pragma GCC unroll 16
  for (std::size_t s = 0; s < Sections; ++s) {
#pragma GCC unroll 16
    for (std::size_t p = 0; p < Pairs; ++p) {
      auto& lo = *pass.state[2 * p];
      auto& hi = *pass.state[2 * p + 1];
      lo[s] = {z0[s][p][0], z1[s][p][0]};
      hi[s] = {z0[s][p][1], z1[s][p][1]};
    }
  }
}

using PassKernel = void (*)(const SecondOrderSection*, const Pass&, std::size_t);

template <std::size_t Pairs, std::size_t... S>
constexpr std::array<PassKernel, sizeof...(S)> kernelsFor(std::index_sequence<S...>) {
  return {&filterPairs<S + 1, Pairs>...};
}

// kKernels[pairs - 1][sections - 1].
constexpr std::array<std::array<PassKernel, IirFilter::kMaxSections>, kMaxPairs> kKernels{
    kernelsFor<1>(std::make_index_sequence<IirFilter::kMaxSections>{}),
    kernelsFor<2>(std::make_index_sequence<IirFilter::kMaxSections>{})};

std::size_t laneLength(const IirFilter::Lane& lane) {
  return std::min(lane.in.size(), lane.out.size());
}

// Samples [from, from + n) of up to kLanesPerPass lanes in one pass. An odd lane count is made
// even with a twin of the last lane: it reads the same samples, writes the same values to the
// same places and carries a scratch copy of the state, so it changes nothing.
void filterPass(std::span<const SecondOrderSection> sections,
                std::span<const IirFilter::Lane> lanes, std::size_t from, std::size_t n) {
  Pass pass;
  IirFilter::State twinState{};
  const std::size_t count = lanes.size();
  for (std::size_t k = 0; k < count; ++k) {
    pass.in[k] = lanes[k].in.data() + from;
    pass.out[k] = lanes[k].out.data() + from;
    pass.state[k] = lanes[k].state;
  }
  if (count % 2 != 0) {
    twinState = *lanes[count - 1].state;
    pass.in[count] = pass.in[count - 1];
    pass.out[count] = pass.out[count - 1];
    pass.state[count] = &twinState;
  }
  const std::size_t pairs = (count + 1) / 2;
  kKernels[pairs - 1][sections.size() - 1](sections.data(), pass, n);
}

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
  state_ = State{};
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
  const Lane lane{in, out, &state_};
  filterLanes({&lane, 1});
}

void IirFilter::filterLanes(std::span<const Lane> lanes) const {
  if (sections_.empty() || sections_.size() > kMaxSections) {
    // An undesigned record passes samples through unchanged.
    for (const Lane& lane : lanes)
      if (lane.in.data() != lane.out.data())
        std::copy_n(lane.in.begin(), laneLength(lane), lane.out.begin());
    return;
  }
  for (std::size_t first = 0; first < lanes.size(); first += kLanesPerPass) {
    const auto group = lanes.subspan(first, std::min(kLanesPerPass, lanes.size() - first));
    // The length all lanes of the group share runs side by side, any longer tails one by one.
    std::size_t shared = laneLength(group[0]);
    for (const Lane& lane : group)
      shared = std::min(shared, laneLength(lane));
    filterPass(sections_, group, 0, shared);
    for (std::size_t k = 0; k < group.size(); ++k)
      if (laneLength(group[k]) > shared)
        filterPass(sections_, group.subspan(k, 1), shared, laneLength(group[k]) - shared);
  }
}

} // namespace quelt::numeric
