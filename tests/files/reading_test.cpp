/*
 * Checks which paths are accepted for reading: regular files no larger than a limit in bytes.
 * openForReading names the reason for a refusal, while readWholeFile only gives a result that
 * tests false.
 */
#include "files/reading.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace quelt::files {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(Reading, OnlyRegularFilesWithinTheLimitAreRead) {
  TempDir dir;
  test::writeFile(dir / "small", "12345");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0); // no writer: an open that waited would hang
  // The limit is inclusive: five bytes pass with a limit of 5 and are TooLarge with 4.
  EXPECT_EQ(readWholeFile(dir / "small", 5), "12345");
  EXPECT_EQ(openForReading(dir / "small", 4).refusal, ReadRefusal::TooLarge);
  EXPECT_EQ(openForReading(dir / "folder", 100).refusal, ReadRefusal::NotRegular);
  EXPECT_EQ(openForReading(dir / "pipe", 100).refusal, ReadRefusal::NotRegular);
  EXPECT_EQ(openForReading(dir / "missing", 100).refusal, ReadRefusal::CannotOpen);
  EXPECT_EQ(openForReading("", 100).refusal, ReadRefusal::CannotOpen);
  EXPECT_FALSE(readWholeFile(dir / "pipe", 100));
}

// A huge sparse file costs nothing to make and would take minutes to read through.
TEST(Reading, AHugeFileIsRefusedBeforeAByteIsRead) {
  TempDir dir;
  test::writeFile(dir / "huge", "");
  std::error_code error;
  // Growing the file this way sets its length without writing data. The uintmax_t operand keeps
  // the shift in 64 bits; 20 GiB is twenty times the limit used below.
  fs::resize_file(dir / "huge", std::uintmax_t{20} << 30, error);
  if (error) GTEST_SKIP() << "this file system holds no 20 GiB sparse file";
  EXPECT_EQ(openForReading(dir / "huge", 1u << 30).refusal, ReadRefusal::TooLarge);
  EXPECT_FALSE(readWholeFile(dir / "huge", 1u << 30));
}

} // namespace
} // namespace quelt::files
