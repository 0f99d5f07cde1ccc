#include "data/data_store.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quelt::data {
namespace {

bool allZero(const ChannelBlock& b) {
  for (const auto& row : b.rows)
    if (std::any_of(row.begin(), row.end(), [](double v) { return v != 0; })) return false;
  return b.valid == 0 && b.count == 0 &&
         std::all_of(b.plotHandles.begin(), b.plotHandles.end(), [](int h) { return h == 0; });
}

class ChannelBlockTest : public ::testing::Test {
protected:
  void TearDown() override { resetDataStore(); }
};

TEST_F(ChannelBlockTest, BlocksHoldNineRowsOfTheCapacityAndATrailer) {
  EXPECT_EQ(kCapacity, 32000);
  EXPECT_EQ(QUELTdata.rows.size(), 9u);
  EXPECT_EQ(QUELTdata.rows[0].size(), 32000u);
  // The block is the rows followed by the trailer (and how far each row has been written).
  EXPECT_EQ(sizeof(ChannelBlock), 9u * 32000u * sizeof(double) + 20u * 4u);
  EXPECT_EQ(colData.columns.size(), 24u);
  EXPECT_EQ(dataLoc.size(), 12u);
}

TEST_F(ChannelBlockTest, WipeClearsDataAndTrailer) {
  QUELTdata.at(0, 5) = 1.5;
  QUELTdata.at(8, 31999) = -3;
  QUELTdata.valid = 1;
  QUELTdata.count = 600;
  QUELTdata.plotHandles[3] = 17;
  wipe(QUELTdata);
  EXPECT_TRUE(allZero(QUELTdata));
}

TEST_F(ChannelBlockTest, CopyCarriesTheTrailerWithTheData) {
  filteredData.at(2, 100) = 42;
  filteredData.valid = 1;
  filteredData.count = 101;
  filteredData.plotHandles = {1, 2, 3, 4, 5, 6, 7, 8};
  croppedData.at(2, 200) = 9; // overwritten by the whole-block copy
  copy(filteredData, croppedData);
  EXPECT_EQ(croppedData.at(2, 100), 42);
  EXPECT_EQ(croppedData.at(2, 200), 0);
  EXPECT_EQ(croppedData.valid, 1);
  EXPECT_EQ(croppedData.count, 101);
  EXPECT_EQ(croppedData.plotHandles[7], 8);
  EXPECT_EQ(croppedData.series(1)[100], 42); // series k is row k + 1
}

bool sameData(const ChannelBlock& a, const ChannelBlock& b) {
  return a.rows == b.rows && a.valid == b.valid && a.count == b.count &&
         a.plotHandles == b.plotHandles;
}

// Wipes and copies touch only the part of the rows written since the block was last clear; each
// way of writing must still be reached by them.
TEST_F(ChannelBlockTest, WipesAndCopiesReachEverySampleTheAccessorsHandOut) {
  struct Case {
    const char* how;
    void (*write)(ChannelBlock&);
  };
  const Case cases[] = {
      {"writable", [](ChannelBlock& b) { b.writable(3, 10)[9] = 1; }},
      {"at", [](ChannelBlock& b) { b.at(5, 700) = 2; }},
      {"row", [](ChannelBlock& b) { b.row(8)[31999] = 3; }},
      {"series", [](ChannelBlock& b) { b.series(0)[31000] = 4; }},
      {"time", [](ChannelBlock& b) { b.time()[25000] = 5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.write(diffData);
    diffData.count = 3;
    normData.writable(4, 20000)[19999] = -7; // stale samples past what the copy brings
    copy(diffData, normData);
    EXPECT_TRUE(sameData(diffData, normData));
    c.write(compData);
    compData.count = 3;
    EXPECT_TRUE(sameData(diffData, compData));
    for (ChannelBlock* b : {&diffData, &normData, &compData}) {
      wipe(*b);
      EXPECT_TRUE(allZero(*b));
    }
  }
}

TEST_F(ChannelBlockTest, CopyAllButLeavesOnlyTheListedRowsLeadingSamples) {
  for (int r = 0; r < kRows; ++r) {
    const auto row = decimData.writable(r, 50);
    std::fill(row.begin(), row.end(), r + 1.0);
  }
  decimData.count = 40;
  normData.writable(2, 30)[29] = -1;   // inside the part left to the caller
  normData.writable(2, 45)[44] = -2;   // past it: brought from decimData
  normData.writable(5, 900)[899] = -3; // past everything decimData has: cleared
  const int rows[] = {2, 5};
  copyAllBut(decimData, normData, rows, 40);
  EXPECT_EQ(normData.at(2, 29), -1);
  EXPECT_EQ(normData.at(2, 44), 3);
  EXPECT_EQ(normData.at(5, 10), 0); // not copied: the caller writes it
  EXPECT_EQ(normData.at(5, 45), 6);
  EXPECT_EQ(normData.at(5, 899), 0);
  EXPECT_EQ(normData.at(4, 10), 5);
  EXPECT_EQ(normData.count, 40);
  wipe(normData); // and the block still knows everything it holds
  EXPECT_TRUE(allZero(normData));
}

#ifndef NDEBUG
TEST_F(ChannelBlockTest, DebugBuildsCatchWritesAroundTheAccessors) {
  EXPECT_DEATH(
      {
        decimData.rows[2][100] = 1; // no accessor: the block does not know it was written
        wipe(decimData);
      },
      "written past its extent");
}
#endif

TEST_F(ChannelBlockTest, ResetBringsEverythingBackToProgramStart) {
  decimData.valid = 1;
  colData.at(23, 31999) = 5;
  colData.runLines = 7;
  loadedRun.columns.assign(1, {1.0});
  dataLoc[3] = 4;
  hasData[0] = 1;
  cols = 4;
  negCols = 4;
  intTime = 0.5;
  timeBase = 0.95;
  QUELTfilename = "/data/run.csv";
  NEGfilename = "/data/neg.csv";
  resetDataStore();
  EXPECT_TRUE(allZero(decimData));
  EXPECT_EQ(colData.at(23, 31999), 0);
  EXPECT_EQ(colData.runLines, 0);
  EXPECT_TRUE(loadedRun.columns.empty());
  EXPECT_EQ(dataLoc[3], 0);
  EXPECT_EQ(hasData[0], 0);
  EXPECT_EQ(cols + negCols, 0);
  EXPECT_EQ(intTime, 0);
  EXPECT_EQ(timeBase, 0);
  EXPECT_TRUE(QUELTfilename.empty());
  EXPECT_TRUE(NEGfilename.empty());
  EXPECT_TRUE(allZero(nullData));
}

} // namespace
} // namespace quelt::data
