/*
 * Chooses file-system names for the outputs of each run and writes a run's stages and record into
 * its own folder. Names come first: reactionOutputName makes a plain name from an RDML file and a
 * well, and exportFolderNames makes the names of one call differ. exportRun then creates the named
 * folder and reports what could not be written, both as returned failures and as a message.
 */
#include "app/cli_export.h"

#include "text/utf8_text.h"

#include <filesystem>
#include <set>

namespace quelt::app {

namespace {

std::string ownFolderName(const std::string& run) {
  const std::filesystem::path file = std::filesystem::path(run).filename();
  const std::string stem = file.stem().string();
  return files::isPlainName(stem) ? stem : file.string();
}

// Counted in bytes, not characters. It leaves room for endings such as " (2)" and ".pdf" under the
// 255-byte name limit of common file systems.
constexpr std::size_t kLongestOutputName = 200;

// "%2F" for '/'.
std::string escapedByte(unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  return {'%', kHex[byte >> 4], kHex[byte & 0xF]};
}

bool keptAsItIs(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = static_cast<unsigned char>(text[at]);
  // A character of several bytes is kept whole; a length of 0 means the byte starts no valid
  // character, so it is escaped.
  if (length != 1) return length > 1;
  // "%" is escaped too, so that a literal "%2F" in a name becomes "%252F" and cannot be mistaken
  // for an escaped "/".
  return byte >= 0x20 && byte != 0x7F && byte != '/' && byte != '\\' && byte != '%' &&
         !(at == 0 && byte == '.');
}

} // namespace

std::string reactionOutputName(const std::string& rdmlFile, const std::string& well) {
  const std::string raw = std::filesystem::path(rdmlFile).stem().string() + "_" + well;
  std::string name;
  for (std::size_t at = 0; at < raw.size();) {
    const std::size_t length = text::utf8CharacterLength(raw, at);
    const std::string part = keptAsItIs(raw, at, length)
                                 ? raw.substr(at, length)
                                 : escapedByte(static_cast<unsigned char>(raw[at]));
    // A part goes in whole or not at all, which keeps the cut from splitting a character or an
    // escape.
    if (name.size() + part.size() > kLongestOutputName) break;
    name += part;
    // An invalid byte has length 0 but must still move the position on by one, or the loop would
    // never end.
    at += std::max<std::size_t>(length, 1);
  }
  return name;
}

std::vector<std::string> exportFolderNames(const std::vector<std::string>& runs) {
  std::vector<std::string> names;
  std::set<std::string> own; // every run's own name is kept free for it
  for (const std::string& run : runs)
    own.insert(ownFolderName(run));
  std::set<std::string> taken;
  for (const std::string& run : runs) {
    const std::string base = ownFolderName(run);
    std::string name = base;
    // For a.csv, b/a.csv and "a (2).csv" the names are "a", "a (3)" and "a (2)". The second run
    // tries "a (2)", finds it is the third run's own name, and falls back to "a", which is taken,
    // so the loop goes on to 3.
    for (int copy = 2; taken.count(name) != 0; ++copy) {
      name = base + " (" + std::to_string(copy) + ")";
      if (own.count(name) != 0) name = base; // another run's own name: try the next number
    }
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

std::vector<ExportFailure> exportRun(const files::Folder& exportDir, const std::string& name,
                                     const analysis::RunAnalysis& analysis,
                                     text::Messages& messages) {
  const files::Folder folder = exportDir.inner(name);
  if (!folder.ok()) {
    messages.push_back(text::error("Could not create the export folder " + folder.path().string()));
    // Without a folder no file is tried, and the folder itself is the one failure returned.
    return {{folder.path(), folder.error()}};
  }
  std::vector<ExportFailure> failures =
      writeFiles(folder, exportFiles(stagesWithData(analysis), &analysis.record));
  if (!failures.empty())
    messages.push_back(
        text::error("Could not write export file to disk. Try running in administrator mode",
                    failureDetail(folder.path(), failures)));
  return failures;
}

} // namespace quelt::app
