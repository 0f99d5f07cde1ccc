#pragma once

// QUELT Analysis as a library: the analysis of a run from its readings to its result, as the
// program's `analyze` command gives it, for programs of your own.
//
//   #include <quelt/analysis.h>
//
//   quelt::Settings settings = quelt::Settings::freshStart();
//   settings.set("SearchType", "1");                     // as --set SearchType=1
//   const quelt::Result result = quelt::analyzeFile("run.csv", settings);
//   if (result.ok && result.channels[0].ttp) std::cout << *result.channels[0].ttp << '\n';
//   std::cout << quelt::toJson(result) << '\n';          // the line `analyze --json` prints
//
// Every function is safe to call from several threads at once: an analysis holds no state beyond
// its own values, so analyses on different threads give exactly what they give one after another.
// Build against it with CMake: find_package(QueltAnalysis) and link QueltAnalysis::analysis.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace quelt {

// What a settings file, a setting or an RDML file that cannot be used gives: the message the
// program would show.
class Error : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The settings an analysis runs with: every value of the program's settings file.
class Settings {
public:
  // As the program starts without "default.ini": every setting at its start value.
  static Settings freshStart();
  // As Settings > Load loads `ini` over a fresh start. Throws quelt::Error when the file cannot
  // be read or does not fit the program.
  static Settings fromFile(const std::string& ini);

  // As --set NAME=VALUE: NAME is the setting's name in the settings file ("SearchType",
  // "AutoThreshold", "Columns", ...). Throws quelt::Error for an unknown name, a value the
  // setting does not take, or a column format that fails its check.
  void set(const std::string& name, const std::string& value);
  // The settings file Settings > Save writes for these settings.
  std::string text() const;

  Settings(const Settings& other);
  Settings& operator=(const Settings& other);
  Settings(Settings&& other) noexcept;
  Settings& operator=(Settings&& other) noexcept;
  ~Settings();

  struct Values; // the program's own settings
  const Values& values() const { return *values_; }

private:
  explicit Settings(std::unique_ptr<Values> values);
  std::unique_ptr<Values> values_;
};

// A message of the analysis, as the window would have shown it.
struct Message {
  std::string title; // "Error", "Warning", ...
  std::string text;
  std::string detail;
};

// The search methods, in the order of the settings' SearchType.
enum class Method {
  LinearIntercept = 0,
  DifferentialPeak = 1,
  NormalisedValue = 2,
  RelativeValue = 3
};
inline constexpr int kMethods = 4;

// What the run gave on one channel, A or B.
struct Channel {
  std::optional<double> ttp;                               // minutes, by the selected method
  std::array<std::optional<double>, kMethods> ttpByMethod; // indexed by Method
  std::string call;                                        // "positive", "negative" or "invalid"
  std::optional<double> snr;                               // the rise over its baseline noise
  std::optional<double> threshold;                         // the Value the TTP was searched with
  std::vector<std::string> flags;                          // "noise-peak", ... (see the guide)
};

// The concentration the calibration gives for the TTP ratio.
struct Concentration {
  double value = 0;
  std::optional<double> low, high; // the 95 % prediction interval of a new single run
  bool extrapolated = false;       // outside the calibrated range
};

// The result record of one run.
struct Result {
  std::string file;
  bool ok = false;          // the run loaded; when not, `messages` say why
  int samples = 0;          // of the run on its even grid
  std::string searchMethod; // "Differential peak", ...
  std::array<Channel, 2> channels;
  std::optional<double> ratio; // TTP A / TTP B when both were found
  std::optional<Concentration> concentration;
  std::string sha256;         // of the run file's bytes ("" when it cannot be read)
  std::string settingsDigest; // SHA-256 of the settings text the run was analysed with
  std::vector<Message> messages;

  struct Record; // the whole record, as the program writes it
  std::shared_ptr<const Record> record;
};

// The analysis of the run file at `runPath` (with `negativePath`, when the column format reads
// the negative from a separate file), as `analyze` gives it. A run that cannot be read is a
// Result that says why (ok false), never an exception.
Result analyzeFile(const std::string& runPath, const Settings& settings);
Result analyzeFile(const std::string& runPath, const std::string& negativePath,
                   const Settings& settings);

// Exactly the line `analyze --json` prints for the run (without its newline).
std::string toJson(const Result& result);

// ---- The finer interface: a run as read, every stage's series ----

// The stages of an analysis, in order: the run on its even grid, filtered, cropped, decimated,
// differentiated, normalised, and made relative (the negative subtracted).
enum class Stage { Loaded, Filtered, Cropped, Decimated, Differentiated, Normalised, Relative };
inline constexpr int kStages = 7;

// The series of a stage: A, B, the negatives NA, NB, then the temperatures of the four.
enum class Series { A, B, NA, NB, TempA, TempB, TempNA, TempNB };

// A run as read from a run file or an RDML reaction, before anything is computed from it.
class Run {
public:
  // Reads the run file (and its negative file) as the settings' column format says. Throws
  // quelt::Error with the program's message when it cannot be read.
  static Run fromFile(const std::string& runPath, const Settings& settings,
                      const std::string& negativePath = "");
  // Reads reaction `reaction` (its id or its well) of the RDML file: channel A from targetA,
  // B from targetB ("" for none). `run` chooses among the file's runs ("" when it has one for
  // the target). Throws quelt::Error when the file or the reaction cannot be used.
  static Run fromRdml(const std::string& rdmlPath, const std::string& reaction,
                      const std::string& targetA, const std::string& targetB,
                      const Settings& settings, const std::string& run = "");
  // The reactions of an RDML file with data for targetA (their ids), in the file's order.
  static std::vector<std::string> rdmlReactions(const std::string& rdmlPath,
                                                const std::string& targetA);

  const std::string& name() const; // the file's name, or "reaction 'A1'"
  // The readings of a channel (0 A, 1 B, 2 NA, 3 NB) as read: empty when the run has none.
  std::span<const double> times(int channel) const;
  std::span<const double> values(int channel) const;

  struct Readings; // the program's own
  const Readings& readings() const { return *readings_; }
  explicit Run(std::shared_ptr<const Readings> readings);

private:
  std::shared_ptr<const Readings> readings_;
};

// An analysis with every stage's series.
class Analysis {
public:
  const Result& result() const { return result_; }
  // The samples of a stage's time (minutes) and of one of its series: empty when the run does
  // not have the series or the analysis did not reach the stage.
  std::span<const double> time(Stage stage) const;
  std::span<const double> series(Stage stage, Series series) const;

  struct Stages; // the program's own
  Analysis(Result result, std::shared_ptr<const Stages> stages);

private:
  Result result_;
  std::shared_ptr<const Stages> stages_;
};

// Every stage of the run, then the search, as analyzeFile runs them.
Analysis analyze(const Run& run, const Settings& settings);

// The program's version, "1.0.0".
std::string version();

} // namespace quelt
