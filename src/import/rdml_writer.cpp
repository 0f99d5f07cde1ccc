#include "import/rdml_writer.h"

#include "import/rdml_write_xml.h"
#include "import/rdml_xml.h"

#include <zip.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>

namespace quelt::importing::rdml {

namespace {

constexpr std::array<std::string_view, 10> kRoot = {
    "dateMade",     "dateUpdated",   "id",
    "experimenter", "documentation", "dye",
    "sample",       "target",        "thermalCyclingConditions",
    "experiment"};
constexpr std::array<std::string_view, 16> kData = {
    "tar",  "cq",   "N0",  "ampEffMet", "ampEff", "ampEffSE", "corrF",      "meltTemp",
    "excl", "note", "adp", "mdp",       "endPt",  "bgFluor",  "bgFluorSlp", "quantFluor"};
constexpr std::array<std::string_view, 1> kDocumentation = {"text"};

constexpr std::string_view kMemberName = "rdml_data.xml";

std::ptrdiff_t rank(std::string_view name, std::span<const std::string_view> order) {
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i] == name) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

std::string prefixOf(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

bool endsWithXml(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".xml";
}

struct SourceCloser {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceCloser>;

std::string zipFailure(zip_error_t* error) {
  std::string text = "the archive could not be made: ";
  text += zip_error_strerror(error);
  return text;
}

// The bytes a finished in-memory archive source holds.
std::optional<std::string> sourceBytes(zip_source_t* source) {
  if (zip_source_open(source) < 0) return std::nullopt;
  std::string bytes;
  std::array<char, 1 << 16> chunk;
  zip_int64_t got = 0;
  while ((got = zip_source_read(source, chunk.data(), chunk.size())) > 0)
    bytes.append(chunk.data(), static_cast<std::size_t>(got));
  zip_source_close(source);
  if (got < 0) return std::nullopt;
  return bytes;
}

struct Zipped {
  std::string bytes;
  std::string error; // empty when the archive was made
};

Zipped failed(std::string reason) {
  return {{}, std::move(reason)};
}

// A zip archive holding the document as its one member, deflated.
Zipped zipped(const std::string& xml) {
  zip_error_t error;
  zip_error_init(&error);
  Source archiveBytes(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!archiveBytes) return failed(zipFailure(&error));
  zip_source_keep(archiveBytes.get()); // still ours after the archive is closed
  zip_t* archive = zip_open_from_source(archiveBytes.get(), ZIP_TRUNCATE, &error);
  if (!archive) {
    zip_source_free(archiveBytes.get()); // the reference kept for the archive
    return failed(zipFailure(&error));
  }
  zip_source_t* member = zip_source_buffer(archive, xml.data(), xml.size(), 0);
  const zip_int64_t index =
      member ? zip_file_add(archive, std::string(kMemberName).c_str(), member, ZIP_FL_ENC_UTF_8)
             : -1;
  if (index < 0) zip_source_free(member);
  if (index < 0 ||
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0 ||
      zip_close(archive) < 0) {
    std::string reason = "the archive could not be made: ";
    reason += zip_strerror(archive);
    zip_discard(archive);
    return failed(std::move(reason));
  }
  std::optional<std::string> bytes = sourceBytes(archiveBytes.get());
  if (!bytes) return failed("the archive could not be made");
  return {std::move(*bytes), {}};
}

} // namespace

const std::span<const std::string_view> kRootOrder = kRoot;
const std::span<const std::string_view> kDataOrder = kData;

std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  std::array<char, 32> text;
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), error == std::errc() ? end : text.data());
}

pugi::xml_node insertInOrder(pugi::xml_node parent, std::string_view name,
                             std::span<const std::string_view> order) {
  const std::ptrdiff_t own = rank(name, order);
  const std::string full = prefixOf(parent) + std::string(name);
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    if (rank(localName(child), order) > own) return parent.insert_child_before(full.c_str(), child);
  }
  return parent.append_child(full.c_str());
}

pugi::xml_node childInOrder(pugi::xml_node parent, std::string_view name,
                            std::span<const std::string_view> order) {
  const pugi::xml_node found = element(parent, name);
  return found ? found : insertInOrder(parent, name, order);
}

void setText(pugi::xml_node node, const std::string& text) {
  while (node.first_child())
    node.remove_child(node.first_child());
  node.text().set(text.c_str());
}

void documentProgram(pugi::xml_node root, const Provenance& provenance) {
  pugi::xml_node documentation;
  for (const pugi::xml_node& d : elements(root, "documentation"))
    if (trimmedAttribute(d, "id") == kProgramDocumentation) documentation = d;
  if (!documentation) {
    documentation = insertInOrder(root, "documentation", kRootOrder);
    documentation.append_attribute("id").set_value(kProgramDocumentation);
  }
  std::string text =
      "Analysed by " + provenance.program + " on " + provenance.date + ", with these settings:\n\n";
  // The settings file's CR LF line ends as XML keeps them: LF.
  for (char c : provenance.settings)
    if (c != '\r') text += c;
  setText(childInOrder(documentation, "text", kDocumentation), text);
}

std::string documentXml(const Document& document, const std::vector<FoundCq>& cqs,
                        const Provenance& provenance) {
  pugi::xml_document out;
  if (document.xml)
    updateDocument(out, document, cqs, provenance);
  else
    buildNewDocument(out, document, cqs, provenance);
  std::ostringstream text;
  out.save(text, "  ", pugi::format_indent, pugi::encoding_utf8);
  return std::move(text).str();
}

files::WriteResult writeFile(const std::filesystem::path& path, const std::string& xml) {
  if (endsWithXml(path)) return files::writeWholeFile(path, xml);
  const Zipped archive = zipped(xml);
  if (!archive.error.empty()) return files::WriteResult{archive.error};
  return files::writeWholeFile(path, archive.bytes);
}

std::string dateTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text;
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(text.data(), length);
}

} // namespace quelt::importing::rdml
