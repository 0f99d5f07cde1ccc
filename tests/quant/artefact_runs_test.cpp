#include "headless_program.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "quant/channel_outcome.h"
#include "real_runs.h"
#include "session/search_inputs.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Instrument artefacts added to published runs, one at a time, searched with Auto as a new user
// would: the calls must not change, and the TTPs of the peak methods must stay within 0.15 decade
// of the run's own (0.3 for doubled noise).

namespace quelt::quant {
namespace {

namespace MP = panel::MainPanel;
using test::Reading;
using test::readRun;
using Readings = std::vector<Reading>;

constexpr double kNormTime = 5.0; // the fresh start's, in minutes (cycles)

struct DataSet {
  const char* file;
  // What a tenfold dilution moves the TTP by: a cycle per doubling in PCR (log2 10 cycles); the
  // published HDA dilutions rise 3.4 minutes later per tenfold step.
  double minutesPerDecade;
  bool cycleData; // one reading a cycle: thinner sampling is no artefact there
};

struct Found {
  Call call = Call::Invalid;
  std::array<std::optional<double>, 2> ttps; // linear intercept, differential peak
};
using Results = std::array<Found, 2>;

double& valueOf(Reading& r, int channel) {
  return channel == 0 ? r.a : r.b;
}
double valueOf(const Reading& r, int channel) {
  return channel == 0 ? r.a : r.b;
}

// The lowest level the window's readings hold (the least running median of five) and how far
// the channel rises above it.
struct Rise {
  double low;
  double height;
};
Rise riseOf(const Readings& run, int channel) {
  std::vector<double> window;
  for (const Reading& r : run)
    if (r.timeA >= kNormTime) window.push_back(valueOf(r, channel));
  double low = window.front();
  for (std::size_t i = 0; i < window.size(); ++i) {
    std::vector<double> five(window.begin() + static_cast<std::ptrdiff_t>(i >= 2 ? i - 2 : 0),
                             window.begin() +
                                 static_cast<std::ptrdiff_t>(std::min(window.size(), i + 3)));
    std::nth_element(five.begin(), five.begin() + static_cast<std::ptrdiff_t>(five.size() / 2),
                     five.end());
    low = std::min(low, five[five.size() / 2]);
  }
  return {low, *std::max_element(window.begin(), window.end()) - low};
}

// The SD of one reading about a smooth curve, from second differences of the window's first
// half (v[i-1] - 2 v[i] + v[i+1] has six times the reading's variance).
double readingNoise(const Readings& run, int channel) {
  std::vector<double> d2;
  const std::size_t half = run.size() / 2;
  for (std::size_t i = 1; i + 1 < half; ++i)
    if (run[i].timeA >= kNormTime)
      d2.push_back(valueOf(run[i - 1], channel) - 2 * valueOf(run[i], channel) +
                   valueOf(run[i + 1], channel));
  const auto median = [](std::vector<double> x) {
    std::nth_element(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(x.size() / 2), x.end());
    return x[x.size() / 2];
  };
  const double centre = median(d2);
  for (double& x : d2)
    x = std::abs(x - centre);
  return 1.4826 * median(d2) / std::sqrt(6.0);
}

struct Artefact {
  std::string name;
  std::function<void(Readings&)> apply;
  double decades = 0.15;
};

class ArtefactRunTest : public quelt::test::HeadlessProgramTest {
protected:
  Results analyse(const Readings& run) {
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    panel::setInt(panel::mainpanel, MP::AutoThreshold, 1);
    panel::setDouble(panel::mainpanel, MP::PosTime, 120.0);
    commitText(MP::Columns, test::kMinutes);
    const auto path = dir_ / "run.csv";
    quelt::test::writeFile(path, test::runText(run));
    dialogs().answer(path.string());
    Results results;
    if (press(MP::Load) != 0) return results;
    const session::ProcessedRun processed = session::processedRun();
    for (int c = 0; c < 2; ++c)
      for (int method : {Method::LinearIntercept, Method::DifferentialPeak}) {
        SearchSettings s = session::readSearchSettings();
        s.method = method;
        const ChannelOutcome o =
            findChannelOutcome(processed.blocks(), session::readRunFacts(), c, s);
        results[static_cast<std::size_t>(c)].call = o.call;
        results[static_cast<std::size_t>(c)].ttps[static_cast<std::size_t>(method)] = foundTtp(o);
      }
    return results;
  }

  // Runs every artefact on the data set and lists what broke the expectation.
  std::vector<std::string> breaches(const DataSet& set) {
    const Readings run = readRun(set.file);
    const Results reference = analyse(run);
    std::vector<std::string> found;
    for (const Artefact& artefact : artefactsOf(run, reference, set)) {
      Readings changed = run;
      artefact.apply(changed);
      const Results results = analyse(changed);
      for (std::size_t c = 0; c < 2; ++c) {
        std::ostringstream what;
        what << set.file << " "
             << "AB"[c] << ", " << artefact.name << ": ";
        if (results[c].call != reference[c].call) {
          found.push_back(what.str() + std::string(callName(reference[c].call)) + " became " +
                          std::string(callName(results[c].call)));
          continue;
        }
        for (std::size_t m = 0; m < 2; ++m) {
          const auto& before = reference[c].ttps[m];
          const auto& after = results[c].ttps[m];
          if (!before) continue;
          const double shift = after ? std::abs(*after - *before) / set.minutesPerDecade : 1e9;
          if (!(shift <= artefact.decades))
            found.push_back(what.str() + (m == 0 ? "linear intercept" : "differential peak") +
                            " moved " + std::to_string(shift) + " decade");
        }
      }
    }
    return found;
  }

private:
  // Readings of the baseline: from the second one up to two before any positive channel leaves
  // it (two percent of its rise), or up to the third-last reading.
  static std::vector<std::size_t> baselinePositions(const Readings& run, const Results& ref) {
    std::size_t last = run.size() - 3;
    for (int c = 0; c < 2; ++c) {
      if (ref[static_cast<std::size_t>(c)].call != Call::Positive) continue;
      const Rise rise = riseOf(run, c);
      for (std::size_t i = 0; i < run.size(); ++i)
        if (run[i].timeA >= kNormTime && valueOf(run[i], c) - rise.low > 0.02 * rise.height) {
          last = std::min(last, i >= 2 ? i - 2 : 0);
          break;
        }
    }
    std::vector<std::size_t> positions;
    for (std::size_t i = 1; i <= last; ++i)
      positions.push_back(i);
    return positions;
  }

  static std::vector<Artefact> artefactsOf(const Readings& run, const Results& ref,
                                           const DataSet& set) {
    // The typical rise: of the run's positive channels, or of the published sample pop1.
    double amplitude = 0;
    for (int c = 0; c < 2; ++c)
      if (ref[static_cast<std::size_t>(c)].call == Call::Positive)
        amplitude = std::max(amplitude, riseOf(run, c).height);
    if (amplitude == 0) amplitude = riseOf(readRun("rnasep_02.csv"), 1).height;
    const auto both = [](Readings& r, const std::function<void(Reading&, int)>& change) {
      for (Reading& reading : r)
        for (int c = 0; c < 2; ++c)
          change(reading, c);
    };

    std::vector<Artefact> list;
    for (std::size_t p : baselinePositions(run, ref)) {
      const std::string at = " at reading " + std::to_string(p + 1);
      for (double height : {0.1, 0.5})
        list.push_back({"spike " + std::to_string(static_cast<int>(height * 100)) + " %" + at,
                        [=](Readings& r) {
                          r[p].a += height * amplitude;
                          r[p].b += height * amplitude;
                        }});
      if (p % 2 == 0)
        for (double size : {0.02, -0.02})
          list.push_back({"step " + std::to_string(size * 100) + " %" + at, [=](Readings& r) {
                            for (std::size_t i = p; i < r.size(); ++i) {
                              r[i].a += size * amplitude;
                              r[i].b += size * amplitude;
                            }
                          }});
    }
    const double first = run.front().timeA, span = run.back().timeA - first;
    for (double drift : {0.1, -0.1})
      list.push_back({"drift " + std::to_string(drift * 100) + " %", [=](Readings& r) {
                        both(r, [&](Reading& x, int c) {
                          valueOf(x, c) += drift * amplitude * (x.timeA - first) / span;
                        });
                      }});
    for (unsigned seed : {1u, 2u, 3u})
      list.push_back({"noise x2, seed " + std::to_string(seed),
                      [=](Readings& r) {
                        std::mt19937 random(seed);
                        const auto normal = [&] {
                          const double u1 = (static_cast<double>(random()) + 0.5) / 4294967296.0;
                          const double u2 = (static_cast<double>(random()) + 0.5) / 4294967296.0;
                          return std::sqrt(-2 * std::log(u1)) * std::cos(2 * std::numbers::pi * u2);
                        };
                        const std::array<double, 2> sd{std::sqrt(3.0) * readingNoise(r, 0),
                                                       std::sqrt(3.0) * readingNoise(r, 1)};
                        both(r, [&](Reading& x, int c) {
                          valueOf(x, c) += sd[static_cast<std::size_t>(c)] * normal();
                        });
                      },
                      0.3});
    // Thinned to a reading a minute, the readings are half a peak fit apart: the steepest point
    // of the HDA sample D2 moves by two thirds of a reading (0.2 decade).
    if (!set.cycleData)
      for (std::size_t keep : {2u, 4u})
        list.push_back({"sampling 1/" + std::to_string(keep),
                        [=](Readings& r) {
                          Readings kept;
                          for (std::size_t i = 0; i < r.size(); i += keep)
                            kept.push_back(r[i]);
                          for (std::size_t i = 0; i < kept.size(); ++i)
                            kept[i].index = static_cast<double>(i + 1);
                          r = kept;
                        },
                        keep == 4 ? 0.2 : 0.15});
    list.push_back({"scale x1000", [=](Readings& r) {
                      both(r, [](Reading& x, int c) { valueOf(x, c) *= 1000; });
                    }});
    list.push_back({"offset +1000 rises", [=](Readings& r) {
                      both(r, [&](Reading& x, int c) { valueOf(x, c) += 1000 * amplitude; });
                    }});
    list.push_back(
        {"plateau falling by 30 %", [=](Readings& r) {
           for (int c = 0; c < 2; ++c) {
             const Rise rise = riseOf(r, c);
             std::size_t top = 0;
             while (top + 1 < r.size() && valueOf(r[top], c) < rise.low + 0.95 * rise.height)
               ++top;
             const double from = r[top].timeA, to = r.back().timeA;
             for (std::size_t i = top + 1; i < r.size(); ++i)
               valueOf(r[i], c) = rise.low + (valueOf(r[i], c) - rise.low) *
                                                 (1 - 0.3 * (r[i].timeA - from) / (to - from));
           }
         }});
    return list;
  }

  quelt::test::TempDir dir_;
};

std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 12); ++i)
    text += "\n  " + lines[i];
  return text;
}

// A no-template control and a sample (qPCR), two no-template controls, and two HDA standards.
TEST_F(ArtefactRunTest, NoArtefactChangesACallOrMovesAPeakMethodsTtp) {
  const DataSet sets[] = {
      {"rnasep_02.csv", 3.32, true},
      {"rnasep_01.csv", 3.32, true},
      {"hda_vim_01.csv", 3.4, false},
  };
  for (const DataSet& set : sets) {
    const std::vector<std::string> found = breaches(set);
    EXPECT_TRUE(found.empty()) << found.size() << " breaches:" << listed(found);
  }
}

} // namespace
} // namespace quelt::quant
