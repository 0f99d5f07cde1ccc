#pragma once

namespace quelt::pipeline {

// Length of the priming run fed to the filter before the data: w / intTime × N / 4 + 100
// samples, truncated toward zero. Never wraps; at most the store's capacity (32,000).
int primingLength(double window, double interval, int order);

// The filter's delay in samples, shown in FilterDelay: w / intTime × N / 8, truncated toward
// zero. Never wraps; at most 65,535, the field's maximum. 0 for order 0.
int filterDelaySamples(double window, double interval, int order);

} // namespace quelt::pipeline
