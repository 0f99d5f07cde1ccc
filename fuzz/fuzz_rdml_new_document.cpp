// A new RDML document of reactions from run files, made from bytes: names of any bytes (samples,
// targets, the experiment and the run), points of any doubles (not-a-number and infinities too),
// temperatures or none, exclusion, and a Cq or none for each target.
//
// Written, it is well-formed XML and reads again: every reaction with every point, each name an
// id the reader takes (names that are the same once made legal kept apart), and each Cq the
// reader keeps (a finite one not below 0) read back as written.

#include "fuzz_program.h"
#include "import/rdml_reader.h"
#include "import/rdml_writer.h"
#include "import/xml_check.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace quelt;
using fuzz::require;
namespace rdml = importing::rdml;

// The input, taken apart field by field; zeros once it runs out.
class Fields {
public:
  explicit Fields(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t byte() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
  double number() {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
      bits = (bits << 8) | byte();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string name() {
    std::string text;
    for (int length = byte() % 24; length > 0; --length)
      text += static_cast<char>(byte());
    return text;
  }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

struct Made {
  rdml::Document document;
  std::vector<rdml::FoundCq> cqs;
};

Made make(Fields& in) {
  Made made;
  rdml::Run run{in.name(), {}};
  const std::string experiment = in.name();
  std::vector<std::string> targets;
  for (int t = 1 + in.byte() % 3; t > 0; --t)
    targets.push_back(in.name());
  for (int r = 1 + in.byte() % 6; r > 0; --r) {
    rdml::Reaction reaction;
    reaction.id = std::to_string(run.reactions.size() + 1);
    reaction.sample = in.name();
    std::set<std::string> taken;
    for (const std::string& target : targets) {
      if (!taken.insert(target).second) continue; // a reaction holds each target once
      rdml::TargetData data;
      data.target = target;
      data.excluded = (in.byte() & 1) != 0;
      for (int p = in.byte() % 12; p > 0; --p) {
        rdml::DataPoint point{in.number(), in.number()};
        if ((in.byte() & 1) != 0) point.temperature = in.number();
        data.points.push_back(point);
      }
      const std::uint8_t cq = in.byte();
      if ((cq & 3) != 0)
        made.cqs.push_back({experiment, run.id, reaction.id, target,
                            (cq & 3) == 1 ? std::nullopt : std::optional(in.number())});
      reaction.data.push_back(std::move(data));
    }
    run.reactions.push_back(std::move(reaction));
  }
  made.document.experiments.push_back({experiment, {std::move(run)}});
  return made;
}

bool samePoint(double written, double read) {
  return std::isnan(written) ? std::isnan(read) : written == read;
}

std::optional<double> cqOf(const Made& made, const rdml::Reaction& reaction,
                           const std::string& target) {
  std::optional<double> cq;
  for (const rdml::FoundCq& found : made.cqs)
    if (found.reaction == reaction.id && found.target == target) cq = found.cq ? *found.cq : -1.0;
  if (cq && (!std::isfinite(*cq) || *cq < 0)) return std::nullopt; // "not available"
  return cq;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  fuzz::FuzzProgram::get();
  Fields in(std::span<const std::uint8_t>(bytes, size));
  const Made made = make(in);
  const auto written =
      rdml::documentXml(made.document, made.cqs, {"QUELT Analysis 9.9", in.name(), "now"});
  const auto* xml = std::get_if<std::string>(&written);
  require(xml != nullptr, "a new document of a few reactions is refused");
  importing::XmlCheck check;
  check.add(*xml);
  require(!check.finish(), "a new document is not well-formed");
  const auto read = rdml::parseDocument(*xml);
  const auto* back = std::get_if<rdml::Document>(&read);
  require(back != nullptr, "a new document does not read again");

  const rdml::Run& run = made.document.experiments[0].runs[0];
  require(back->experiments.size() == 1 && back->experiments[0].runs.size() == 1,
          "the experiment or the run is lost");
  const rdml::Run& again = back->experiments[0].runs[0];
  require(again.reactions.size() == run.reactions.size(), "reactions lost");
  std::set<std::string> samples;
  for (const rdml::Sample& sample : back->samples)
    samples.insert(sample.id);
  for (std::size_t r = 0; r < run.reactions.size(); ++r) {
    const rdml::Reaction& was = run.reactions[r];
    const rdml::Reaction& is = again.reactions[r];
    require(samples.count(is.sample) == 1, "a reaction's sample is not among the samples");
    require(is.data.size() == was.data.size(), "a reaction's targets are lost");
    for (std::size_t d = 0; d < was.data.size(); ++d) {
      require(is.data[d].excluded == was.data[d].excluded, "an exclusion is lost");
      require(is.data[d].points.size() == was.data[d].points.size(), "points lost");
      for (std::size_t p = 0; p < was.data[d].points.size(); ++p) {
        const rdml::DataPoint& a = was.data[d].points[p];
        const rdml::DataPoint& b = is.data[d].points[p];
        require(samePoint(a.cycle, b.cycle) && samePoint(a.fluorescence, b.fluorescence) &&
                    samePoint(a.temperature, b.temperature),
                "a point changed");
      }
      require(is.data[d].cq == cqOf(made, was, was.data[d].target), "a Cq not written as given");
    }
  }
  return 0;
}
