// A new RDML 1.3 document of runs that came from run files: every element in the order of the
// format's schema, and the elements it requires (a dye for every target, a sample for every
// reaction, a plate) made up where the runs give none.

#include "import/rdml_write_xml.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quelt::importing::rdml {

namespace {

constexpr const char* kNamespace = "http://www.rdml.org";

pugi::xml_node child(pugi::xml_node parent, const char* name) {
  return parent.append_child(name);
}

pugi::xml_node withId(pugi::xml_node node, const std::string& id) {
  node.append_attribute("id").set_value(id.c_str());
  return node;
}

void textChild(pugi::xml_node parent, const char* name, const std::string& text) {
  child(parent, name).text().set(text.c_str());
}

std::optional<double> foundCq(const std::vector<FoundCq>& cqs, const Experiment& experiment,
                              const Run& run, const Reaction& reaction, const TargetData& data,
                              std::optional<double> otherwise) {
  // The last Cq given for a target counts: a reaction analysed again replaces its Cq.
  for (auto it = cqs.rbegin(); it != cqs.rend(); ++it)
    if (const FoundCq& cq = *it; cq.experiment == experiment.id && cq.run == run.id &&
                                 cq.reaction == reaction.id && cq.target == data.target)
      return cq.cq ? cq.cq : -1.0;
  return otherwise;
}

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

void writeDyes(pugi::xml_node root, const std::vector<Target>& targets) {
  std::set<std::string> written;
  for (const Target& target : targets)
    if (written.insert(dyeOf(target)).second) withId(child(root, "dye"), dyeOf(target));
}

void writeSample(pugi::xml_node root, const Sample& sample) {
  pugi::xml_node node = withId(child(root, "sample"), sample.id);
  std::vector<SampleType> types = sample.types;
  if (types.empty()) types.push_back({"unkn", ""});
  for (const SampleType& type : types) {
    pugi::xml_node t = child(node, "type");
    if (!type.target.empty()) t.append_attribute("targetId").set_value(type.target.c_str());
    t.text().set(type.type.c_str());
  }
  for (const Quantity& quantity : sample.quantities) {
    pugi::xml_node q = child(node, "quantity");
    if (!quantity.target.empty()) q.append_attribute("targetId").set_value(quantity.target.c_str());
    textChild(q, "value", numberText(quantity.value));
    textChild(q, "unit", quantity.unit.empty() ? "other" : quantity.unit);
  }
}

void writeTarget(pugi::xml_node root, const Target& target) {
  pugi::xml_node node = withId(child(root, "target"), target.id);
  textChild(node, "type", target.type.empty() ? "toi" : target.type);
  withId(child(node, "dyeId"), dyeOf(target));
}

void writeData(pugi::xml_node react, const TargetData& data, std::optional<double> cq) {
  pugi::xml_node node = child(react, "data");
  withId(child(node, "tar"), data.target);
  if (cq) textChild(node, "cq", numberText(*cq));
  if (data.excluded) textChild(node, "excl", "excluded");
  for (const DataPoint& point : data.points) {
    pugi::xml_node adp = child(node, "adp");
    textChild(adp, "cyc", numberText(point.cycle));
    if (!std::isnan(point.temperature)) textChild(adp, "tmp", numberText(point.temperature));
    textChild(adp, "fluor", numberText(point.fluorescence));
  }
}

// A plate of one column, one row per reaction, labelled by number: reaction i is well "i".
void writeRun(pugi::xml_node experiment, const Experiment& source, const Run& run,
              const std::vector<FoundCq>& cqs) {
  pugi::xml_node node = withId(child(experiment, "run"), run.id);
  withId(child(node, "documentation"), kProgramDocumentation);
  pugi::xml_node plate = child(node, "pcrFormat");
  textChild(plate, "rows", std::to_string(std::max<std::size_t>(run.reactions.size(), 1)));
  textChild(plate, "columns", "1");
  textChild(plate, "rowLabel", "123");
  textChild(plate, "columnLabel", "123");
  for (std::size_t i = 0; i < run.reactions.size(); ++i) {
    const Reaction& reaction = run.reactions[i];
    pugi::xml_node react = withId(child(node, "react"), std::to_string(i + 1));
    withId(child(react, "sample"), reaction.sample);
    for (const TargetData& data : reaction.data)
      writeData(react, data, foundCq(cqs, source, run, reaction, data, data.cq));
  }
}

} // namespace

void buildNewDocument(pugi::xml_document& out, const Document& document,
                      const std::vector<FoundCq>& cqs, const Provenance& provenance) {
  pugi::xml_node root = out.append_child("rdml");
  root.append_attribute("version").set_value(kWrittenVersion);
  root.append_attribute("xmlns").set_value(kNamespace);
  root.append_attribute("xmlns:rdml").set_value(kNamespace);
  textChild(root, "dateMade", provenance.date);
  textChild(root, "dateUpdated", provenance.date);
  documentProgram(root, provenance);
  const Masters masters = mastersOf(document);
  writeDyes(root, masters.targets);
  for (const Sample& sample : masters.samples)
    writeSample(root, sample);
  for (const Target& target : masters.targets)
    writeTarget(root, target);
  for (const Experiment& experiment : document.experiments) {
    pugi::xml_node node = withId(child(root, "experiment"), experiment.id);
    withId(child(node, "documentation"), kProgramDocumentation);
    for (const Run& run : experiment.runs)
      writeRun(node, experiment, run, cqs);
  }
}

} // namespace quelt::importing::rdml
