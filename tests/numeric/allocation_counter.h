#pragma once

#include <cstddef>

namespace quelt::test {

// Number of global operator new calls made by this program so far. The test binary replaces
// operator new to count them, so a test can show a routine allocates nothing.
std::size_t allocationCount();

} // namespace quelt::test
