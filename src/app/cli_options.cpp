/*
 * Turns the program's arguments into a CommandLineOptions value, or into a UsageError that says
 * what is wrong; no file is opened here. parseCommandLine takes the command from the first
 * argument and walks the rest once, asking takesValue whether an option needs a value and allowed
 * whether it suits the command. After the walk it checks what no single argument can settle, such
 * as missing files or clashing inputs, with separate checks for plate and for RDML input. The
 * first problem found ends the parsing.
 */
#include "app/cli_options.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

namespace quelt::app {

// The text is a raw string, so backslashes, quotes and line breaks are printed exactly as they
// stand. It describes by hand the rules that takesValue, allowed and the checks below enforce, so
// a change to an option has to be made in both places.
const char* const kHelpText = R"(Usage:
  quelt-analysis                       start the window
  quelt-analysis analyze [options] RUN.csv...
  quelt-analysis analyze [options] --rdml FILE.rdml --target-a NAME [--target-b NAME]
  quelt-analysis report --out DIR [options] RUN.csv...
  quelt-analysis calibrate [options] SEQUENCE.cal
  quelt-analysis calibrate [options] --rdml FILE.rdml --target-a NAME --target-b NAME
  quelt-analysis plate [options] --rdml FILE.rdml --target NAME [--target NAME]... [--run ID]...
  quelt-analysis plate [options] --layout LAYOUT.csv PLATE.csv
  quelt-analysis rdml [--json] FILE.rdml
  quelt-analysis settings [options] --save OUT.ini
  quelt-analysis --help | --version

Every command starts exactly as the window does ("default.ini" in the working directory is read),
then applies --settings and --set, and runs the same callbacks as the buttons.

Commands:
  analyze      load each run as the Load button does, with automatic analysis on, so every stage
               runs through to the TTP search; then estimate the concentration from the ratio
  report       analyze, and write a PDF report of each run into DIR/<run name>.pdf: the run file,
               its SHA-256, the program version and the settings digest, the two graphs, the
               results, the calibration and the settings that differ from a fresh start (drawn
               by the window program, offscreen: no display is needed)
  calibrate    run the calibration sequence file as Auto Cal does and fit the model
  plate        analyse every well of a plate (an RDML run, or a plate table with its layout) as
               a run of its own, channel A only, with the automatic threshold on; then per
               target the standard curve (slope, efficiency, R², LOD, LOQ), each well's and
               each replicate group's estimate, and the plate's quality checks
  settings     write the settings file that Settings > Save would write
  rdml         list the experiments, runs and reactions of an RDML file: well, sample, type,
               quantity, and each target's data points and Cq

Options:
  --settings FILE.ini   load a settings file as Settings > Load does (an unreadable or incompatible
                        file is a usage error)
  --set NAME=VALUE      set the control NAME (its constant name, e.g. FilterOrder, SearchType,
                        Columns) as a settings load does; repeatable, applied in order after
                        --settings. Rings take the item's value; tables cannot be set this way.
  --negative NEG.csv    the separate negative-control file, chosen as the LoadNeg button chooses it
                        (analyze, calibrate)
  --export DIR          analyze, report: export every stage block of each run and its results
                        (Results.csv, results.json) into DIR/<run name>/; plate: write
                        wells.csv, curves.csv, groups.csv and plate.json into DIR
  --out DIR             report: the folder of the reports
  --export-rdml OUT     analyze, report: write the runs or reactions analysed as an RDML file, each
                        TTP as its target's Cq (an RDML file read in is written back whole);
                        plate: each well's Cq and estimated quantity (N0), into a copy of the
                        RDML file or a new RDML file of the plate table
  --save-settings OUT   calibrate: save the settings, fitted model included, afterwards
  --save OUT.ini        settings: the file to write
  --rdml FILE.rdml      analyze, report, calibrate, plate: the reactions of an RDML file (zipped or plain XML)
                        instead of run files, each loaded as a run: channel A from the target
                        named by --target-a, channel B from --target-b; cycle c is read as time
                        c times the column format's time scale (60000: one cycle is a minute)
  --target-a NAME       the target for channel A (needed with --rdml)
  --target-b NAME       the target for channel B (when the column format reads channel B)
  --run ID              the run to take the targets from when they occur in several runs (the
                        run's id, or EXPERIMENT/RUN); repeatable, e.g. one run per dye
  --reactions ID,...    only these reactions (ids or wells); default: every reaction with data
                        points for the targets that the file does not mark as excluded.
                        calibrate uses the standards among them (sample type std, with a
                        quantity)
  --target NAME         plate --rdml: a target whose wells make the plate; repeatable
  --layout LAYOUT.csv   plate: the layout of the plate table PLATE.csv (well, sample, type,
                        quantity, target)
  --exclude WELL,...    plate: leave these wells out of every figure (they are still listed,
                        marked excluded); repeatable
  --report OUT.pdf      plate: write the plate report (plate map, standard curves, groups, QC;
                        drawn by the window program, offscreen)
  --json                one JSON object per line instead of a table (plate: one JSON document)
  --jobs N              analyze, report: analyse up to N runs or reactions at once (default: one
                        per processor); the output is the same as with --jobs 1
  --help                this text
  --version             the program's name and version
  --                    the end of the options: every argument after it is a file, even one
                        that starts with "--"

Exit status: 0 when every run loaded (calibrate: the model was fitted) and every file was
written, 1 when any run did not load or any file (export, settings) could not be written,
2 for a usage error.

Examples:
  quelt-analysis analyze --json examples/mq741_run.csv
  quelt-analysis analyze --set SearchType=2 --set SearchVal=1.5 run1.csv run2.csv
  quelt-analysis analyze --settings examples/settings/easyq.ini examples/easyq_run.csv
  quelt-analysis report --settings calibrated.ini --out reports examples/unknown_sample.csv
  quelt-analysis analyze --set Columns='950,4|4:1,2,4,1,3,4,1,2,4,1,3,4' \
      --negative neg.csv run.csv
  quelt-analysis calibrate --save-settings calibrated.ini examples/dilution/dilution.cal
  quelt-analysis rdml plate.rdml
  quelt-analysis analyze --set ParserDefaults=EasyQ --rdml plate.rdml --target-a FAM_target \
      --target-b HEX_control --json
  quelt-analysis plate --rdml plate.rdml --target "RNase P" --json
  quelt-analysis plate --layout layout.csv --exclude B3 --export plate-out plate.csv
  quelt-analysis settings --set FilterOrder=8 --save mine.ini
)";

namespace {

// This set also decides which options are known at all: apart from --help and --json, a "--"
// option missing from it is refused as unknown. A new option with a value needs an entry here, a
// rule in allowed and a branch in parseCommandLine; without the branch its value would end up in
// saveSettings.
bool takesValue(const std::string& option) {
  static const std::set<std::string> withValue{
      "--settings", "--negative", "--set",      "--export",  "--save-settings", "--save",
      "--rdml",     "--target-a", "--target-b", "--run",     "--reactions",     "--export-rdml",
      "--out",      "--target",   "--layout",   "--exclude", "--report",        "--jobs"};
  return withValue.count(option) != 0;
}

// These are the options that takeRdmlOption stores. --target is not among them because it belongs
// to plate alone and is handled in parseCommandLine.
bool rdmlOption(const std::string& option) {
  return option == "--rdml" || option == "--target-a" || option == "--target-b" ||
         option == "--run" || option == "--reactions";
}

// Which options each command accepts.
bool allowed(const std::string& command, const std::string& option) {
  // The rdml command is settled before the line that accepts --settings and --set, so it refuses
  // both.
  if (command == "rdml") return option == "--json";
  if (option == "--settings" || option == "--set") return true;
  // plate returns here, before the RDML test below. It therefore takes --rdml and --run, but not
  // --target-a, --target-b or --reactions.
  if (command == "plate")
    return option == "--rdml" || option == "--run" || option == "--target" ||
           option == "--layout" || option == "--exclude" || option == "--json" ||
           option == "--export" || option == "--export-rdml" || option == "--report";
  if (rdmlOption(option))
    return command == "analyze" || command == "report" || command == "calibrate";
  // analyze and report share their options except --out, which only report accepts.
  if (command == "analyze" || command == "report")
    return option == "--negative" || option == "--export" || option == "--export-rdml" ||
           option == "--json" || option == "--jobs" || (command == "report" && option == "--out");
  if (command == "calibrate")
    return option == "--negative" || option == "--save-settings" || option == "--json";
  if (command == "settings") return option == "--save";
  return false;
}

// A list of names after an option: "A1,B3"; none may be empty.
std::optional<UsageError> takeList(std::vector<std::string>& list, const std::string& option,
                                   const std::string& value, const std::string& form) {
  // For "A1,B3" (5 characters) the first comma is at 2, giving "A1". The next search starts at 3,
  // finds no comma and uses the end, 5, giving "B3"; start becomes 6 and the loop stops. The test
  // is <= so that "A1," is looked at once more at its end, where the empty last name is refused.
  for (std::size_t start = 0; start <= value.size();) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    if (comma == start) return UsageError{option + " takes " + form + ", not '" + value + "'"};
    // Names are added to what the list already holds, so repeating the option extends it.
    list.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  return std::nullopt;
}

std::optional<UsageError> takeRdmlOption(CommandLineOptions& options, const std::string& option,
                                         const std::string& value) {
  // Repeating --rdml, --target-a or --target-b replaces the earlier value, while --run and
  // --reactions add to their lists.
  if (option == "--rdml") {
    options.rdmlFile = value;
  } else if (option == "--target-a") {
    options.targetA = value;
  } else if (option == "--target-b") {
    options.targetB = value;
  } else if (option == "--run") {
    options.runs.push_back(value);
  } else {
    // Only --reactions is left at this point, because the caller lets through just the names
    // rdmlOption knows.
    return takeList(options.reactions, option, value, "ID,ID,...");
  }
  return std::nullopt;
}

// --jobs N: a whole number from 1 to 1024.
std::optional<unsigned> jobCount(const std::string& value) {
  unsigned n = 0;
  // from_chars skips no spaces and reads no sign for an unsigned number, so " 4" and "-4" fail.
  // "4x" parses as 4 but stops before the end, which the next test refuses, and a number too large
  // for unsigned comes back as an error.
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (error != std::errc() || end != value.data() + value.size() || n < 1 || n > 1024)
    return std::nullopt;
  return n;
}

// A plate from an RDML file (with its targets) or from one plate table with its layout.
std::variant<CommandLineOptions, UsageError> checkPlateInput(const CommandLineOptions& options) {
  // The presence of --rdml decides which kind of plate input is checked. With it, a layout or a
  // plate table is a clash; without it, --target and --run have nothing to refer to.
  if (!options.rdmlFile.empty()) {
    if (options.targets.empty()) return UsageError{"plate --rdml needs --target NAME"};
    if (!options.layoutFile.empty() || !options.files.empty())
      return UsageError{"plate takes either --rdml or a plate table with --layout, not both"};
    return options;
  }
  if (!options.targets.empty() || !options.runs.empty())
    return UsageError{"--target and --run go with --rdml"};
  if (options.layoutFile.empty()) return UsageError{"plate needs --layout LAYOUT.csv PLATE.csv"};
  // One plate table makes one plate, so a second file is refused rather than ignored.
  if (options.files.size() != 1) return UsageError{"plate needs exactly one plate table"};
  return options;
}

// RDML input: a file and a target for channel A, and nothing that only run files take.
std::variant<CommandLineOptions, UsageError> checkRdmlInput(const CommandLineOptions& options) {
  // Any one of the RDML options leads here, so this catches, for example, --target-a given without
  // a file to take it from.
  if (options.rdmlFile.empty())
    return UsageError{"--target-a, --target-b, --run and --reactions go with --rdml"};
  if (options.targetA.empty()) return UsageError{"--rdml needs --target-a NAME"};
  // Files and --rdml are two sources for the same runs, and a call takes one of them.
  if (!options.files.empty())
    return UsageError{options.command + " takes either files or --rdml, not both"};
  if (!options.negativeFile.empty())
    return UsageError{"--negative does not go with --rdml: RDML holds no negative controls"};
  // analyze and report can do without channel B at this stage; calibrate cannot, as its model
  // needs a ratio of two channels.
  if (options.command == "calibrate" && options.targetB.empty())
    return UsageError{"calibrate --rdml needs --target-b NAME: the model is fitted to the TTP "
                      "ratio of channels A and B"};
  return options;
}

} // namespace

std::variant<CommandLineOptions, UsageError>
parseCommandLine(const std::vector<std::string>& args) {
  CommandLineOptions options;
  if (args.empty()) return UsageError{"no command given"};
  const std::string& first = args.front();
  // Help and version are settled by the first argument alone; whatever follows is not looked at.
  if (first == "--help" || first == "-h" || first == "help") {
    options.command = "help";
    return options;
  }
  if (first == "--version") {
    options.command = "version";
    return options;
  }
  // The command has to come first: an option placed before it is reported as an unknown command.
  if (first != "analyze" && first != "report" && first != "calibrate" && first != "settings" &&
      first != "rdml" && first != "plate")
    return UsageError{"unknown command '" + first + "'"};
  options.command = first;

  bool optionsEnded = false; // after "--" every argument is a file, even one like "--json"
  for (std::size_t i = 1; i < args.size(); ++i) {
    // A copy, because an option written as --name=value is cut down to its name below.
    std::string arg = args[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded) {
      // Such an argument is stored unread, but the file counts checked at the end still apply to
      // it.
      options.files.push_back(arg);
      continue;
    }
    std::string value;
    bool inlineValue = false;
    // Only arguments starting with two dashes are options. One with a single dash, such as "-x",
    // is taken as a file.
    if (arg.rfind("--", 0) == 0 && arg.size() > 2) {
      const auto equals = arg.find('=');
      // The split is made only for options that take a value, so "--json=1" stays whole and is
      // refused as unknown. "--set=FilterOrder=8" splits at its first "=", leaving "FilterOrder=8"
      // as the value for the --set branch to split again.
      if (equals != std::string::npos && takesValue(arg.substr(0, equals))) {
        value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
        inlineValue = true;
      }
      // Help wins over the command as soon as it is met, so the arguments after it are not
      // checked. Those before it have already passed, since a mistake there would have returned.
      if (arg == "--help") {
        options.command = "help";
        return options;
      }
      // Testing for unknown options before misplaced ones lets the message tell a misspelling from
      // an option of another command.
      if (!takesValue(arg) && arg != "--json") return UsageError{"unknown option '" + arg + "'"};
      if (!allowed(options.command, arg))
        return UsageError{"option '" + arg + "' does not go with '" + options.command + "'"};
      if (arg == "--json") {
        options.json = true;
        continue;
      }
      if (!inlineValue) {
        if (i + 1 >= args.size()) return UsageError{"option '" + arg + "' needs a value"};
        // The next argument is taken whatever it looks like, even if it starts with "--", and the
        // increment keeps the loop from reading it again.
        value = args[++i];
      }
      if (arg == "--set") {
        // Splitting at the first "=" lets the value contain more of them. An empty value, as in
        // "NAME=", is accepted here because this branch comes before the general test for empty
        // values; an empty name is not.
        const auto separator = value.find('=');
        if (separator == std::string::npos || separator == 0)
          return UsageError{"--set takes NAME=VALUE, not '" + value + "'"};
        // The pairs keep their order and duplicates, since --set is applied in the order given.
        options.sets.emplace_back(value.substr(0, separator), value.substr(separator + 1));
      } else if (value.empty()) {
        return UsageError{"option '" + arg + "' needs a value"};
      } else if (arg == "--settings") {
        // Options that hold a single value simply overwrite it, so the last one given counts.
        options.settingsFile = value;
      } else if (arg == "--negative") {
        options.negativeFile = value;
      } else if (arg == "--export") {
        options.exportDir = value;
      } else if (arg == "--export-rdml") {
        options.exportRdml = value;
      } else if (arg == "--out") {
        options.reportDir = value;
      } else if (arg == "--jobs") {
        const auto jobs = jobCount(value);
        if (!jobs) return UsageError{"--jobs takes a number from 1 to 1024, not '" + value + "'"};
        options.jobs = *jobs;
      } else if (arg == "--target") {
        options.targets.push_back(value);
      } else if (arg == "--layout") {
        options.layoutFile = value;
      } else if (arg == "--report") {
        options.reportFile = value;
      } else if (arg == "--exclude") {
        // Being repeatable, --exclude collects the wells of all its uses into one list.
        if (auto error = takeList(options.exclude, arg, value, "WELL,WELL,...")) return *error;
      } else if (rdmlOption(arg)) {
        if (auto error = takeRdmlOption(options, arg, value)) return *error;
      } else {
        // Both options share one field. allowed lets --save through only for settings and
        // --save-settings only for calibrate, so the command tells which was meant.
        options.saveSettings = value; // --save-settings or --save
      }
      continue;
    }
    options.files.push_back(arg);
  }

  // plate has to leave before the RDML test below: it uses --rdml and --run as well, and
  // checkRdmlInput would ask it for --target-a.
  if (options.command == "plate") return checkPlateInput(options);
  // Placed before the RDML branch so that a report needs its folder whether it is made from run
  // files or from reactions.
  if (options.command == "report" && options.reportDir.empty())
    return UsageError{"report needs --out DIR"};
  // Any RDML option is enough to enter, so that one given without --rdml gets a clear message
  // instead of being ignored. The checks further down then see only commands that work on plain
  // file arguments, or settings.
  if (!options.rdmlFile.empty() || !options.targetA.empty() || !options.targetB.empty() ||
      !options.runs.empty() || !options.reactions.empty())
    return checkRdmlInput(options);
  if (options.command == "analyze" && options.files.empty())
    return UsageError{"analyze needs at least one run file"};
  if (options.command == "report" && options.files.empty())
    return UsageError{"report needs at least one run file"};
  // A calibration follows one sequence file, so none and several are both refused.
  if (options.command == "calibrate" && options.files.size() != 1)
    return UsageError{"calibrate needs exactly one sequence file"};
  if (options.command == "rdml" && options.files.size() != 1)
    return UsageError{"rdml needs exactly one RDML file"};
  // settings reads its input through --settings and --set and writes to --save, which leaves no
  // meaning for a file argument.
  if (options.command == "settings") {
    if (!options.files.empty()) return UsageError{"settings takes no file arguments"};
    if (options.saveSettings.empty()) return UsageError{"settings needs --save OUT.ini"};
  }
  return options;
}

} // namespace quelt::app
