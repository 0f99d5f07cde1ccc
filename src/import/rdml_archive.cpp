/*
 * Gets from a path to the XML text of an RDML document in two steps: readFileBytes fetches the
 * stored bytes, and documentText takes them and unpacks them if they begin as a zip. For an
 * archive, openArchive reads the bytes in memory, documentMember picks a member's index and unpack
 * reads that member chunk by chunk. A failure comes back as the Problem side of the variant, which
 * documentText passes on unchanged. Open zip handles sit in unique_ptrs, so early returns release
 * them.
 */
#include "import/rdml_archive.h"

#include "files/reading.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

namespace quelt::importing::rdml {

namespace {

constexpr std::string_view kDocumentName = "rdml_data.xml";

// Whole MiB, rounded down (1.5 MiB reads "1 MiB"); below 1 MiB the count of bytes.
std::string size(std::size_t bytes) {
  return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB"
                                         : std::to_string(bytes) + " bytes";
}

// "PK" and two bytes below 9 cover the zip record signatures, such as 3, 4 for a member and 5, 6
// for an empty archive. The casts matter where char is signed: a byte of 0x80 or more would be
// negative and pass the comparison.
bool isZip(const std::string& bytes) {
  return bytes.size() >= 4 && bytes[0] == 'P' && bytes[1] == 'K' &&
         static_cast<unsigned char>(bytes[2]) < 9 && static_cast<unsigned char>(bytes[3]) < 9;
}

// Discarding closes the archive without writing anything and also releases the source it took
// over.
struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct MemberCloser {
  void operator()(zip_file_t* member) const { zip_fclose(member); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Member = std::unique_ptr<zip_file_t, MemberCloser>;

Problem unreadable(const std::string& why) {
  return Problem{"The RDML archive could not be read (" + why + ")"};
}

// The text is copied first because it belongs to the error, which zip_error_fini clears.
std::string errorText(zip_error_t& error) {
  const std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::variant<Archive, Problem> openArchive(const std::string& bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 means libzip neither copies nor frees the buffer, so `bytes` must outlive the archive.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (!source) return unreadable(errorText(error));
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (!archive) {
    // The archive owns the source only once opening has succeeded; until then it must be freed
    // here.
    zip_source_free(source);
    return unreadable(errorText(error));
  }
  zip_error_fini(&error);
  return Archive(archive);
}

// Only the name is lowered, so "DATA.XML" matches but the pattern must stay in lower case.
bool endsWithXml(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view tail = name.substr(name.size() - 4);
  return std::equal(tail.begin(), tail.end(), ".xml", [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

// The member that holds the document: "rdml_data.xml" at the top, else the only XML member
// (folders of other tools' leftovers such as "__MACOSX/" do not count).
std::variant<zip_uint64_t, Problem> documentMember(zip_t* archive) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  if (count > kMaxArchiveMembers)
    return Problem{"The RDML archive holds more than " + std::to_string(kMaxArchiveMembers) +
                   " files; it is not an RDML file"};
  std::optional<zip_uint64_t> onlyXml;
  int xmlMembers = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!raw) continue;
    const std::string_view name = raw;
    // An exact match wins at once, even when other XML members were counted before it.
    if (name == kDocumentName) return static_cast<zip_uint64_t>(i);
    if (endsWithXml(name) && name.rfind("__MACOSX/", 0) != 0) {
      ++xmlMembers;
      onlyXml = static_cast<zip_uint64_t>(i);
    }
  }
  if (xmlMembers == 1) return *onlyXml;
  if (xmlMembers == 0) return Problem{"The RDML archive holds no XML document (rdml_data.xml)"};
  return Problem{"The RDML archive holds several XML documents and none named rdml_data.xml"};
}

Problem tooLarge(std::size_t maxBytes) {
  return Problem{"The RDML archive's document unpacks to more than " + size(maxBytes) +
                 "; it is not read"};
}

// Unpacks one member, never more than the limit, whatever size the archive claims for it.
std::variant<std::string, Problem> unpack(zip_t* archive, zip_uint64_t index,
                                          std::size_t maxBytes) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The declared size only allows an early refusal; it may be absent or too small, so the loop
  // below counts what really comes out.
  if (zip_stat_index(archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) != 0 &&
      stat.size > maxBytes)
    return tooLarge(maxBytes);
  Member member(zip_fopen_index(archive, index, 0));
  if (!member) return unreadable(zip_strerror(archive));
  std::string text;
  std::array<char, 1 << 16> chunk;
  for (;;) {
    const zip_int64_t got = zip_fread(member.get(), chunk.data(), chunk.size());
    if (got < 0) return unreadable(zip_file_strerror(member.get()));
    if (got == 0) break;
    // Checked before appending, so the text never passes the limit; exactly maxBytes is still
    // accepted.
    if (text.size() + static_cast<std::size_t>(got) > maxBytes) return tooLarge(maxBytes);
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return text;
}

} // namespace

std::variant<std::string, Problem> readFileBytes(const std::string& path, std::size_t maxBytes) {
  if (std::optional<std::string> bytes = files::readWholeFile(path, maxBytes))
    return std::move(*bytes);
  // Why not: a file too large (also one that grew past the limit while it was read) has a
  // message of its own.
  if (files::openForReading(path, maxBytes).refusal == files::ReadRefusal::TooLarge)
    return Problem{"The RDML file is larger than " + size(maxBytes) + "; it is not read"};
  return Problem{"The RDML file could not be opened"};
}

std::variant<std::string, Problem> documentText(std::string bytes, std::size_t maxBytes) {
  if (!isZip(bytes)) return bytes;
  // The archive reads straight from `bytes`, a parameter that lives until this function returns;
  // unpack gives back a string of its own.
  auto opened = openArchive(bytes);
  if (auto* problem = std::get_if<Problem>(&opened)) return *problem;
  zip_t* archive = std::get<Archive>(opened).get();
  const auto member = documentMember(archive);
  if (auto* problem = std::get_if<Problem>(&member)) return *problem;
  return unpack(archive, std::get<zip_uint64_t>(member), maxBytes);
}

} // namespace quelt::importing::rdml
