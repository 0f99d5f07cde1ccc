/*
 * Looks up parts of a parsed document by id or by target. The lookups that return pointers point
 * into the document's own vectors and give null when nothing matches, so changing those vectors
 * can leave the pointers dangling. SampleIndex also keeps views of the ids as its keys, and so
 * needs the document alive and unchanged for as long as it is used.
 */
#include "import/rdml_document.h"

#include <algorithm>

namespace quelt::importing::rdml {

namespace {

template <typename T>
const T* findById(const std::vector<T>& items, std::string_view id) {
  const auto found =
      std::find_if(items.begin(), items.end(), [id](const T& item) { return item.id == id; });
  return found == items.end() ? nullptr : &*found;
}

// The entry given for this target, else the one given for every target.
template <typename T>
const T* forTarget(const std::vector<T>& entries, std::string_view target) {
  const T* general = nullptr;
  for (const T& entry : entries) {
    if (entry.target == target) return &entry;
    if (entry.target.empty() && !general) general = &entry;
  }
  return general;
}

} // namespace

const TargetData* Reaction::find(std::string_view target) const {
  const auto found = std::find_if(data.begin(), data.end(),
                                  [target](const TargetData& d) { return d.target == target; });
  return found == data.end() ? nullptr : &*found;
}

const Reaction* Run::find(std::string_view reaction) const {
  return findById(reactions, reaction);
}

std::string Sample::typeFor(std::string_view target) const {
  const SampleType* type = forTarget(types, target);
  return type ? type->type : "unkn";
}

std::optional<Quantity> Sample::quantityFor(std::string_view target) const {
  const Quantity* quantity = forTarget(quantities, target);
  if (!quantity) return std::nullopt;
  return *quantity;
}

const Sample* Document::sample(std::string_view id) const {
  return findById(samples, id);
}

SampleIndex::SampleIndex(const Document& document) {
  // emplace leaves an existing key alone, so the first sample of a repeated id is kept.
  for (const Sample& sample : document.samples)
    samples_.emplace(sample.id, &sample);
}

const Sample* SampleIndex::find(std::string_view id) const {
  const auto found = samples_.find(id);
  return found == samples_.end() ? nullptr : found->second;
}

} // namespace quelt::importing::rdml
