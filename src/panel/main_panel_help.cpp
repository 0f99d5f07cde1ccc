/*
 * Gives the main panel's controls their explanations: tooltips, the meaning of each state colour,
 * and accessible names where the visible label is missing or ambiguous. The tooltips come from a
 * table keyed by control id; the colour meanings are attached one control at a time through a
 * small helper. No colour is set here, only the text that goes with it, so the wording has to
 * follow the rules by which the panel is coloured elsewhere. The controls are looked up in a panel
 * that is already filled, so this has to run after they have been added.
 */
#include "panel/main_panel_help.h"

#include "panel/colors.h"
#include "panel/main_panel.h"

#include <string>
#include <utility>
#include <vector>

namespace quelt::panel {

namespace {

namespace MP = MainPanel;
namespace C = Color;

// One row of the tooltip table. The pointer refers to a string literal, which lives as long as the
// program, so nothing is owned or freed.
struct Help {
  int control;
  const char* tooltip;
};

// What each control is for, in the order of the panel's regions.
const Help kTooltips[] = {
    {MP::RawDataGraph, "The loaded run (Raw) or the cropped run (Cropped), with the filtered run "
                       "over it when \"Overlay filtered on raw\" is ticked. Drag the white cursor "
                       "to measure; drag a rectangle or turn the wheel to zoom; double-click to "
                       "see everything; right-click to save or copy the graph as an image."},
    {MP::ProcessedDataGraph,
     "The analysed curves chosen under Bottom Plot, the search window (cyan) and the cursors: "
     "TTP A (1), TTP B (2) and the level cursor (3, dashed) that sets Value. Drag a TTP cursor to "
     "adjust a TTP by hand (Edit > Undo Cursor Move puts it back); right-click to save or copy "
     "the graph as an image."},
    {MP::RawDataX, "Time (minutes) under the white cursor of the Raw Data graph."},
    {MP::RawDataY, "Value under the white cursor of the Raw Data graph."},
    {MP::PlotLeft, "What the Raw Data graph shows: the loaded run or the cropped run."},
    {MP::FilterComparison, "Draw the filtered run over the Raw Data graph."},
    {MP::TTPChanA, "Time to positivity of channel A, in minutes: where TTP cursor 1 stands."},
    {MP::TTPChanB, "Time to positivity of channel B, in minutes: where TTP cursor 2 stands."},
    {MP::TTPratio, "TTP of channel A divided by TTP of channel B; Estimate turns it into a "
                   "concentration. You may also type a ratio here."},
    {MP::PlotRight, "What the Processed Data graph shows; the search switches it to the curves "
                    "its method works on."},
    {MP::DecimComparison, "Draw the cropped run over the Decimated curves."},
    {MP::TimeData, "How the file's time columns are read: Real (min) in the units of the column "
                   "format's time scale, Index as counts of integration times."},
    {MP::IntTime, "Spacing of the even time grid every run is put on, in milliseconds. Changing "
                  "it discards the loaded run."},
    {MP::NullVal, "The lowest count the reader gives; kept with the settings for reference."},
    {MP::SaturtationVal, "The highest count the reader gives; kept with the settings for "
                         "reference."},
    {MP::FilterOrder, "Order of the Bessel low-pass filter; 0 switches filtering off."},
    {MP::FilterFreq, "The filter's time window in seconds: wiggles shorter than about this are "
                     "smoothed away."},
    {MP::DelayCompensation, "Shift the filtered curves back by the filter's delay so that they "
                            "line up with the raw curves."},
    {MP::StartTemp, "Each channel starts at its first sample at or above this temperature (°C)."},
    {MP::DecimationType, "None keeps every sample; Drop keeps one in each group; Average takes "
                         "each group's mean."},
    {MP::DecimationRes, "Sample spacing after decimation, in seconds."},
    {MP::NormTime, "Where each curve is normalised (its baseline), and the start of the search "
                   "window, in minutes."},
    {MP::PosTime, "The positive end point of the relative curve, and the end of the search "
                  "window, in minutes."},
    {MP::SubtractNeg, "Whether and how the negative control NA is taken out of the other "
                      "channels."},
    {MP::SearchType, "How the TTP is found: tangent to the baseline, steepest rise, or the first "
                     "sample reaching Value on the normalised or relative curve."},
    {MP::SearchVal, "The search threshold: minimum peak height of the derivative (counts per "
                    "second), or the level the normalised or relative curve must reach. The "
                    "dashed level cursor shows it."},
    {MP::AutoThreshold, "Derive Value from each channel's own baseline noise and rise instead of "
                        "the typed Value; the Value box then shows the value used."},
    {MP::CallChanA, "Channel A's call: positive (a sustained rise out of the noise), negative or "
                    "invalid, with its signal-to-noise ratio."},
    {MP::CallChanB, "Channel B's call: positive (a sustained rise out of the noise), negative or "
                    "invalid, with its signal-to-noise ratio."},
    {MP::FlagsChanA, "Quality flags of channel A's TTP; the tooltip explains each."},
    {MP::FlagsChanB, "Quality flags of channel B's TTP; the tooltip explains each."},
    {MP::PeakWidth, "How wide a stretch of the derivative each peak fit looks at, in minutes."},
    {MP::ActualGain, "Linear intercept only: take the tangent's slope from the derivative at the "
                     "peak instead of the fitted peak height."},
    {MP::CalibrationTable, "Calibration points: a concentration and the TTP ratio measured for "
                           "it, one per row. Green: a calibration point; yellow: empty; red: "
                           "invalid (left out). Ctrl+C copies the selected cells."},
    {MP::AutoAnalysis, "Auto: each stage starts the next, so one Load runs everything through to "
                       "the search. Manual: each stage waits for its button."},
    {MP::Columns, "The column format of the run files: "
                  "timescale,#QUELT_columns|#neg_columns: and twelve column numbers."},
    {MP::ParserDefaults, "Ready-made column formats of the readers (parser profiles); "
                         "\"Add to temporary list\" keeps the Columns text under a name."},
    {MP::LoadNeg, "Load negative file: choose the separate negative-control file, when the "
                  "column format expects one."},
    {MP::NegFilename, "The negative-control file in use."},
    {MP::Load, "Load run file: choose a run file and load it (Ctrl+O); with Analysis on Auto "
               "every stage follows."},
    {MP::Filename, "The run file loaded."},
    {MP::Filter, "Filter the loaded run with the Bessel low-pass filter."},
    {MP::Crop, "Cut off each channel's warm-up, where its temperature is below the Start "
               "Temperature."},
    {MP::Analyze, "Decimate, differentiate and normalise the cropped run, and subtract the "
                  "negative control."},
    {MP::Search, "Find the TTPs of channels A and B with the chosen search type."},
    {MP::FilterDelay, "The filter's delay in samples, as worked out or typed."},
    {MP::CroppingTable, "First and last sample of each channel after cropping; type your own to "
                        "crop again."},
    {MP::NormTable, "Time and value of each channel's Norm and Pos samples; type your own to "
                    "analyse again."},
    {MP::SubNegTable, "Factor and flatness of the negative subtraction for each channel; type a "
                      "factor to analyse again."},
    {MP::AutoCal, "Run a calibration sequence file: load each listed run, fill the calibration "
                  "table and fit the model."},
    {MP::CalFilename, "The calibration sequence file the table came from."},
    {MP::Model, "Fit the calibration model ratio = gain \xC3\x97 ln(concentration) + offset to the "
                "calibration points (at least 3)."},
    {MP::ModelGain, "The model's gain (below -0.001); type one to see how well it fits."},
    {MP::ModelOffset, "The model's offset; type one to see how well it fits."},
    {MP::ModelRsq, "How well the model fits the calibration points (1 = perfectly). Empty when "
                   "the model or the table changed since it was worked out."},
    {MP::Estimate, "Estimate the concentration from the TTP ratio with the model."},
    {MP::Concentration, "The estimated concentration. Empty when the ratio or the model changed "
                        "since Estimate: press Estimate again."},
    {MP::ConcentrationInterval,
     "The 95 % prediction interval of the concentration of this single run, with a fitted model "
     "only; \"extrapolated\" when the ratio lies outside the calibrated range."},
    {MP::Quit, "End the program; settings are not saved (Settings > Save keeps them)."},
};

// Puts the three texts behind fixed openings, so the stage buttons read alike: for Filter, red
// becomes "Not possible yet: load a run first (Load)." The openings end in a space, and the
// arguments should start in lower case and end with a full stop. The first operand has to be a
// std::string, since two plain character pointers cannot be added. Buttons with more to explain
// write out their own list instead.
std::vector<ColorMeaning> stageMeanings(const char* before, const char* ready, const char* done) {
  return {{C::Red, std::string("Not possible yet: ") + before, false},
          {C::Yellow, std::string("Next step: ") + ready, false},
          {C::Green, std::string("Done: ") + done, false}};
}

// Shared by the TTP readouts of both channels, so a change of wording reaches both. Yellow and red
// have to stay distinct: yellow means a result that no longer stands as the search left it, red
// that the search gave none. White is the state before any search on the current data.
const std::vector<ColorMeaning> kTtpMeaning{
    {C::Green, "Found by the last search.", false},
    {C::Red,
     "Not found by the last search: check Value and the search window (Norm Time, Pos "
     "End Time), or try another search type.",
     false},
    {C::Yellow,
     "Moved by hand, zoomed or redrawn since the last search: Search (or Edit > Undo "
     "Cursor Move) gives the search's result again.",
     false},
    {C::White, "Empty: no search has run on the data now loaded.", false},
};

// The list is taken by value and moved in, replacing any earlier meanings as a whole. That lets
// callers pass a braced list, while a shared constant such as kTtpMeaning is copied and stays
// intact. An empty name means "leave it alone": the control keeps the accessible name it had, so
// this function cannot be used to erase one.
void describe(Panel& p, int control, std::vector<ColorMeaning> meanings,
              std::string accessibleName = {}) {
  Control& c = p.control(control);
  c.colorMeanings = std::move(meanings);
  if (!accessibleName.empty()) c.accessibleName = std::move(accessibleName);
}

} // namespace

// Every id used here must already be in the panel. A control removed from buildMainPanel therefore
// has to lose its tooltip row and its describe call too.
void describeMainPanel(Panel& p) {
  // A control without a row in the table keeps whatever tooltip it had. On the main panel these
  // are the fixed texts, the splitter and the frame; every other control has a row, and a new one
  // needs its own to be explained.
  for (const Help& help : kTooltips)
    p.control(help.control).tooltip = help.tooltip;

  // Load and LoadNeg both show just "Load", so someone using a screen reader could not tell them
  // apart by label. The accessible names give each its purpose. Red has two causes here, a bad
  // column format or a missing negative file, so the text names both remedies.
  describe(p, MP::Load,
           {{C::Red,
             "Not possible yet: correct the column format, or choose the negative file it "
             "expects (Load Neg).",
             false},
            {C::Yellow, "Next step: load a run file.", false},
            {C::Green, "Done: a run is loaded.", false}},
           "Load run file");
  // Red means something else on this button: with a format that expects no negative file there is
  // nothing to do, and the run can still be loaded. This is the only meaning in the file whose
  // last field is true.
  describe(p, MP::LoadNeg,
           {{C::Red, "The column format expects no negative file: nothing to load here.", true},
            {C::Yellow,
             "The column format expects a negative file: choose it before loading "
             "the run.",
             false},
            {C::Green, "A negative file is chosen.", false}},
           "Load negative file");
  // From here the texts form a chain in which the finished state of one stage is what the next one
  // waits for: load, filter, crop, analyse, search. If a stage is added or moved, the red text of
  // the stage after it must name the new predecessor.
  describe(
      p, MP::Filter,
      stageMeanings("load a run first (Load).", "filter the loaded run.", "the run is filtered."));
  describe(p, MP::Crop,
           stageMeanings("filter the run first (Filter).", "crop the filtered run.",
                         "the run is cropped."));
  describe(p, MP::Analyze,
           stageMeanings("crop the run first (Crop).", "analyse the cropped run.",
                         "the run is analysed."));
  // Written out rather than built with stageMeanings because yellow covers two cases: no search
  // has been made yet, or one was made and its cursors have since been moved or redrawn. The
  // button can thus go back from green to yellow without any new data.
  describe(p, MP::Search,
           {{C::Red, "Not possible yet: analyse the run first (Analyze).", false},
            {C::Yellow,
             "Next step: search for the TTPs (again: the cursors were moved or the "
             "graph redrawn since the search).",
             false},
            {C::Green, "Done: the TTPs are found.", false}});
  // There is no yellow here: a format is either accepted or not. Text that has not been checked
  // yet counts as red, the cautious choice, because an unusable format also keeps Load red.
  describe(p, MP::Columns,
           {{C::Red,
             "Not valid (or not yet checked): correct the format; the message says what "
             "is wrong. No run can be loaded.",
             false},
            {C::Green, "Valid.", false}});
  // These three controls were created with an empty label, so without a name here assistive tools
  // would have nothing to announce. The names are set directly because describe would also replace
  // their colour meanings with an empty list. Each pair deduces to an int and a const char*,
  // whatever the length of the text, and the braced list needs that common type.
  for (auto [control, name] :
       {std::pair{MP::ParserDefaults, "Parser profile"}, std::pair{MP::ModelGain, "Model gain"},
        std::pair{MP::ModelOffset, "Model offset"}})
    p.control(control).accessibleName = name;
  describe(p, MP::TTPChanA, kTtpMeaning);
  describe(p, MP::TTPChanB, kTtpMeaning);
  // The ratio has its own list because it depends on both channels: with A at 20 minutes and B at
  // 25 it is 0.8, but if either is missing there is nothing to divide. White also mentions typing,
  // since this field, unlike the two TTP readouts, accepts input.
  describe(
      p, MP::TTPratio,
      {{C::Green, "Both channels were found by the last search.", false},
       {C::Red, "At least one channel was not found: no ratio.", false},
       {C::Yellow,
        "A cursor was moved, or the graph zoomed or redrawn, since the last "
        "search.",
        false},
       {C::White, "Empty: no search has run on the data now loaded (or type a ratio).", false}});
}

} // namespace quelt::panel
