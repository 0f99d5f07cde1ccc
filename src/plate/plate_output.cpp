/*
 * Writes a plate summary as one JSON document or as CSV tables. Both take the same path: a well,
 * curve or group becomes a list of named fields, and a visitor picks the text for a value by its
 * type. The JSON side recurses into nested lists of items, while the CSV side leaves such fields
 * out of header and lines alike. Quality findings go to the JSON only.
 */
#include "plate/plate_output.h"

#include "plate/plate_fields.h"
#include "text/csv_text.h"
#include "text/json_text.h"

namespace quelt::plate {

namespace {

// Merges several lambdas into one callable, so that std::visit picks one by the type a FieldValue
// holds. An alternative that no lambda accepts does not compile.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets the compiler deduce F from the lambdas in the braces.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Declared ahead because jsonValue and jsonObject call each other: an item may hold a list of
// items.
std::string jsonObject(const Fields& fields);

std::string jsonNames(const Names& names) {
  std::string out = "[";
  for (std::size_t i = 0; i < names.size(); ++i)
    out += (i ? ", " : "") + text::jsonString(names[i]);
  return out + "]";
}

std::string jsonValue(const FieldValue& value) {
  return std::visit(
      Overloaded{
          [](const std::optional<std::string>& t) { return t ? text::jsonString(*t) : "null"; },
          [](const std::optional<double>& n) { return text::jsonNumber(n); },
          [](bool b) { return text::jsonBool(b); },
          [](const Names& names) { return jsonNames(names); },
          [](const std::vector<Fields>& items) {
            std::string out = "[";
            for (std::size_t i = 0; i < items.size(); ++i)
              out += (i ? ", " : "") + jsonObject(items[i]);
            return out + "]";
          },
      },
      value);
}

std::string jsonObject(const Fields& fields) {
  text::JsonObject object;
  for (const Field& field : fields)
    object.add(field.key, jsonValue(field.value));
  return object.oneLine();
}

// A list of items, one per line, indented under its key.
std::string jsonList(const std::vector<Fields>& items) {
  // Without this, an empty list would be split over two lines.
  if (items.empty()) return "[]";
  std::string out = "[\n";
  // The comma follows each item but the last, as JSON allows no trailing comma.
  for (std::size_t i = 0; i < items.size(); ++i)
    out += "    " + jsonObject(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
  return out + "  ]";
}

// Header and lines must both filter with this test, or the columns would shift against their keys.
bool inCsv(const Field& field) {
  return !std::holds_alternative<std::vector<Fields>>(field.value);
}

// The last lambda only completes the visit: csvTable drops lists of items before they get here.
std::string csvValue(const FieldValue& value) {
  return std::visit(
      Overloaded{
          [](const std::optional<std::string>& t) { return text::csvText(t.value_or("")); },
          [](const std::optional<double>& n) { return text::csvNumber(n); },
          [](bool b) { return std::string(b ? "true" : "false"); },
          [](const Names& names) {
            // The names are joined first and pass through csvText once, so that the whole list
            // stays one field.
            std::string joined;
            for (const std::string& name : names)
              joined += (joined.empty() ? "" : ", ") + name;
            return text::csvText(joined);
          },
          [](const std::vector<Fields>&) { return std::string(); },
      },
      value);
}

// The header from the keys of an item made of nothing, then one line per item.
std::string csvTable(const Fields& keys, const std::vector<Fields>& items) {
  // The keys come from an empty item, so a plate without items still gets its header. This relies
  // on a field function giving the same keys in the same order whatever the item holds.
  std::vector<std::string> header;
  for (const Field& field : keys)
    if (inCsv(field)) header.push_back(field.key);
  std::string out = text::csvLine(header);
  for (const Fields& item : items) {
    std::vector<std::string> line;
    for (const Field& field : item)
      if (inCsv(field)) line.push_back(csvValue(field.value));
    out += text::csvLine(line);
  }
  return out;
}

// Needs one entry in figures for each well, in the same order, since both are read with the same
// index.
std::vector<Fields> wellItems(const PlateSummary& s) {
  std::vector<Fields> items;
  for (std::size_t i = 0; i < s.wells.size(); ++i)
    items.push_back(wellFields(s.wells[i], s.figures[i]));
  return items;
}

std::vector<Fields> curveItems(const PlateSummary& s) {
  std::vector<Fields> items;
  for (const StandardCurve& curve : s.curves)
    items.push_back(curveFields(curve));
  return items;
}

// A group holds its wells as indices, so the plate's wells go along to resolve them.
std::vector<Fields> groupItems(const PlateSummary& s) {
  std::vector<Fields> items;
  for (const ReplicateGroup& group : s.groups)
    items.push_back(groupFields(group, s.wells));
  return items;
}

std::vector<Fields> qcItems(const PlateSummary& s) {
  std::vector<Fields> items;
  for (const QcFinding& finding : s.qc)
    items.push_back(qcFields(finding));
  return items;
}

} // namespace

std::string plateJson(const PlateSummary& summary) {
  text::JsonObject document;
  document.add("axis", text::jsonString(ttpUnitName(summary.ttpUnit)));
  document.add("wells", jsonList(wellItems(summary)));
  document.add("curves", jsonList(curveItems(summary)));
  document.add("groups", jsonList(groupItems(summary)));
  document.add("qc", jsonList(qcItems(summary)));
  return document.indented();
}

std::string wellsCsv(const PlateSummary& summary) {
  return csvTable(wellFields({}, {}), wellItems(summary));
}

std::string curvesCsv(const PlateSummary& summary) {
  return csvTable(curveFields({}), curveItems(summary));
}

std::string groupsCsv(const PlateSummary& summary) {
  return csvTable(groupFields({}, {}), groupItems(summary));
}

std::optional<std::string> lodRuleName(LodRule rule) {
  switch (rule) {
  case LodRule::Logistic:
    return "logistic";
  case LodRule::OneHit:
    return "one-hit";
  case LodRule::BelowLowestFull:
    return "below-lowest-full";
  case LodRule::None:
    break;
  }
  // LodRule::None leaves the switch and ends here, with no name.
  return std::nullopt;
}

} // namespace quelt::plate
