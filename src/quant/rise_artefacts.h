#pragma once

// What instruments add to a curve that is no rise: a spike (one or two readings far out of the
// curve), a step (a jump within a few readings to a level that then holds) and a hump (a rise
// that falls back). Recognised on the decimated curve by how long each lasts, counted in the
// run's readings, so that the same rules hold for one reading a cycle as for readings seconds
// apart.

#include "quant/rise_evidence.h"

#include <optional>
#include <span>
#include <vector>

namespace quelt::quant {

// A rise must hold at least this many readings: one or two deviant readings, smoothed by the
// resampling spline and the filter, stand out of the curve for at most three.
inline constexpr int kHoldReadings = 4;

// Time scales of the curve, in samples.
struct ArtefactScales {
  int reading = 1; // one reading of the run
  int hold = 1;    // what a rise must hold: one peak fit, and at least kHoldReadings readings
};

// A jump of `height` from the level `base`, from sample `from` (the last at a tenth of the
// jump) to `to` (the first at nine tenths), with the spline's ripple `ripple` samples either side.
struct Step {
  int from = 0;
  int to = 0;
  double base = 0;
  double height = 0;
  int ripple = 0;
};

// The curve as the rise rules judge it. Spikes are taken out first: wherever the channel's
// level stands out of its running median (as wide as two holds) by more than ten times its usual
// scatter about that median, for less than a hold, the level is replaced by the straight
// line between the samples two readings either side (beyond the spline's ripple around it), and
// so is its slope. A monotone stretch equals
// its running median, so only what goes up and comes back down is touched. Steps found later are
// taken out too; `held` is the level held over a whole hold from each sample.
class RiseView {
public:
  // The level, slope and time (minutes) of the channel from `first` on, all finite.
  RiseView(const ChannelCurves& curves, int first, const ArtefactScales& scales);

  std::span<const double> time() const { return time_; }
  std::span<const double> level() const { return level_; }
  std::span<const double> slope() const { return slope_; }
  std::span<const double> held() const { return held_; }
  int size() const { return static_cast<int>(level_.size()); }
  // Whether a spike was taken out between `first` and `last`.
  bool spikeBetween(int first, int last) const;
  // The usual scatter of the channel's level about its running median (0 when it never leaves
  // it): the noise a spike stands out of.
  double scatter() const { return scatter_; }
  // Non-zero where a spike or a step was taken out: samples a baseline must not take.
  std::span<const unsigned char> spiked() const { return spiked_; }

  // Takes the step out: every sample from its end on is lowered by its height, the jump itself
  // down to its base.
  void removeStep(const Step& step);

private:
  struct Span {
    int first, last;
  };
  void removeSpikes(const ChannelCurves& curves, int first, const ArtefactScales& scales);
  bool comesBack(Span span, int core, int coreLast, std::span<const double> median) const;
  void bridge(const ChannelCurves& curves, Span span);
  void refreshHeld();

  std::span<const double> time_;
  std::vector<double> level_;
  std::vector<double> slope_;
  std::vector<double> held_;
  std::vector<Span> spikes_;
  std::vector<unsigned char> spiked_;
  double scatter_ = 0;
  int hold_;
};

// The jump that made the candidate `candidate` (which stands above its baseline from `foot`
// on), when it is a step: the curve goes from its level before to the level it holds after
// within half a hold. A rise of amplification takes far longer.
std::optional<Step> stepAt(std::span<const double> level, int foot, int candidate,
                           const ArtefactScales& scales);

// The first sample after `candidate` from which the curve stays below `threshold` for a whole
// hold (or, near the end of the data, for at least half a hold up to the last sample): the
// candidate was a hump that falls back, not a rise.
std::optional<int> fallsBack(std::span<const double> level, int candidate, double threshold,
                             const ArtefactScales& scales);

} // namespace quelt::quant
