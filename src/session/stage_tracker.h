#pragma once

namespace quelt::session {

// Stage codes reported to TrackProgress. Not in pipeline order: filtering reports 3 and
// cropping 2.
namespace Stage {
inline constexpr int Reset = 0;
inline constexpr int Loaded = 1;
inline constexpr int Cropped = 2;
inline constexpr int Filtered = 3;
inline constexpr int Analysed = 4;
inline constexpr int Searched = 5;
} // namespace Stage

// Records that a stage finished: marks its blocks valid, wipes every block further down, clears
// the TTP readouts of data that are gone (codes 0 to 4), recolours the five stage buttons,
// selects and refreshes the plots (unzoomed for a new run or none) and, with automatic analysis
// on, starts the next stage as if its button had been pressed. Codes outside 0..5 do nothing.
void TrackProgress(int stage);

// The Load button's colour before a run is loaded: yellow when a load can run, red while the
// column format is not valid or a negative file it expects is not chosen yet. A loaded run's
// green stays.
void showLoadReadiness();

} // namespace quelt::session
