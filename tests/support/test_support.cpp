/*
 * Shared helpers for the tests: a relative comparison of doubles, paths into the source tree,
 * temporary folders that clean up after themselves, and whole-file reading and writing. Files are
 * handled in binary mode, so line ends such as "\r\n" reach the tests unchanged.
 */
#include "test_support.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>

namespace quelt::test {

::testing::AssertionResult nearRelative(double actual, double expected, double tolerance,
                                        double floor) {
  // NaN matches only NaN; compared in the ordinary way it would differ even from itself.
  if (std::isnan(actual) || std::isnan(expected)) {
    if (std::isnan(actual) && std::isnan(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " vs " << expected;
  }
  // Settles equal infinities too, whose difference would be NaN and fail the tolerance check.
  if (actual == expected) return ::testing::AssertionSuccess();
  // The floor keeps the divisor away from zero: 0 against 1e-310 gives an error of about 1e-10
  // rather than 1.
  const double scale = std::max({std::abs(actual), std::abs(expected), floor});
  const double error = std::abs(actual - expected) / scale;
  if (error <= tolerance) return ::testing::AssertionSuccess();
  std::ostringstream out;
  out.precision(17);
  out << actual << " differs from " << expected << " by " << error << " relative (tolerance "
      << tolerance << ")";
  return ::testing::AssertionFailure() << out.str();
}

std::filesystem::path sourcePath(const std::string& relative) {
  return std::filesystem::path(QUELT_SOURCE_DIR) / relative;
}

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("quelt-test-" + std::to_string(random() % 1000000000ULL));
    // create_directory returns false when the folder already exists, so a name taken by another
    // test leads to a new draw and two tests never share a folder.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ignored;
  // A test may leave read-only folders behind; make them writable so they can go.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  // The iterator above lists only what is inside, so the folder itself needs its own permission
  // change.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace quelt::test
