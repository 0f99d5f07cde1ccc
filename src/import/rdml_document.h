#pragma once

// What an RDML document holds for this program: its samples and targets, and per experiment, run
// and reaction (one well) the amplification data points and the cycler's Cq of every target. The
// parsed XML is kept whole beside it, so that everything the file held, whatever this model
// leaves out, can be written back.

#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_document;
}

namespace quelt::importing::rdml {

// One amplification reading. Cycles may be fractional; the temperature is NaN when the point
// has none.
struct DataPoint {
  double cycle = 0;
  double fluorescence = 0;
  double temperature = std::numeric_limits<double>::quiet_NaN();
};

// The data of one target in one reaction.
struct TargetData {
  std::string target;
  std::optional<double> cq; // absent, or a value the file marks as not available
  bool excluded = false;    // the file says this data should not be evaluated
  std::vector<DataPoint> points;
  // Why the data cannot be used (a number that cannot be read), in words for the user; empty
  // when they can. Such data hold no points and no Cq.
  std::string problem;
};

struct Reaction {
  std::string id;     // as the file writes it: a well ("A1") in version 1.0, a position from 1.1 on
  std::string well;   // the plate position for people ("B1"); the id where no plate is described
  std::string sample; // the sample's id
  std::vector<TargetData> data;

  const TargetData* find(std::string_view target) const;
};

struct Run {
  std::string id;
  std::vector<Reaction> reactions;
  // For a new document: the plate to describe, rows x columns labelled "ABC" and "123", each
  // reaction's id its position on it counted row by row from 1. Without one (0 rows) a run is
  // written as a plate of one column with a reaction a row, numbered.
  int plateRows = 0, plateColumns = 0;

  const Reaction* find(std::string_view reaction) const;
};

struct Experiment {
  std::string id;
  std::vector<Run> runs;
};

// A sample type or quantity may be given for one target only (from version 1.3 on); an empty
// target means every target.
struct SampleType {
  std::string type; // unkn, ntc, nac, std, ntp, nrt, pos, opt
  std::string target;
};

struct Quantity {
  double value = 0;
  std::string unit; // cop, fold, dil, ng, nMol, other
  std::string target;
};

struct Sample {
  std::string id;
  std::vector<SampleType> types;
  std::vector<Quantity> quantities;

  // The type for this target: the one given for it, else the one for every target, else "unkn".
  std::string typeFor(std::string_view target) const;
  // The quantity for this target, chosen the same way; none when the file gives no number.
  std::optional<Quantity> quantityFor(std::string_view target) const;
};

struct Target {
  std::string id;
  std::string type; // ref or toi
  std::string dye;
};

struct Document {
  std::string version;
  std::vector<Sample> samples;
  std::vector<Target> targets;
  std::vector<Experiment> experiments;
  std::shared_ptr<const pugi::xml_document> xml; // the document as read, for writing it back

  const Sample* sample(std::string_view id) const;
};

// The samples of a document by id, for looking many up: the first sample of an id, as
// Document::sample finds it, without a search through them all each time.
class SampleIndex {
public:
  explicit SampleIndex(const Document& document);
  const Sample* find(std::string_view id) const;

private:
  std::unordered_map<std::string_view, const Sample*> samples_;
};

// Why a file cannot be read, or a choice in it cannot be made, in words for the user.
struct Problem {
  std::string text;
};

} // namespace quelt::importing::rdml
