#include "numeric/running_median.h"

#include <algorithm>
#include <vector>

namespace quelt::numeric {

namespace {

// The window of one series sorted, changed one value at a time.
class SortedWindow {
public:
  void add(double v) { values_.insert(std::upper_bound(values_.begin(), values_.end(), v), v); }
  void remove(double v) { values_.erase(std::lower_bound(values_.begin(), values_.end(), v)); }
  double median() const { return values_[values_.size() / 2]; }

private:
  std::vector<double> values_;
};

// The running median of every stride-th sample from `first`: a series of its own.
void medianOfSeries(std::span<const double> x, int first, int reach, int stride,
                    std::span<double> out) {
  const int n = static_cast<int>(x.size());
  const int m = (n - first + stride - 1) / stride;
  const auto value = [&](int j) { return x[static_cast<std::size_t>(first + j * stride)]; };
  SortedWindow window;
  window.add(value(0));
  int half = 0; // the window holds j - half .. j + half
  for (int j = 0; j < m; ++j) {
    const int wanted = std::min({reach, j, m - 1 - j});
    // Moving on by one: the window either widens by two, keeps its width or narrows by two.
    if (j > 0) {
      if (wanted == half + 1) {
        window.add(value(j + wanted - 1));
        window.add(value(j + wanted));
      } else if (wanted == half) {
        window.remove(value(j - 1 - half));
        window.add(value(j + half));
      } else {
        window.remove(value(j - 1 - half));
        window.remove(value(j - half));
      }
    }
    half = wanted;
    out[static_cast<std::size_t>(first + j * stride)] = window.median();
  }
}

} // namespace

void runningMedian(std::span<const double> x, int reach, int stride, std::span<double> out) {
  const int n = static_cast<int>(x.size());
  stride = std::max(stride, 1);
  for (int first = 0; first < std::min(stride, n); ++first)
    medianOfSeries(x, first, std::max(reach, 0), stride, out);
}

} // namespace quelt::numeric
