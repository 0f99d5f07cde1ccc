#pragma once

// The call on a channel and the quality flags that go with its TTP.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelt::quant {

enum class Call {
  Positive, // the curve rises out of its baseline noise and stays up
  Negative, // no such rise inside the search window
  Invalid,  // the channel could not be analysed
};
std::string_view callName(Call call); // "positive", "negative", "invalid"

// In the order they are listed.
enum class Flag : std::uint8_t {
  NoChannel,
  UndefinedCurve,
  TimeScaleSuspect,
  WindowTooShort,
  TtpAtWindowStart,
  RiseUnfinished,
  Saturated,
  Spike,
  Step,
  WeakRise,
  NoisePeak,
  LateRise,
  NegativeControlPositive,
  TimeNotFromZero,
};
inline constexpr int kFlagCount = 14;

// A set of flags, listed in the order of Flag.
class FlagSet {
public:
  void add(Flag flag) { bits_ |= bit(flag); }
  bool has(Flag flag) const { return (bits_ & bit(flag)) != 0; }
  bool empty() const { return bits_ == 0; }
  std::vector<Flag> list() const;
  FlagSet& operator|=(FlagSet other) {
    bits_ |= other.bits_;
    return *this;
  }

private:
  static std::uint32_t bit(Flag flag) { return 1u << static_cast<unsigned>(flag); }
  std::uint32_t bits_ = 0;
};

// The short kebab-case code ("rise-unfinished") and the one-line explanation of a flag.
std::string_view flagCode(Flag flag);
std::string_view flagExplanation(Flag flag);

// The codes joined by ", ", and one "code: explanation" line per flag.
std::string flagCodes(FlagSet flags);
std::string flagExplanations(FlagSet flags);

// Why a TTP with this call and these flags is in doubt: "call negative; flagged noise-peak".
// Empty when the call is positive and nothing is flagged.
std::string ttpDoubt(Call call, FlagSet flags);

} // namespace quelt::quant
