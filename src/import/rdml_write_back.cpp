// An RDML document read in, written back with this program's Cqs: every element it held stays,
// the Cq of each analysed target is put in its data element (replacing the cycler's), and the
// root gains the date of the update and the program's documentation.
//
// The document is not copied: its elements are written as they stand, straight from the tree
// read in, and only the elements on the way to a change (the root, and the experiment, run,
// reaction and data of each Cq) are written element by element, with the changed children put
// in their place.

#include "import/rdml_write_xml.h"
#include "import/rdml_xml.h"
#include "import/xml_text.h"

#include <algorithm>

#include <unordered_map>
#include <unordered_set>

namespace quelt::importing::rdml {

namespace {

constexpr std::array<std::string_view, 1> kDocumentation = {"text"};

// A child element this program sets: the first child of that name gets the text as its only
// content, or a new one is made where the order puts it. A documentation element of the program
// is only ever made new (an existing one is changed through its own text child).
struct Edit {
  std::string_view name;
  std::span<const std::string_view> order;
  std::string text;
  bool programDocumentation = false;
};

using Node = pugi::xml_node_struct*;

// What changes where: the edits of each element, and every element with a change inside it.
struct Plan {
  std::unordered_map<Node, std::vector<Edit>> edits;
  std::unordered_set<Node> changed;

  void add(const pugi::xml_node& node, Edit edit) {
    edits[node.internal_object()].push_back(std::move(edit));
    for (pugi::xml_node at = node; at; at = at.parent())
      if (!changed.insert(at.internal_object()).second) break;
  }
};

std::string key(std::string_view experiment, std::string_view run, std::string_view reaction,
                std::string_view target) {
  std::string k;
  for (std::string_view part : {experiment, run, reaction, target}) {
    k += part;
    k += '\0';
  }
  return k;
}

// Every data element of the document by its experiment, run, reaction and target, as the reader
// names them (ids trimmed; the reader refuses a document where any of them repeats).
std::unordered_map<std::string, pugi::xml_node> dataElements(const pugi::xml_node& root) {
  std::unordered_map<std::string, pugi::xml_node> found;
  for (const pugi::xml_node& experiment : elements(root, "experiment"))
    for (const pugi::xml_node& run : elements(experiment, "run"))
      for (const pugi::xml_node& react : elements(run, "react"))
        for (const pugi::xml_node& data : elements(react, "data"))
          found.emplace(key(trimmedAttribute(experiment, "id"), trimmedAttribute(run, "id"),
                            trimmedAttribute(react, "id"),
                            trimmedAttribute(element(data, "tar"), "id")),
                        data);
  return found;
}

// The root's documentation element of this program: the last with its id.
pugi::xml_node programDocumentation(const pugi::xml_node& root) {
  pugi::xml_node found;
  for (const pugi::xml_node& d : elements(root, "documentation"))
    if (trimmedAttribute(d, "id") == kProgramDocumentation) found = d;
  return found;
}

Plan planOf(const pugi::xml_node& root, const std::vector<FoundCq>& cqs,
            const Provenance& provenance, bool withN0) {
  Plan plan;
  plan.add(root, {"dateUpdated", kRootOrder, provenance.date});
  if (const pugi::xml_node ours = programDocumentation(root))
    plan.add(ours, {"text", kDocumentation, programText(provenance)});
  else
    plan.add(root, {"documentation", kRootOrder, programText(provenance), true});
  // The last Cq given for a target counts: a reaction analysed again replaces its Cq.
  std::unordered_map<Node, std::string> cqOf, quantityOf;
  const auto data = dataElements(root);
  for (const FoundCq& cq : cqs)
    if (const auto found = data.find(key(cq.experiment, cq.run, cq.reaction, cq.target));
        found != data.end()) {
      cqOf[found->second.internal_object()] = numberText(cq.cq ? *cq.cq : -1.0);
      if (cq.quantity && withN0)
        quantityOf[found->second.internal_object()] = numberText(*cq.quantity);
    }
  for (auto& [node, text] : cqOf)
    plan.add(pugi::xml_node(node), {"cq", kDataOrder, std::move(text)});
  for (auto& [node, text] : quantityOf)
    plan.add(pugi::xml_node(node), {"N0", kDataOrder, std::move(text)});
  return plan;
}

std::ptrdiff_t rankOf(std::string_view name, std::span<const std::string_view> order) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == name) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

std::string prefixOf(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

// Text of its own in an element (content mixed with elements): nothing may be added between its
// children, or the text would change.
bool holdsText(const pugi::xml_node& node) {
  if (*node.value() != '\0') return true;
  for (const pugi::xml_node& child : node.children())
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return true;
  return false;
}

class WriteBack {
public:
  WriteBack(XmlEmitter& out, Plan plan) : out_(out), plan_(std::move(plan)) {}

  // An element with a change inside it, written child by child.
  void write(const pugi::xml_node& node, bool raw) {
    raw = raw || holdsText(node);
    const auto found = plan_.edits.find(node.internal_object());
    const std::vector<Edit> none;
    const std::vector<Edit>& edits = found == plan_.edits.end() ? none : found->second;
    std::vector<pugi::xml_node> replacing(edits.size());
    for (std::size_t i = 0; i < edits.size(); ++i)
      if (!edits[i].programDocumentation) replacing[i] = element(node, edits[i].name);
    std::vector<bool> done(edits.size(), false);

    out_.open(node, raw);
    for (const pugi::xml_node& child : node.children()) {
      const bool isElement = child.type() == pugi::node_element;
      for (std::size_t i = 0; i < edits.size() && isElement; ++i)
        if (!done[i] && !replacing[i] &&
            rankOf(localName(child), edits[i].order) > rankOf(edits[i].name, edits[i].order)) {
          add(node, edits[i], raw);
          done[i] = true;
        }
      const auto replaced = std::find(replacing.begin(), replacing.end(), child);
      if (replaced != replacing.end()) {
        const std::size_t i = static_cast<std::size_t>(replaced - replacing.begin());
        out_.replaced(child, edits[i].text, raw);
        done[i] = true;
      } else if (plan_.changed.count(child.internal_object()) != 0) {
        write(child, raw);
      } else {
        out_.copy(child, raw);
      }
    }
    for (std::size_t i = 0; i < edits.size(); ++i)
      if (!done[i]) add(node, edits[i], raw);
    out_.close(node, raw);
  }

private:
  // A new child of parent for the edit, with the parent's namespace prefix.
  void add(const pugi::xml_node& parent, const Edit& edit, bool raw) {
    const std::string prefix = prefixOf(parent);
    pugi::xml_document made;
    pugi::xml_node node = made.append_child((prefix + std::string(edit.name)).c_str());
    if (edit.programDocumentation) {
      node.append_attribute("id").set_value(kProgramDocumentation);
      node = node.append_child((prefix + "text").c_str());
    }
    node.text().set(legalXmlText(edit.text).c_str());
    out_.copy(made.document_element(), raw);
  }

  XmlEmitter& out_;
  Plan plan_;
};

} // namespace

void writeBack(XmlSink& sink, const Document& document, const std::vector<FoundCq>& cqs,
               const Provenance& provenance) {
  const pugi::xml_node root = document.xml->document_element();
  XmlEmitter out(sink, false);
  out.declaration();
  WriteBack(out, planOf(root, cqs, provenance, holdsN0(document.version))).write(root, false);
}

} // namespace quelt::importing::rdml
