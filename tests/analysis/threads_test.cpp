/*
 * Checks that analyses running at the same time give exactly what they give one after another,
 * first through the internal functions and then through the library's interface, and tests that
 * interface's errors and its two ways to analyse a file. The thread tests share cases(), and
 * outcomeOf() supplies the sequential reference. Each thread writes only to its own slots of a
 * vector sized beforehand, and all threads are joined before anything is compared.
 */
#include "analysis/result_formats.h"
#include "analysis/run_analysis.h"
#include "analysis/settings.h"
#include "test_support.h"

#include <quelt/analysis.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quelt::test {
namespace {

struct Case {
  std::string run;
  std::vector<std::pair<std::string, std::string>> sets;
};

// Four runs with three groups of settings make 12 cases, the run changing slowest: 0 to 2 are
// mq741_run.csv, 9 to 11 the missing file. The checks on front() and back() depend on this order.
std::vector<Case> cases() {
  std::vector<Case> all;
  for (const char* run : {"mq741_run.csv", "easyq_run.csv", "unknown_sample.csv", "missing.csv"})
    for (const auto& sets : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {}, {{"AutoThreshold", "1"}}, {{"SearchType", "0"}, {"FilterOrder", "4"}}})
      all.push_back({sourcePath(std::string("examples/") + run).string(), sets});
  return all;
}

analysis::Settings settingsOf(const Case& c) {
  analysis::Settings s = analysis::freshStart();
  // assignSetting() returns a value only when it refuses, so a wrong name or value in cases()
  // fails here.
  for (const auto& [name, value] : c.sets)
    EXPECT_FALSE(analysis::assignSetting(s, name, value).has_value());
  analysis::settingsChanged(s);
  return s;
}

// What an analysis gives, to compare: the result line and every stage's series.
struct Outcome {
  std::string json;
  std::vector<data::Block> blocks;
  bool operator==(const Outcome&) const = default;
};

// The settings are built anew for each call, so threads share only the constant cases.
Outcome outcomeOf(const Case& c) {
  const analysis::RunAnalysis a = analysis::analyzeFile(c.run, "", settingsOf(c));
  return {
      analysis::runJson(a.record, a.messages),
      {a.loaded, a.filtered, a.cropped, a.decimated, a.differentiated, a.normalised, a.relative}};
}

// Analyses on four threads at once, each through the cases in its own order, give exactly what
// they give one after another. Under ThreadSanitizer (make tsan) it also shows that they share
// nothing they write.
TEST(AnalysisThreads, FourThreadsGiveWhatOneThreadGives) {
  const std::vector<Case> all = cases();
  std::vector<Outcome> sequential;
  for (const Case& c : all)
    sequential.push_back(outcomeOf(c));

  constexpr std::size_t kThreads = 4;
  // All slots exist before the threads start, so no assignment moves the outer vectors, and thread
  // t touches only parallel[t].
  std::vector<std::vector<Outcome>> parallel(kThreads, std::vector<Outcome>(all.size()));
  {
    // Leaving this scope destroys the jthreads, which joins them; the comparison below needs that.
    std::vector<std::jthread> threads;
    // The thread number is captured by value because the loop goes on changing it; the rest is
    // captured by reference and outlives the threads.
    for (std::size_t t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (std::size_t k = 0; k < all.size(); ++k) {
          // The threads start at cases 0, 5, 10 and 3 (15 % 12), so different analyses overlap.
          const std::size_t i = (k + t * 5) % all.size();
          parallel[t][i] = outcomeOf(all[i]);
        }
      });
  }
  for (std::size_t t = 0; t < kThreads; ++t)
    for (std::size_t i = 0; i < all.size(); ++i)
      EXPECT_TRUE(parallel[t][i] == sequential[i]) << "thread " << t << ", " << all[i].run;
  // Shows that the comparison covered both a run that was analysed and one that failed.
  EXPECT_NE(sequential.front().json.find("\"ok\": true"), std::string::npos);
  EXPECT_NE(sequential.back().json.find("\"ok\": false"), std::string::npos);
}

// The library's interface, on threads: each result's line is the one a single thread gives.
TEST(AnalysisThreads, TheLibraryGivesTheSameLinesOnEveryThread) {
  // The expected lines come from the internal functions, so this also compares the library with
  // them.
  const std::vector<Case> all = cases();
  std::vector<std::string> expected;
  for (const Case& c : all)
    expected.push_back(outcomeOf(c).json);

  std::vector<std::string> got(all.size());
  {
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < 3; ++t)
      threads.emplace_back([&, t] {
        // The cases are dealt out in turn: thread 1 takes 1, 4, 7 and 10, so no two threads write
        // the same string.
        for (std::size_t i = t; i < all.size(); i += 3) {
          quelt::Settings settings = quelt::Settings::freshStart();
          for (const auto& [name, value] : all[i].sets)
            settings.set(name, value);
          got[i] = quelt::toJson(quelt::analyzeFile(all[i].run, settings));
        }
      });
  }
  EXPECT_EQ(got, expected);
}

TEST(LibraryInterface, ErrorsAreThrownAsQueltErrors) {
  quelt::Settings settings = quelt::Settings::freshStart();
  EXPECT_THROW(settings.set("NoSuchSetting", "1"), quelt::Error);
  EXPECT_THROW(settings.set("SearchType", "9"), quelt::Error);
  // A run file is not accepted as a settings file.
  EXPECT_THROW(quelt::Settings::fromFile(sourcePath("examples/mq741_run.csv").string()),
               quelt::Error);
  EXPECT_THROW(quelt::Run::fromFile(sourcePath("examples/missing.csv").string(), settings),
               quelt::Error);
  // A missing file throws when read as a Run, but analyzeFile() reports it in the result.
  const quelt::Result missing =
      quelt::analyzeFile(sourcePath("examples/missing.csv").string(), settings);
  EXPECT_FALSE(missing.ok);
  EXPECT_FALSE(missing.messages.empty());
}

// A run read, then analysed: the same result as analyzeFile, and the stages' series as the
// analysis holds them.
TEST(LibraryInterface, ARunReadThenAnalysedIsTheFileAnalysed) {
  const std::string path = sourcePath("examples/mq741_run.csv").string();
  quelt::Settings settings = quelt::Settings::freshStart();
  settings.set("AutoThreshold", "1");
  const quelt::Run run = quelt::Run::fromFile(path, settings);
  EXPECT_FALSE(run.values(0).empty());
  EXPECT_EQ(run.times(0).size(), run.values(0).size());
  const quelt::Analysis analysis = quelt::analyze(run, settings);
  EXPECT_EQ(quelt::toJson(analysis.result()), quelt::toJson(quelt::analyzeFile(path, settings)));
  ASSERT_TRUE(analysis.result().channels[0].ttp.has_value());
  EXPECT_EQ(analysis.result().channels[0].call, "positive");

  // The same setting applied through the internal functions gives the reference for the series.
  analysis::Settings own = analysis::freshStart();
  analysis::assignSetting(own, "AutoThreshold", "1");
  analysis::settingsChanged(own);
  const analysis::RunAnalysis a = analysis::analyzeFile(path, "", own);
  const auto normalised = analysis.series(quelt::Stage::Normalised, quelt::Series::A);
  // With both ends given, std::equal also compares the lengths, so a shortened series would fail.
  EXPECT_TRUE(std::equal(normalised.begin(), normalised.end(), a.normalised.series[0].begin(),
                         a.normalised.series[0].end()));
  EXPECT_EQ(analysis.time(quelt::Stage::Loaded).size(), a.loaded.time.size());
  EXPECT_TRUE(analysis.series(quelt::Stage::Loaded, quelt::Series::NA).empty());
}

} // namespace
} // namespace quelt::test
