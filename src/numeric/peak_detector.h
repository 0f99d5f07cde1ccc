#pragma once

#include <span>
#include <vector>

namespace quelt::numeric {

struct Peak {
  double location;         // fractional sample index
  double amplitude;        // height of the fitted quadratic at the location
  double secondDerivative; // of the fitted quadratic, per sample squared
};

// Maxima of x found with a sliding least-squares quadratic of `width` samples (width >= 3):
// a maximum lies where the fitted slope at the window centre goes from positive to zero or
// negative. Only peaks whose amplitude is at least threshold, in increasing location. Windows
// holding a non-finite sample report nothing. O(n).
//
// Windows start at s = 0..n-width and are centred at s + m, m = (width - 1) / 2. When the slope
// b of window s-1 is positive and that of window s is zero or negative, the maximum lies at
// s - 1 + m + b(s-1) / (b(s-1) - b(s)); its amplitude and second derivative are those of window
// s's quadratic. Fewer than width + 1 samples, or width < 3, give no peaks.
std::vector<Peak> detectPeaks(std::span<const double> x, double threshold, int width);

// Rounds a fractional peak location to a sample index: floor(location + 0.5). location must be
// finite.
long roundLocation(double location);

} // namespace quelt::numeric
