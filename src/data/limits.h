#pragma once

// The sizes every layer shares.

namespace quelt::data {

// Samples per series and lines per input file: every "too much data" limit is this capacity.
inline constexpr int kCapacity = 32000;
inline constexpr int kRows = 9;   // of a stage's data: time, then the eight series
inline constexpr int kSeries = 8; // A, B, NA, NB fluorescence, then their temperatures
inline constexpr int kChannels = 4;

namespace Channel {
inline constexpr int A = 0, B = 1, NA = 2, NB = 3;
} // namespace Channel

} // namespace quelt::data
