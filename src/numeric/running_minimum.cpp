#include "numeric/running_minimum.h"

#include <limits>
#include <memory>

namespace quelt::numeric {

void forwardMinimum(std::span<const double> x, int span, std::span<double> out) {
  const int n = static_cast<int>(x.size());
  // Indexes of candidates for the minimum, their values increasing from front to back.
  const auto candidates = std::make_unique_for_overwrite<int[]>(x.size());
  int front = 0, back = 0;
  for (int j = n - 1; j >= 0; --j) {
    while (back > front &&
           x[static_cast<std::size_t>(candidates[static_cast<std::size_t>(back - 1)])] >=
               x[static_cast<std::size_t>(j)])
      --back;
    candidates[static_cast<std::size_t>(back++)] = j;
    // Stored from the back of x forward: the front holds the latest index.
    while (candidates[static_cast<std::size_t>(front)] > j + span)
      ++front;
    out[static_cast<std::size_t>(j)] =
        j + span < n ? x[static_cast<std::size_t>(candidates[static_cast<std::size_t>(front)])]
                     : std::numeric_limits<double>::quiet_NaN();
  }
}

} // namespace quelt::numeric
