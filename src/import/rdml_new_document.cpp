// A new RDML 1.3 document of runs that came from run files: every element in the order of the
// format's schema, and the elements it requires (a dye for every target, a sample for every
// reaction, a plate) made up where the runs give none; names as legal XML and ids that read back
// as themselves. Written element by element as it is made, never held whole.

#include "import/rdml_limits.h"
#include "import/rdml_write_xml.h"
#include "import/xml_text.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

namespace quelt::importing::rdml {

namespace {

constexpr const char* kNamespace = "http://www.rdml.org";

bool isXmlSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The text cut to at most that many bytes, never inside a UTF-8 character.
std::string cut(std::string text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
    --bytes;
  text.resize(bytes);
  return text;
}

// An id as the reader reads it back, the same: legal XML, without the white space at its ends
// that the reader takes off, within the length the reader takes, and never empty.
std::string idOf(std::string_view id) {
  const std::string text = legalXmlText(id);
  const auto first = std::find_if_not(text.begin(), text.end(), isXmlSpace);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), isXmlSpace).base();
  const std::string trimmed = first < last ? std::string(first, last) : std::string();
  return trimmed.empty() ? "_" : cut(trimmed, kMaxTextBytes);
}

// The ids of one kind as they are written: each as idOf makes it, and made different from the
// others of its kind where two would become one (" (2)", " (3)", ...), so that what the reader
// keeps apart (experiments, runs, the targets of a reaction) stays apart.
class WrittenIds {
public:
  const std::string& of(const std::string& id) {
    if (const auto found = written_.find(id); found != written_.end()) return found->second;
    const std::string base = idOf(id);
    std::string name = base;
    for (int n = 2; !taken_.insert(name).second; ++n) {
      const std::string suffix = " (" + std::to_string(n) + ")";
      name = cut(base, kMaxTextBytes - suffix.size()) + suffix;
    }
    return written_.emplace(id, std::move(name)).first->second;
  }

private:
  std::unordered_map<std::string, std::string> written_;
  std::unordered_set<std::string> taken_;
};

struct Ids {
  WrittenIds experiments, runs, samples, targets, dyes;
};

// What a target's data get written: its Cq, and the quantity of a plate's well.
struct Found {
  std::optional<double> cq;
  std::optional<double> quantity;
};

// The Cq each analysed target gets, found by its experiment, run, reaction and target.
class CqIndex {
public:
  explicit CqIndex(const std::vector<FoundCq>& cqs) {
    // The last Cq given for a target counts: a reaction analysed again replaces its Cq.
    for (const FoundCq& cq : cqs)
      cqs_[key(cq.experiment, cq.run, cq.reaction, cq.target)] = {cq.cq ? *cq.cq : -1.0,
                                                                  cq.quantity};
  }

  Found of(const Experiment& experiment, const Run& run, const Reaction& reaction,
           const TargetData& data) const {
    const auto found = cqs_.find(key(experiment.id, run.id, reaction.id, data.target));
    if (found == cqs_.end()) return {data.cq, std::nullopt};
    return found->second;
  }

private:
  static std::string key(std::string_view experiment, std::string_view run,
                         std::string_view reaction, std::string_view target) {
    std::string k;
    for (std::string_view part : {experiment, run, reaction, target}) {
      k += part;
      k += '\0';
    }
    return k;
  }

  std::unordered_map<std::string, Found> cqs_;
};

// Every sample and target the reactions name, those of the document first and in its order.
struct Masters {
  std::vector<Sample> samples;
  std::vector<Target> targets;
};

Masters mastersOf(const Document& document) {
  Masters masters{document.samples, document.targets};
  std::set<std::string> samples, targets;
  for (const Sample& s : masters.samples)
    samples.insert(s.id);
  for (const Target& t : masters.targets)
    targets.insert(t.id);
  for (const Experiment& experiment : document.experiments)
    for (const Run& run : experiment.runs)
      for (const Reaction& reaction : run.reactions) {
        if (samples.insert(reaction.sample).second)
          masters.samples.push_back({reaction.sample, {}, {}});
        for (const TargetData& data : reaction.data)
          if (targets.insert(data.target).second) masters.targets.push_back({data.target, {}, {}});
      }
  return masters;
}

std::string dyeOf(const Target& target) {
  return target.dye.empty() ? target.id : target.dye;
}

void writeDyes(XmlEmitter& out, const std::vector<Target>& targets, Ids& ids) {
  std::set<std::string> written;
  for (const Target& target : targets)
    if (written.insert(dyeOf(target)).second)
      out.leaf("dye", "", {{"id", ids.dyes.of(dyeOf(target))}});
}

void writeSample(XmlEmitter& out, const Sample& sample, Ids& ids) {
  out.open("sample", {{"id", ids.samples.of(sample.id)}});
  std::vector<SampleType> types = sample.types;
  if (types.empty()) types.push_back({"unkn", ""});
  for (const SampleType& type : types) {
    if (type.target.empty())
      out.leaf("type", type.type);
    else
      out.leaf("type", type.type, {{"targetId", ids.targets.of(type.target)}});
  }
  for (const Quantity& quantity : sample.quantities) {
    if (quantity.target.empty())
      out.open("quantity");
    else
      out.open("quantity", {{"targetId", ids.targets.of(quantity.target)}});
    out.leaf("value", numberText(quantity.value));
    out.leaf("unit", quantity.unit.empty() ? "other" : quantity.unit);
    out.close("quantity");
  }
  out.close("sample");
}

void writeTarget(XmlEmitter& out, const Target& target, Ids& ids) {
  out.open("target", {{"id", ids.targets.of(target.id)}});
  out.leaf("type", target.type.empty() ? "toi" : target.type);
  out.leaf("dyeId", "", {{"id", ids.dyes.of(dyeOf(target))}});
  out.close("target");
}

void writeData(XmlEmitter& out, const TargetData& data, const Found& found, Ids& ids) {
  out.open("data");
  out.leaf("tar", "", {{"id", ids.targets.of(data.target)}});
  if (found.cq) out.leaf("cq", numberText(*found.cq));
  if (found.quantity) out.leaf("N0", numberText(*found.quantity));
  if (data.excluded) out.leaf("excl", "excluded");
  for (const DataPoint& point : data.points) {
    out.open("adp");
    out.leaf("cyc", numberText(point.cycle));
    if (!std::isnan(point.temperature)) out.leaf("tmp", numberText(point.temperature));
    out.leaf("fluor", numberText(point.fluorescence));
    out.close("adp");
    if (out.sink().failed()) return;
  }
  out.close("data");
}

// The run's own plate (rows labelled by letter, columns by number, reactions by their ids), or a
// plate of one column, one row per reaction, labelled by number: reaction i is well "i".
void writeRun(XmlEmitter& out, const Experiment& experiment, const Run& run, const CqIndex& cqs,
              Ids& ids) {
  const bool ownPlate = run.plateRows > 0 && run.plateColumns > 0;
  out.open("run", {{"id", ids.runs.of(run.id)}});
  out.leaf("documentation", "", {{"id", kProgramDocumentation}});
  out.open("pcrFormat");
  out.leaf("rows", std::to_string(ownPlate ? static_cast<std::size_t>(run.plateRows)
                                           : std::max<std::size_t>(run.reactions.size(), 1)));
  out.leaf("columns", ownPlate ? std::to_string(run.plateColumns) : "1");
  out.leaf("rowLabel", ownPlate ? "ABC" : "123");
  out.leaf("columnLabel", "123");
  out.close("pcrFormat");
  for (std::size_t i = 0; i < run.reactions.size() && !out.sink().failed(); ++i) {
    const Reaction& reaction = run.reactions[i];
    out.open("react", {{"id", ownPlate ? reaction.id : std::to_string(i + 1)}});
    out.leaf("sample", "", {{"id", ids.samples.of(reaction.sample)}});
    for (const TargetData& data : reaction.data)
      writeData(out, data, cqs.of(experiment, run, reaction, data), ids);
    out.close("react");
  }
  out.close("run");
}

} // namespace

void writeNewDocument(XmlSink& sink, const Document& document, const std::vector<FoundCq>& cqs,
                      const Provenance& provenance) {
  XmlEmitter out(sink, true);
  out.declaration();
  out.open("rdml",
           {{"version", kWrittenVersion}, {"xmlns", kNamespace}, {"xmlns:rdml", kNamespace}});
  out.leaf("dateMade", provenance.date);
  out.leaf("dateUpdated", provenance.date);
  out.open("documentation", {{"id", kProgramDocumentation}});
  out.leaf("text", programText(provenance));
  out.close("documentation");
  const Masters masters = mastersOf(document);
  Ids ids;
  writeDyes(out, masters.targets, ids);
  for (const Sample& sample : masters.samples)
    writeSample(out, sample, ids);
  for (const Target& target : masters.targets)
    writeTarget(out, target, ids);
  const CqIndex index(cqs);
  for (const Experiment& experiment : document.experiments) {
    out.open("experiment", {{"id", ids.experiments.of(experiment.id)}});
    out.leaf("documentation", "", {{"id", kProgramDocumentation}});
    for (const Run& run : experiment.runs)
      writeRun(out, experiment, run, index, ids);
    out.close("experiment");
  }
  out.close("rdml");
}

} // namespace quelt::importing::rdml
