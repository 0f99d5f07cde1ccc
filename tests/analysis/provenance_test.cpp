#include "analysis/provenance.h"
#include "analysis/result_formats.h"
#include "analysis/run_analysis.h"
#include "analysis/settings.h"
#include "import/run_file_reader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace quelt::test {
namespace {

// The record's results without the fields that tell its origin.
analysis::ResultRecord withoutOrigin(analysis::ResultRecord r) {
  r.sha256.reset();
  r.version.clear();
  r.settingsText.clear();
  r.settingsDigest.clear();
  return r;
}

std::string jsonOf(const analysis::RunAnalysis& a) {
  return analysis::runJson(a.record, a.messages);
}

// Leaving the origin out changes nothing else; a hash handed on is the one the record shows, and
// the file's own hash handed on gives the record read from the file, for runs that load and runs
// that do not.
TEST(RecordProvenance, LeftOutOrHandedOnOnlyTheOriginDiffers) {
  const analysis::Settings settings = analysis::freshStart();
  for (const char* name : {"examples/mq741_run.csv", "examples/missing.csv"}) {
    SCOPED_TRACE(name);
    const std::string run = sourcePath(name).string();
    const analysis::RunAnalysis full = analysis::analyzeFile(run, "", settings);
    EXPECT_EQ(full.record.sha256, analysis::fileSha256Hex(run, importing::kMaxRunFileBytes));
    EXPECT_FALSE(full.record.settingsDigest.empty());

    analysis::Provenance none;
    none.recorded = false;
    const analysis::RunAnalysis bare = analysis::analyzeFile(run, "", settings, none);
    EXPECT_FALSE(bare.record.sha256.has_value());
    EXPECT_TRUE(bare.record.version.empty());
    EXPECT_TRUE(bare.record.settingsText.empty());
    EXPECT_TRUE(bare.record.settingsDigest.empty());
    EXPECT_EQ(analysis::runJson(withoutOrigin(bare.record), bare.messages),
              analysis::runJson(withoutOrigin(full.record), full.messages));

    analysis::Provenance given;
    given.hashKnown = true;
    given.fileHash = full.record.sha256;
    EXPECT_EQ(jsonOf(analysis::analyzeFile(run, "", settings, given)), jsonOf(full));
    given.fileHash = std::string(64, 'a');
    EXPECT_EQ(analysis::analyzeFile(run, "", settings, given).record.sha256, given.fileHash);
  }
}

} // namespace
} // namespace quelt::test
