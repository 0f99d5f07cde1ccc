/*
 * Builds the result record of the run on the main panel: its file and settings, the outcome of
 * each channel, the calibration, and the ratio with its concentration. Outcomes are searched again
 * from the stored blocks with the panel's settings, then overridden by cursors moved by hand. The
 * ratio is taken after that, so it follows what the window shows.
 */
#include "app/panel_record.h"

#include "analysis/provenance.h"
#include "app/settings_file.h"
#include "import/run_file_reader.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "session/panel_calibration.h"
#include "session/rdml_loader.h"
#include "session/search_inputs.h"

#include <array>
#include <optional>

namespace quelt::app {

namespace {

namespace MP = panel::MainPanel;
using namespace quelt::analysis;

// The TTPs as the window shows them: a TTP cursor dragged away from where the last search put
// it (or found nothing) gives the readout's TTP, and the report says what the screen says, with
// the search's TTP beside it.
void takeShownTtps(ResultRecord& r) {
  // Graph cursors count from 1 and channels from 0, so channel 0 uses cursor 1.
  constexpr std::array<int, 2> kReadouts{MP::TTPChanA, MP::TTPChanB};
  for (std::size_t c = 0; c < r.channels.size(); ++c) {
    const int cursor = static_cast<int>(c) + 1;
    const auto mark = panel::graphCursorMark(panel::mainpanel, MP::ProcessedDataGraph, cursor);
    // Without a mark to compare with, or with an empty readout, the search's result stands.
    if (!mark || panel::isCleared(panel::mainpanel, kReadouts[c])) continue;
    const double at = panel::graphCursor(panel::mainpanel, MP::ProcessedDataGraph, cursor).x;
    // An exact comparison: a cursor still at the x where it was placed has not been moved.
    if (mark->placed && at == mark->at.x) continue;
    ChannelRecord& channel = r.channels[c];
    channel.movedByHand = true;
    // The search's value is saved before the next line overwrites it.
    channel.searchedTtp = channel.ttp;
    channel.ttp = panel::getDouble(panel::mainpanel, kReadouts[c]);
  }
}

// A ratio needs both values; if either is missing there is none.
std::optional<double> ratioOf(const std::optional<double>& a, const std::optional<double>& b) {
  if (!a || !b) return std::nullopt;
  return *a / *b;
}

} // namespace

ResultRecord recordOfPanel(const std::string& file, bool loaded) {
  ResultRecord r;
  r.file = file;
  if (loaded) r.origin = session::loadedReaction;
  // Run and RDML files are read up to the same limit; a larger one never loads.
  r.sha256 = fileSha256Hex(file, importing::kMaxRunFileBytes);
  r.version = buildVersion();
  r.settingsText = currentSettingsText();
  r.settingsDigest = sha256Hex(r.settingsText);
  r.loaded = loaded;
  r.samples = session::QUELTdata.count;
  r.searchMethod = panel::getInt(panel::mainpanel, MP::SearchType);
  // A negative index means no item is selected, and the name stays unset.
  if (const int item = panel::ringIndex(panel::mainpanel, MP::SearchType); item >= 0)
    r.searchMethodName = panel::ringLabel(panel::mainpanel, MP::SearchType, item);
  // Without decimated data the channels keep their initial state.
  if (loaded && session::decimData.valid != 0) {
    const quant::SearchSettings settings = session::readSearchSettings();
    const quant::RunFacts facts = session::readRunFacts();
    const session::ProcessedRun run = session::processedRun();
    const quant::ProcessedBlocks blocks = run.blocks();
    for (std::size_t c = 0; c < r.channels.size(); ++c) {
      const int channel = static_cast<int>(c);
      const quant::ChannelOutcome outcome =
          quant::findChannelOutcome(blocks, facts, channel, settings);
      r.channels[c] = channelRecord(outcome);
      r.channels[c].ttpByMethod = quant::ttpsByMethod(blocks, facts, channel, settings, outcome);
    }
    // Must follow the loop, which assigns whole channel records and would wipe the moved values.
    takeShownTtps(r);
  }
  r.calibration = session::currentCalibration();
  r.ratio = ratioOf(r.channels[0].ttp, r.channels[1].ttp);
  if (r.ratio) r.concentration = concentrationFor(*r.ratio, r.calibration);
  if (r.movedByHand()) {
    // If A was found at 10 and dragged to 12 while B stays at 8, the ratio is 12 / 8 = 1.5 and the
    // searched ratio 10 / 8 = 1.25.
    const auto searched = [&r](std::size_t c) {
      return r.channels[c].movedByHand ? r.channels[c].searchedTtp : r.channels[c].ttp;
    };
    r.searchedRatio = ratioOf(searched(0), searched(1));
    if (r.searchedRatio)
      r.searchedConcentration = concentrationFor(*r.searchedRatio, r.calibration);
  }
  return r;
}

} // namespace quelt::app
