/*
 * Writes the stages held in the session store into a folder as export files, either through the
 * menu command or one block at a time. The command copies the stages that hold data, asks for a
 * folder, gathers the result record, builds the list of files, asks before replacing, and only
 * then writes. The file list refers back to the copied blocks, so the copies must live until the
 * writing is done. Failures are collected and told in one message.
 */
#include "app/data_export.h"

#include "app/panel_record.h"
#include "panel/dialogs.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/stored_blocks.h"
#include "text/message_detail.h"

#include <optional>
#include <string>
#include <vector>

namespace quelt::app {

namespace {

// The store's blocks that hold data, copied, with their export names.
struct StoredStages {
  // named points into blocks: moving the struct keeps those pointers good, while a copy would
  // still point into the source's blocks.
  std::vector<data::Block> blocks;
  std::vector<NamedBlock> named;
};

StoredStages stagesWithData() {
  const std::pair<const session::ChannelBlock*, std::string_view> all[] = {
      {&session::QUELTdata, "QUELT"},         {&session::filteredData, "Filtered"},
      {&session::croppedData, "Cropped"},     {&session::decimData, "Deciminated"},
      {&session::diffData, "Differentiated"}, {&session::normData, "Normalized"},
      {&session::compData, "Relative"},
  };
  StoredStages stages;
  // Room for every stage is taken first, because a vector that grew during the loop would move its
  // blocks and leave the addresses already in named dangling.
  stages.blocks.reserve(std::size(all));
  for (const auto& [block, name] : all) {
    if (block->valid == 0) continue;
    stages.blocks.push_back(session::wholeBlockOf(*block));
    stages.named.push_back({&stages.blocks.back(), name});
  }
  return stages;
}

// One message for an export, naming every file that could not be written and why.
void reportFailures(const std::filesystem::path& folder,
                    const std::vector<ExportFailure>& failures) {
  if (failures.empty()) return;
  panel::messagePopup("Error",
                      "Could not write export file to disk. Try running in administrator mode",
                      failureDetail(folder, failures));
}

// The export files already in the folder, which the export would replace.
std::vector<std::string> filesInTheWay(const std::filesystem::path& folder,
                                       const std::vector<ExportFile>& files) {
  std::vector<std::string> present;
  for (const ExportFile& f : files) {
    std::error_code error;
    // symlink_status doesn't follow links, so a link counts as present even when its target is
    // gone. A name that can't be examined counts as absent.
    if (std::filesystem::exists(std::filesystem::symlink_status(folder / f.name, error)))
      present.push_back(f.name);
  }
  return present;
}

bool replaceAgreed(const std::filesystem::path& folder, const std::vector<ExportFile>& files) {
  const std::vector<std::string> present = filesInTheWay(folder, files);
  if (present.empty()) return true;
  return panel::dialogs().confirm("Warning", "Replace the export files already in this folder?",
                                  text::listOfNames(present) + " in " + folder.string());
}

std::vector<ExportFailure> writeExport(const files::Folder& folder,
                                       const std::vector<ExportFile>& files) {
  panel::displayPanel(panel::waitpanel);
  // Draws the wait panel now, since the writing below keeps this thread busy until it ends.
  panel::processDrawEvents();
  std::vector<ExportFailure> failures = writeFiles(folder, files);
  panel::hidePanel(panel::waitpanel);
  reportFailures(folder.path(), failures);
  return failures;
}

} // namespace

void ExportData(const std::filesystem::path& folder, const session::ChannelBlock& block,
                std::string_view name) {
  if (block.valid == 0) return;
  const data::Block values = session::wholeBlockOf(block);
  // values is named because the file list keeps its address until writeFiles has run.
  const std::vector<ExportFailure> failures =
      writeFiles(files::Folder::open(folder), exportFiles({{&values, name}}, nullptr));
  reportFailures(folder, failures);
}

void exportCommand() {
  // Nothing to export is said before a folder is asked for.
  const StoredStages stages = stagesWithData();
  if (stages.named.empty()) {
    panel::dialogs().status("Nothing exported: no stage holds data yet");
    return;
  }
  const auto chosen = panel::dialogs().selectFolder("Select Export Directory");
  if (!chosen || chosen->empty()) return;
  // The results of the run loaded from a file; blocks alone (none loaded) have none.
  std::optional<ResultRecord> record;
  if (session::QUELTdata.valid != 0 && !session::QUELTfilename.empty())
    record = recordOfPanel(session::QUELTfilename, true);
  // Each entry points into stages, so stages has to outlive the writeExport call.
  const std::vector<ExportFile> files = exportFiles(stages.named, record ? &*record : nullptr);
  if (!replaceAgreed(*chosen, files)) return;
  const std::size_t failed = writeExport(files::Folder::open(*chosen), files).size();
  // With 9 files and 2 failures the note counts 7; when all fail, the error message stands alone.
  if (failed < files.size())
    panel::dialogs().status("Exported " +
                            text::counted(static_cast<long long>(files.size() - failed), "file") +
                            " to " + *chosen);
}

} // namespace quelt::app
