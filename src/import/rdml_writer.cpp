/*
 * Renders a document with its Cqs as XML and delivers it as a plain file, a zip archive or a
 * string. All three ways run writeDocument into an XmlSink that differs only in where its callback
 * puts the bytes, and each asks finish() for a problem before using the result. For a zip the text
 * goes to a scratch file, is deflated into an archive held in memory, and is then copied into the
 * destination. The destination is an AtomicFile, committed as the last step, so an earlier return
 * leaves it uncommitted.
 */
#include "import/rdml_writer.h"

#include "import/rdml_limits.h"
#include "import/rdml_write_xml.h"

#include <zip.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace quelt::importing::rdml {

namespace {

// A name's index is its rank when a missing child is inserted: dateUpdated (1) goes before the
// first child of a higher rank, such as id (2). A name absent from the table ranks -1 and so never
// draws an insertion before it.
constexpr std::array<std::string_view, 10> kRoot = {
    "dateMade",     "dateUpdated",   "id",
    "experimenter", "documentation", "dye",
    "sample",       "target",        "thermalCyclingConditions",
    "experiment"};
// For a data element holding only tar (0) and adp (10), a new cq (1) and N0 (2) both land between
// them.
constexpr std::array<std::string_view, 16> kData = {
    "tar",  "cq",   "N0",  "ampEffMet", "ampEff", "ampEffSE", "corrF",      "meltTemp",
    "excl", "note", "adp", "mdp",       "endPt",  "bgFluor",  "bgFluorSlp", "quantFluor"};

constexpr const char* kMemberName = "rdml_data.xml";
// zlib's own default: libzip's (the best compression) takes three times as long on RDML documents
// for a twentieth less.
constexpr zip_uint32_t kDeflateLevel = 6;

// Only the last extension counts, in any case: "a.XML" is plain XML, "a.xml.rdml" is zipped, and
// so is a file named just ".xml", which has no extension. The cast to unsigned char is needed
// because tolower is undefined for negative values.
bool endsWithXml(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".xml";
}

// The presence of a parsed tree alone picks the route.
void writeDocument(XmlSink& sink, const Document& document, const std::vector<FoundCq>& cqs,
                   const Provenance& provenance) {
  if (document.xml)
    writeBack(sink, document, cqs, provenance);
  else
    writeNewDocument(sink, document, cqs, provenance);
}

// All the bytes into the file descriptor, or why not.
std::optional<std::string> writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    // write may take fewer bytes than offered, so the loop goes on with the rest.
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A return of zero sets no errno, so it is reported as EIO rather than retried without end.
    if (written <= 0) return files::errorText(written < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

struct SourceCloser {
  void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Source = std::unique_ptr<zip_source_t, SourceCloser>;

std::string zipFailure(const char* why) {
  return std::string("the archive could not be made: ") + why;
}

// An archive (in memory) holding the document in the scratch file as its one member, deflated.
std::variant<Source, std::string> zipped(const files::Descriptor& scratch) {
  zip_error_t error;
  zip_error_init(&error);
  // The stream gets a duplicate descriptor because fclose closes what it holds, and scratch must
  // keep its own. Duplicates share one file position, which stands at the end after writing, hence
  // the seek to the start.
  FILE* stream = ::fdopen(::dup(scratch.get()), "rb");
  if (!stream || std::fseek(stream, 0, SEEK_SET) != 0) {
    if (stream) std::fclose(stream);
    return zipFailure("the document cannot be read back");
  }
  // Length -1 takes everything up to the end. Once made, the source owns the stream and closes it;
  // on failure the stream is still ours to close.
  zip_source_t* member = zip_source_filep_create(stream, 0, -1, &error);
  if (!member) {
    std::fclose(stream);
    return zipFailure(zip_error_strerror(&error));
  }
  // An empty buffer source that libzip grows as it writes the archive.
  Source bytes(zip_source_buffer_create(nullptr, 0, 0, &error));
  zip_t* archive = bytes ? zip_open_from_source(bytes.get(), ZIP_TRUNCATE, &error) : nullptr;
  if (!archive) {
    zip_source_free(member);
    return zipFailure(zip_error_strerror(&error));
  }
  zip_source_keep(bytes.get()); // still ours after the archive is closed
  const zip_int64_t index = zip_file_add(archive, kMemberName, member, ZIP_FL_ENC_UTF_8);
  // The archive takes over member only when the add succeeds.
  if (index < 0) zip_source_free(member);
  // zip_close is where the member is read and deflated, so errors of the scratch file or of memory
  // show up here.
  if (index < 0 ||
      zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                               kDeflateLevel) < 0 ||
      zip_close(archive) < 0) {
    // The message belongs to the archive, so it is copied before zip_discard frees it. A failed
    // zip_close leaves the archive open, which is why the discard is needed.
    std::string reason = zipFailure(zip_strerror(archive));
    zip_discard(archive);
    return reason;
  }
  return bytes;
}

// The archive's bytes into the file, when they are within the size the program reads.
std::optional<std::string> copyArchive(zip_source_t* archive, files::AtomicFile& file) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(archive, &stat) < 0 || (stat.valid & ZIP_STAT_SIZE) == 0)
    return zipFailure("its size is not known");
  // Checked before the first byte is copied; the shift by 20 turns bytes into MiB.
  if (stat.size > kMaxFileBytes)
    return "the RDML archive to write is larger than " + std::to_string(kMaxFileBytes >> 20) +
           " MiB, more than the program reads";
  if (zip_source_open(archive) < 0) return zipFailure("it cannot be read");
  std::array<char, 1 << 16> chunk;
  zip_int64_t got = 0;
  while ((got = zip_source_read(archive, chunk.data(), chunk.size())) > 0)
    if (!file.write(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) break;
  zip_source_close(archive);
  // The loop ends at the end of the data (0), on a read error (negative) or on a failed write.
  // After a failed write got is still positive, so the file has to be asked first.
  if (!file.ok()) return file.error();
  if (got < 0) return zipFailure("it cannot be read");
  return std::nullopt;
}

files::WriteResult writeZipped(files::AtomicFile& file, const std::filesystem::path& path,
                               const Document& document, const std::vector<FoundCq>& cqs,
                               const Provenance& provenance) {
  const files::Descriptor scratch = files::Folder::open(path.parent_path()).scratchFile();
  if (!scratch) return {"no scratch file can be made beside it: " + files::errorText(errno)};
  XmlSink sink([&scratch](std::string_view bytes) { return writeAll(scratch.get(), bytes); });
  writeDocument(sink, document, cqs, provenance);
  // Must come before zipping, or an incomplete or refused document would be packed.
  if (std::optional<std::string> problem = sink.finish()) return {*problem};
  auto archive = zipped(scratch);
  if (auto* reason = std::get_if<std::string>(&archive)) return {*reason};
  if (std::optional<std::string> problem = copyArchive(std::get<Source>(archive).get(), file))
    return {*problem};
  file.commit();
  return {file.error()};
}

} // namespace

const std::span<const std::string_view> kRootOrder = kRoot;
const std::span<const std::string_view> kDataOrder = kData;

// Compares the parts as numbers, so "1.10" counts as later than "1.3", which a text comparison
// would get wrong. "2.0" passes and "1.2" does not; a version without a point, such as "1", or
// without digits gives false. Anything after the minor number is ignored.
bool holdsN0(std::string_view version) {
  int major = 0, minor = 0;
  const char* end = version.data() + version.size();
  auto [at, error] = std::from_chars(version.data(), end, major);
  if (error != std::errc() || at == end || *at != '.') return false;
  if (std::from_chars(at + 1, end, minor).ec != std::errc()) return false;
  return major > 1 || (major == 1 && minor >= 3);
}

// to_chars ignores the locale, so the decimal point is a point everywhere. Its shortest form of a
// double needs at most 24 characters, and it writes no terminator, so the length comes from end.
std::string numberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  std::array<char, 32> text;
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), error == std::errc() ? end : text.data());
}

std::string programText(const Provenance& provenance) {
  std::string text =
      "Analysed by " + provenance.program + " on " + provenance.date + ", with these settings:\n\n";
  // The settings file's CR LF line ends as XML keeps them: LF.
  for (char c : provenance.settings)
    if (c != '\r') text += c;
  return text;
}

files::WriteResult writeFile(const std::filesystem::path& path, const Document& document,
                             const std::vector<FoundCq>& cqs, const Provenance& provenance) {
  files::AtomicFile file(path);
  if (!file.ok()) return {file.error()};
  // A zip needs the whole text first, as its archive is built from the scratch file; plain XML
  // streams straight into the atomic file.
  if (!endsWithXml(path)) return writeZipped(file, path, document, cqs, provenance);
  XmlSink sink([&file](std::string_view bytes) -> std::optional<std::string> {
    if (file.write(bytes)) return std::nullopt;
    return file.error();
  });
  writeDocument(sink, document, cqs, provenance);
  if (std::optional<std::string> problem = sink.finish()) return {*problem};
  file.commit();
  return {file.error()};
}

// Goes through the same writeDocument and finish() as writeFile, but the limit on the archive's
// size plays no part here.
std::variant<std::string, Problem> documentXml(const Document& document,
                                               const std::vector<FoundCq>& cqs,
                                               const Provenance& provenance) {
  std::string xml;
  XmlSink sink([&xml](std::string_view bytes) -> std::optional<std::string> {
    xml.append(bytes);
    return std::nullopt;
  });
  writeDocument(sink, document, cqs, provenance);
  if (std::optional<std::string> problem = sink.finish()) return Problem{*problem};
  return xml;
}

std::string dateTimeNow() {
  const std::time_t now = std::time(nullptr);
  // gmtime_r fills this local struct, where gmtime would share a static one between threads. The
  // text is 20 characters, well within the buffer.
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text;
  const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return std::string(text.data(), length);
}

} // namespace quelt::importing::rdml
