/*
 * Checks that spreading work over threads cannot be noticed in the results. The first tests call
 * app::inOrder directly with a worker callback, which may run on several threads at once, and a
 * consumer callback, which must receive the results by rising index. The others run the whole
 * program with different --jobs values and compare status, output, error text and exported files
 * with those of a single job.
 */
#include "app/ordered_jobs.h"
#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;

std::string example(const std::string& name) {
  return sourcePath("examples/" + name).string();
}

// Results are used in the order of the items however the threads finish, and no more than twice
// the jobs wait at a time.
TEST(OrderedJobs, UsesEveryResultInOrderWithBoundedWaiting) {
  for (unsigned jobs : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(jobs);
    std::atomic<int> running{0}, mostRunning{0};
    std::vector<std::size_t> used;
    app::inOrder<std::size_t>(
        50, jobs,
        [&](std::size_t i) {
          // The count returned by this thread's own increment is used, since a separate read could
          // already miss a worker that has left.
          const int now = ++running;
          int seen = mostRunning.load();
          // A failed exchange reloads seen, so the loop retries until this count is stored or the
          // recorded peak is at least as high; spurious failures only cost another round.
          while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) {
          }
          // Later items finish first now and then.
          volatile double spin = 0;
          // Item 0 spins 100,000 rounds and item 49 only 2,000, so late items tend to overtake
          // early ones. The volatile variable keeps the loop from being optimised away.
          for (std::size_t k = 0; k < (50 - i) * 2000; ++k)
            spin = spin + 1.0;
          --running;
          return i * i;
        },
        [&](std::size_t i, std::size_t&& square) {
          EXPECT_EQ(square, i * i);
          // This vector has no lock, so the test relies on the consumer not being called by two
          // threads at once.
          used.push_back(i);
        });
    ASSERT_EQ(used.size(), 50u);
    for (std::size_t i = 0; i < used.size(); ++i)
      EXPECT_EQ(used[i], i);
    // Only an upper bound can be required, as the scheduler may let fewer workers overlap.
    EXPECT_LE(mostRunning.load(), static_cast<int>(jobs));
  }
}

TEST(OrderedJobs, AFailureIsThrownInItsTurnAfterEveryEarlierResult) {
  std::vector<std::size_t> used;
  EXPECT_THROW(app::inOrder<std::size_t>(
                   20, 4,
                   [](std::size_t i) -> std::size_t {
                     // Other threads may have computed items after 7 by the time this throws;
                     // their results must still not reach the consumer, so the list ends at 6.
                     if (i == 7) throw std::runtime_error("seven");
                     return i;
                   },
                   [&](std::size_t i, std::size_t&&) { used.push_back(i); }),
               std::runtime_error);
  EXPECT_EQ(used, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
}

// What analyze prints, writes and exits with does not depend on --jobs: runs that load, one that
// fails, and one twice; as a table and as JSON, with exports and an RDML file written.
TEST(CommandLineJobs, OutputFilesAndStatusAreThoseOfOneJob) {
  TempDir dir;
  const std::vector<std::string> runs{example("mq741_run.csv"), example("easyq_run.csv"),
                                      (dir / "missing.csv").string(), example("unknown_sample.csv"),
                                      example("mq741_run.csv")};
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json);
    std::vector<ProgramRun> outcomes;
    for (const std::string jobs : {"1", "3", "16"}) {
      // Each job count and format gets its own folder, such as out3 and out3j, so no run
      // overwrites files that are compared later.
      const fs::path out = dir / ("out" + jobs + (json ? "j" : ""));
      std::vector<std::string> args{"analyze",    "--jobs",          jobs,
                                    "--set",      "AutoThreshold=1", "--export",
                                    out.string(), "--export-rdml",   (out / "runs.rdml").string()};
      if (json) args.push_back("--json");
      args.insert(args.end(), runs.begin(), runs.end());
      outcomes.push_back(runQuelt(args, dir.path()));
    }
    for (std::size_t k = 1; k < outcomes.size(); ++k) {
      EXPECT_EQ(outcomes[k].status, outcomes[0].status);
      EXPECT_EQ(outcomes[k].out, outcomes[0].out);
      EXPECT_EQ(outcomes[k].err, outcomes[0].err);
    }
    EXPECT_EQ(outcomes[0].status, 1); // the missing run
    for (const std::string& jobs : {std::string("3"), std::string("16")}) {
      const fs::path one = dir / (std::string("out1") + (json ? "j" : ""));
      const fs::path many = dir / ("out" + jobs + (json ? "j" : ""));
      for (const auto& entry : fs::recursive_directory_iterator(one)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), one);
        if (relative.filename() == "runs.rdml") continue; // holds the time it was written
        EXPECT_EQ(readFile(many / relative), readFile(entry.path())) << relative;
      }
    }
  }
}

TEST(CommandLineJobs, ABadCountIsAUsageError) {
  TempDir dir;
  for (const std::string bad : {"0", "-2", "x", "2.5", "1025", ""}) {
    const ProgramRun run =
        runQuelt({"analyze", "--jobs", bad, example("mq741_run.csv")}, dir.path());
    EXPECT_EQ(run.status, 2) << bad;
  }
  // The count is a plausible one here: calibrate is expected to refuse the option itself.
  const ProgramRun calibrate =
      runQuelt({"calibrate", "--jobs", "2", example("dilution/dilution.cal")}, dir.path());
  EXPECT_EQ(calibrate.status, 2);
}

} // namespace
} // namespace quelt::test
