/*
 * Turns stage blocks and an optional result record into a list of named files, writes them and
 * words the failures. Each list entry carries a function that does its own writing, so callers can
 * look at the names before anything touches the disk. A stage's text is built only when its
 * function runs, so the large texts are not all held at once.
 */
#include "app/export_files.h"

#include "analysis/run_analysis.h"
#include "app/results_export.h"
#include "text/message_detail.h"

#include <charconv>
#include <map>

namespace quelt::app {

namespace {

constexpr std::string_view kColumnTitles =
    "Time (min),Chan A,Chan B,Chan NA,CHAN NB,TEMP A,TEMP B,TEMP NA,TEMP NB";

// The shortest text of a double that reads back exactly is at most 24 characters.
constexpr std::size_t kNumberRoom = 32;

std::string fileName(std::string_view name) {
  return std::string(name) + ".csv";
}

} // namespace

// A run that is loaded but whose search was not reached gives only its loaded block.
std::vector<NamedBlock> stagesWithData(const analysis::RunAnalysis& a) {
  if (!a.isLoaded()) return {};
  std::vector<NamedBlock> blocks{{&a.loaded, "QUELT"}};
  if (a.reached != analysis::Reached::Searched) return blocks;
  blocks.insert(blocks.end(), {{&a.filtered, "Filtered"},
                               {&a.cropped, "Cropped"},
                               {&a.decimated, "Deciminated"},
                               {&a.differentiated, "Differentiated"},
                               {&a.normalised, "Normalized"},
                               {&a.relative, "Relative"}});
  return blocks;
}

// The two header lines and one line per sample row, each ending in a bare line feed. Numbers
// are the shortest decimal text that reads back to the same double.
std::string exportText(const data::Block& block, std::string_view name) {
  std::string text;
  // Sized for the longest possible text: two header lines with their line feeds, then 32
  // characters and a separator per number. That is 32,000 x 9 x 33 = 9,504,000 characters for the
  // rows, so the writes below need no growth.
  text.resize(name.size() + kColumnTitles.size() + 2 +
              std::size_t{data::kCapacity} * data::kRows * (kNumberRoom + 1));
  char* out = text.data();
  char* const end = text.data() + text.size();
  auto put = [&out](std::string_view part) {
    out = std::copy(part.begin(), part.end(), out);
    *out++ = '\n';
  };
  put(name);
  put(kColumnTitles);
  std::array<std::span<const double>, data::kRows> rows;
  for (int r = 0; r < data::kRows; ++r)
    rows[static_cast<std::size_t>(r)] = block.row(r);
  for (std::size_t sample = 0; sample < std::size_t{data::kCapacity}; ++sample) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      // A row shorter than the capacity is filled up with zeros, so the number of lines is the
      // same for every block.
      const double value = sample < rows[r].size() ? rows[r][sample] : 0.0;
      out = std::to_chars(out, end, value).ptr;
      *out++ = r + 1 < rows.size() ? ',' : '\n';
    }
  }
  // Cuts off the part of the estimate that was not used.
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

// The stage names here must match those given to the blocks, since outputs are checked against
// inputs by this list before they are written.
std::vector<std::string> exportFileNames() {
  std::vector<std::string> names;
  for (const std::string_view name :
       {"QUELT", "Filtered", "Cropped", "Deciminated", "Differentiated", "Normalized", "Relative"})
    names.push_back(fileName(name));
  for (const std::string_view name : kResultFileNames)
    names.emplace_back(name);
  return names;
}

std::vector<ExportFile> exportFiles(const std::vector<NamedBlock>& blocks,
                                    const analysis::ResultRecord* record) {
  std::vector<ExportFile> files;
  for (const NamedBlock& b : blocks)
    files.push_back({fileName(b.name), [b](const files::Folder& folder) {
                       // b is copied into the function but its block is not: the block must stay
                       // alive and unchanged until the write.
                       return files::writeWholeFile(folder, fileName(b.name),
                                                    exportText(*b.block, b.name));
                     }});
  if (record != nullptr)
    for (ResultFile& r : resultFiles(*record))
      files.push_back({r.name, [r](const files::Folder& folder) {
                         return files::writeWholeFile(folder, r.name, r.text);
                       }});
  return files;
}

std::vector<ExportFailure> writeFiles(const files::Folder& folder,
                                      const std::vector<ExportFile>& files) {
  std::vector<ExportFailure> failures;
  // A failed file doesn't stop the ones after it.
  for (const ExportFile& f : files) {
    files::WriteResult result = f.write(folder);
    if (!result.ok()) failures.push_back({folder.path() / f.name, std::move(result.error)});
  }
  return failures;
}

std::string failureDetail(const std::filesystem::path& folder,
                          const std::vector<ExportFailure>& failures) {
  std::vector<std::string> reasons;
  // The map groups names by reason, while reasons keeps the order in which they first came up. If
  // A and C fail with "denied" and B with "full", the text is A and C first, then B after a
  // semicolon.
  std::map<std::string, std::vector<std::string>> files;
  for (const ExportFailure& f : failures) {
    auto& named = files[f.reason];
    if (named.empty()) reasons.push_back(f.reason);
    named.push_back(f.file.filename().string());
  }
  std::string detail;
  for (const std::string& reason : reasons) {
    if (!detail.empty()) detail += "; ";
    detail += text::listOfNames(files[reason]) + " in " + folder.string() + ": " + reason;
  }
  return detail;
}

} // namespace quelt::app
