#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quelt::test {

// Relative comparison shared by every numeric assertion: |a - b| <= tol * max(|a|, |b|, floor).
::testing::AssertionResult nearRelative(double actual, double expected, double tolerance,
                                        double floor = 1e-300);

#define EXPECT_NEAR_REL(actual, expected, tolerance) \
  EXPECT_TRUE(::quelt::test::nearRelative((actual), (expected), (tolerance)))

// Absolute path of a file in the source tree, e.g. sourcePath("tests/data/x.csv").
std::filesystem::path sourcePath(const std::string& relative);

// A fresh empty folder under the system temporary folder, removed when the object dies.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
  std::filesystem::path path_;
};

// Writes text to a file, creating it or replacing it.
void writeFile(const std::filesystem::path& path, const std::string& text);
std::string readFile(const std::filesystem::path& path);

} // namespace quelt::test
