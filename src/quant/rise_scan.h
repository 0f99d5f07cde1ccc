#pragma once

// Finding where a curve leaves its baseline for good, without being told how noisy it is.

#include <memory>
#include <span>

namespace quelt::quant {

// A rise must stand this many baseline spreads (robust standard deviations) above the
// baseline: the customary detection threshold of real-time amplification, and far more than
// noise or wander reach within a sustained stretch.
inline constexpr double kThresholdSpreads = 10.0;
// Below twice the detection threshold the threshold lies above the middle of the rise.
inline constexpr double kWeakSpreads = 2 * kThresholdSpreads;

// Samples of the curve the scan works on. The search window runs from `first` to `last`
// (inclusive); the samples after it are used only to see whether a rise is sustained.
struct ScanRange {
  int first = 0;
  int last = 0;
  int baselineMinimum = 1; // the fewest baseline samples a threshold may be built from
  int sustain = 1;         // samples after a candidate that must stay above the threshold
  // Samples the baseline must not take (non-zero), as long as the curve; empty: none.
  std::span<const unsigned char> leftOut = {};
};

struct RiseScan {
  bool found = false;
  int candidate = -1;      // the first sample whose sustained stretch stands above the threshold
  double median = 0;       // baseline level: median of the baseline stretch
  double sigma = 0;        // baseline spread: its interquartile range / 1.349
  double threshold = 0;    // what the sustained curve had to exceed at the candidate
  int baselineSamples = 0; // the baseline stretch: samples first .. first + this - 1
};

// Scans the window for the first sample i from which the curve stays, for `sustain` further
// samples, above the baseline by kThresholdSpreads spreads. The baseline of a candidate i is
// the first half of the window before it: its median and spread, and the straight line fitted
// to it, whichever lies higher at the candidate. The half keeps a slowly starting rise out of
// its own baseline; the spread (which a drift widens) and the line keep a steady drift from
// ever counting. Samples left out (range.leftOut) are skipped, and the stretch then reaches on
// to as many samples as the half would hold. When nothing is found, the fields describe the last
// candidate tried. `sustained` is the curve's forwardMinimum over the span a rise must hold (the
// caller's choice; `sustain` samples before its end are never candidates). All samples from
// `first` on must be finite.
RiseScan scanForRise(std::span<const double> curve, std::span<const double> sustained,
                     const ScanRange& range);

// The same scan taken up again after a candidate that was turned down: each call goes on from
// a later sample, with the baseline figures a scan from the start would have had there.
class RiseScanner {
public:
  RiseScanner(std::span<const double> curve, std::span<const double> sustained,
              const ScanRange& range);
  ~RiseScanner();
  RiseScanner(const RiseScanner&) = delete;
  RiseScanner& operator=(const RiseScanner&) = delete;

  // The first candidate at or after `from` (and after every sample tried before). When none is
  // left, the fields describe the last candidate tried, from this call or an earlier one.
  RiseScan next(int from);

private:
  class Baseline;
  std::span<const double> sustained_;
  int firstCandidate_;
  int last_;
  int refresh_;
  int sustain_;
  int tried_ = -1; // the last sample tried
  RiseScan scan_;
  std::unique_ptr<Baseline> baseline_;
};

} // namespace quelt::quant
