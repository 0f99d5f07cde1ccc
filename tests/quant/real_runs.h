#pragma once

// The published runs kept in tests/data/realdata: read, changed and written again as run files
// in the five-column layout `index,time A,A,time B,B` (times in minutes).

#include <string>
#include <vector>

namespace quelt::quant::test {

inline constexpr const char* kMinutes = "60000,5|0:2,3,0,4,5,0";
inline constexpr const char* kSeconds = "1000,5|0:2,3,0,4,5,0";

// One line of a five-column run file: index, time A, A, time B, B.
struct Reading {
  double index, timeA, a, timeB, b;
};

std::vector<Reading> readRun(const std::string& name);
std::string runText(const std::vector<Reading>& readings);

} // namespace quelt::quant::test
