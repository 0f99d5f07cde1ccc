#pragma once

#include <complex>
#include <vector>

#include "numeric/iir_filter.h"

namespace quelt::numeric {

// Poles of the analog Bessel low-pass prototype of the given order (1..IirFilter::kMaxOrder),
// phase-normalised so the phase reaches half its final value at 1 rad/s. Conjugate pairs are
// exact mirror images; the real pole of an odd order has a zero imaginary part. Empty when the
// order is out of range or the root finder fails to converge.
std::vector<std::complex<double>> besselPrototypePoles(int order);

// Digital Bessel low-pass as second-order sections, in the order and pairing SciPy's zpk2sos
// ('nearest') gives; the overall gain sits in the first section. Empty when the order is out of
// range or fc is not in (0, fs/2).
std::vector<SecondOrderSection> besselLowPassSections(int order, double fs, double fc);

} // namespace quelt::numeric
