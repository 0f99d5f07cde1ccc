#pragma once

// A plate: the wells of one experiment, each with its sample, sample type, quantity, target and
// amplification curve, whether it came from an RDML run or from a plate table with a layout.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::plate {

// RDML's sample types.
enum class SampleType {
  Std,  // standard of known quantity
  Unkn, // unknown
  Ntc,  // no-template control
  Nac,  // no-amplification control
  Ntp,  // no target present
  Nrt,  // no reverse transcription
  Pos,  // positive control
  Opt,  // optical calibration
};
inline constexpr int kSampleTypeCount = 8;

// The type's code as RDML writes it ("std", "unkn", ...).
std::string_view sampleTypeCode(SampleType type);
// The type of a code, whatever its case; none for any other text.
std::optional<SampleType> sampleTypeOf(std::string_view code);
// "std, unkn, ntc, nac, ntp, nrt, pos, opt": the codes for a message.
std::string sampleTypeCodes();
// Controls that must stay negative: ntc, nac, ntp and nrt.
bool isNegativeControl(SampleType type);

// The unit of a plate's x values.
enum class Axis { Cycle, Second, Minute, Hour };
// "cycle", "s", "min", "h".
std::string_view axisUnit(Axis axis);

struct Quantity {
  double value = 0;
  std::string unit; // as given ("cop", "ng", ...); empty when the source names none
};

struct Curve {
  std::vector<double> x; // in the plate's axis unit, rising
  std::vector<double> fluorescence;
};

// Where a well of an RDML document stands in it, for writing its results back there; empty for
// a well of a plate table.
struct RdmlPlace {
  std::string experiment, run, reaction; // ids as the document gives them
};

struct Well {
  std::string well; // "A1"; for RDML the reaction's well as the file gives it
  std::string sample;
  SampleType type = SampleType::Unkn;
  std::optional<Quantity> quantity;
  std::string target;
  Curve curve;
  RdmlPlace place = {};
};

struct Plate {
  Axis axis = Axis::Cycle;
  std::vector<Well> wells; // in the order of their source; a well holds one entry per target
  // Wells with a curve but no description (a plate table's columns the layout does not list):
  // not part of the plate, named so that nobody wonders where they went.
  std::vector<std::string> undescribed;
};

// A well name of a plate of up to 384 wells, A1 ... P24, in its usual spelling: the row letter
// upper case, the column without leading zeros ("a01" gives "A1"). None for anything else.
std::optional<std::string> wellName(std::string_view text);

// Why a plate cannot be read, or a request about it cannot be met, in words for the user.
struct Problem {
  std::string text;
};

} // namespace quelt::plate
