/*
 * Turns calls and flag sets into the words shown beside a TTP. One table holds a code and an
 * explanation for each flag, and the lookups index it by the flag's numeric value. The joined
 * texts are built on FlagSet::list, which fixes their order, and ttpDoubt combines the call's name
 * with the joined codes.
 */
#include "quant/quality_flags.h"

#include <array>

namespace quelt::quant {

namespace {

struct FlagText {
  std::string_view code;
  std::string_view explanation;
};

// Entries must stand in the order of Flag, since the enumerator's value is the index: Spike is 7
// and finds the eighth entry. A new flag needs its entry at the same place and a larger
// kFlagCount; with too few entries the array still compiles and the last ones are empty texts.
constexpr std::array<FlagText, kFlagCount> kFlagTexts{{
    {"no-channel", "The column format gives this channel no data."},
    {"undefined-curve",
     "The curve is not a number (a Norm value of 0, Norm equal to Pos, or a negative control at "
     "0): there is nothing to search."},
    {"time-scale-suspect",
     "The run ends before Norm Time, or its readings lie further apart than a quarter of the "
     "Peak Width: check the time scale of the column format and the Peak Width."},
    {"window-too-short",
     "The search window holds less than a Peak Width and a quarter of data (with Auto, at least "
     "a Peak Width and four readings): too little to tell a rise from the baseline."},
    {"ttp-at-window-start",
     "The TTP lies at the start of the search window: the rise had begun by Norm Time, so it "
     "is no onset. Set Norm Time earlier."},
    {"rise-unfinished",
     "The rise is still speeding up at the end of the run or of the search window: its steepest "
     "point is not in the data, and the TTP is the steepest point seen."},
    {"saturated",
     "A reading of this channel reached the Saturation value: the top of the curve is cut off."},
    {"spike",
     "One or two readings in the search window jump far out of the baseline and fall back: "
     "passed over, not taken for a rise. Check the instrument or the well."},
    {"step",
     "The baseline jumps within a few readings to a new level and stays there: not taken for "
     "a rise; the search went on from the new level. Check the instrument or the well."},
    {"weak-rise",
     "The rise is less than twenty baseline spreads: the TTP sits high on the rise and moves "
     "with the noise."},
    {"noise-peak",
     "The TTP is probably a noise peak: it lies outside the channel's sustained rise, or the "
     "channel has none. Raise Value, or switch Auto on."},
    {"late-rise",
     "The curve leaves its baseline in the last quarter Peak Width of the run, too late to "
     "tell a rise from a spike."},
    {"negative-control-positive",
     "This channel's negative control (NA for A, NB for B) shows a rise of its own."},
    {"time-not-from-zero",
     "The channel's first reading comes after Norm Time: its time column does not start near 0, "
     "and the curve before that reading is the reading held, not data. Check the time column."},
}};

} // namespace

std::string_view callName(Call call) {
  switch (call) {
  case Call::Positive:
    return "positive";
  case Call::Negative:
    return "negative";
  // Leaves the switch for the shared return below, which also answers for a value outside the
  // enumerators.
  case Call::Invalid:
    break;
  }
  return "invalid";
}

std::vector<Flag> FlagSet::list() const {
  std::vector<Flag> flags;
  // Walks the bits from the lowest up, so the order in which flags were added does not matter:
  // Step added before Spike still lists Spike first. A flag numbered kFlagCount or higher would be
  // left out here although empty() counts its bit.
  for (int i = 0; i < kFlagCount; ++i)
    if (has(static_cast<Flag>(i))) flags.push_back(static_cast<Flag>(i));
  return flags;
}

// The view refers to a string literal, so it stays valid for the whole run. The index is not
// checked: the flag must be one of the enumerators.
std::string_view flagCode(Flag flag) {
  return kFlagTexts[static_cast<std::size_t>(flag)].code;
}

std::string_view flagExplanation(Flag flag) {
  return kFlagTexts[static_cast<std::size_t>(flag)].explanation;
}

std::string flagCodes(FlagSet flags) {
  std::string text;
  for (Flag flag : flags.list()) {
    // The separator goes before every code but the first, so one flag gives no comma and an empty
    // set gives an empty text.
    if (!text.empty()) text += ", ";
    text += flagCode(flag);
  }
  return text;
}

std::string flagExplanations(FlagSet flags) {
  std::string text;
  for (Flag flag : flags.list()) {
    if (!text.empty()) text += '\n';
    // The views are copied into strings because the concatenation with a literal needs a string
    // operand.
    text += std::string(flagCode(flag)) + ": " + std::string(flagExplanation(flag));
  }
  return text;
}

std::string ttpDoubt(Call call, FlagSet flags) {
  std::string text;
  if (call != Call::Positive) text = "call " + std::string(callName(call));
  // The text is still empty here only for a positive call, which decides whether a separator is
  // needed: a positive call with Spike and Step gives "flagged spike, step", and a negative call
  // without flags stays "call negative".
  if (!flags.empty()) text += (text.empty() ? "flagged " : "; flagged ") + flagCodes(flags);
  return text;
}

} // namespace quelt::quant
