// An RDML document read in, written back with this program's Cqs: every element it held stays,
// the Cq of each analysed target is put in its data element (replacing the cycler's), and the
// root gains the date of the update and the program's documentation.

#include "import/rdml_write_xml.h"
#include "import/rdml_xml.h"

namespace quelt::importing::rdml {

namespace {

pugi::xml_node withId(const pugi::xml_node& parent, std::string_view name, const std::string& id) {
  for (const pugi::xml_node& node : elements(parent, name))
    if (trimmedAttribute(node, "id") == id) return node;
  return {};
}

// The data element of the Cq's target in its reaction; empty when the document has none.
pugi::xml_node dataOf(const pugi::xml_node& root, const FoundCq& cq) {
  const pugi::xml_node experiment = withId(root, "experiment", cq.experiment);
  const pugi::xml_node run = withId(experiment, "run", cq.run);
  const pugi::xml_node react = withId(run, "react", cq.reaction);
  for (const pugi::xml_node& data : elements(react, "data"))
    if (trimmedAttribute(element(data, "tar"), "id") == cq.target) return data;
  return {};
}

} // namespace

void updateDocument(pugi::xml_document& out, const Document& document,
                    const std::vector<FoundCq>& cqs, const Provenance& provenance) {
  out.reset(*document.xml);
  pugi::xml_node root = out.document_element();
  setText(childInOrder(root, "dateUpdated", kRootOrder), provenance.date);
  documentProgram(root, provenance);
  for (const FoundCq& cq : cqs)
    if (const pugi::xml_node data = dataOf(root, cq))
      setText(childInOrder(data, "cq", kDataOrder), numberText(cq.cq ? *cq.cq : -1.0));
}

} // namespace quelt::importing::rdml
