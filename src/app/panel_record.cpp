#include "app/panel_record.h"

#include "analysis/provenance.h"
#include "app/settings_file.h"
#include "data/data_store.h"
#include "import/run_file_reader.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "quant/search_inputs.h"

namespace quelt::app {

namespace {

namespace MP = panel::MainPanel;
using namespace quelt::analysis;

} // namespace

ResultRecord recordOfPanel(const std::string& file, bool loaded) {
  ResultRecord r;
  r.file = file;
  // Run and RDML files are read up to the same limit; a larger one never loads.
  r.sha256 = fileSha256Hex(file, importing::kMaxRunFileBytes);
  r.version = buildVersion();
  r.settingsText = currentSettingsText();
  r.settingsDigest = sha256Hex(r.settingsText);
  r.loaded = loaded;
  r.samples = data::QUELTdata.count;
  r.searchMethod = panel::getInt(panel::mainpanel, MP::SearchType);
  if (const int item = panel::ringIndex(panel::mainpanel, MP::SearchType); item >= 0)
    r.searchMethodName = panel::ringLabel(panel::mainpanel, MP::SearchType, item);
  if (loaded && data::decimData.valid != 0) {
    const quant::SearchSettings settings = quant::readSearchSettings();
    const quant::RunFacts facts = quant::readRunFacts();
    const quant::ProcessedRun run = quant::processedRun();
    const quant::ProcessedBlocks blocks = run.blocks();
    for (std::size_t c = 0; c < r.channels.size(); ++c) {
      const int channel = static_cast<int>(c);
      const quant::ChannelOutcome outcome =
          quant::findChannelOutcome(blocks, facts, channel, settings);
      r.channels[c] = channelRecord(outcome);
      r.channels[c].ttpByMethod = quant::ttpsByMethod(blocks, facts, channel, settings, outcome);
    }
  }
  r.calibration = quant::currentCalibration();
  if (r.channels[0].found() && r.channels[1].found()) {
    r.ratio = *r.channels[0].ttp / *r.channels[1].ttp;
    r.concentration = concentrationFor(*r.ratio, r.calibration);
  }
  return r;
}

} // namespace quelt::app
