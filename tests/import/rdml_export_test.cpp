#include "headless_program.h"
#include "import/rdml_export.h"
#include "import/rdml_reader.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "rdml_fixture.h"
#include "session/column_format.h"
#include "session/data_store.h"
#include "session/rdml_loader.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::test {
namespace {

using namespace quelt::data;
using namespace quelt::importing;
namespace MP = panel::MainPanel;

constexpr const char* kEasyQ = "60000,5|0:2,3,0,4,5,0";
const rdml::Provenance kProvenance{"QUELT Analysis 9.9", "", "2026-12-15T14:50:00Z"};

class RdmlExportTest : public RdmlProgramTest {
protected:
  // The run loaded now, as read from `file`.
  static void addLoaded(RdmlExport& gathered, const std::string& file, std::optional<double> ttpA,
                        std::optional<double> ttpB) {
    data::Run run = session::loadedRun;
    run.file = file;
    gathered.addLoadedRun(run, session::currentColumnMap(), ttpA, ttpB);
  }
  rdml::Document written(const RdmlExport& gathered) {
    return readOk(rdml::parseDocument(writtenOk(gathered.xml(kProvenance))));
  }
};

// Two run files become two reactions of a new document whose curves load exactly as the run
// files do; the TTPs are the Cq values, in the run files' minutes.
TEST_F(RdmlExportTest, RunFilesBecomeReactionsThatLoadAsTheRunFilesDo) {
  useFormat(kEasyQ);
  RdmlExport gathered;
  std::vector<std::vector<double>> rows;
  for (const std::string name : {"rnasep_01.csv", "rnasep_07.csv"}) {
    ASSERT_EQ(loadCsv(name), 0);
    rows.push_back(row(1));
    rows.push_back(row(2));
    addLoaded(gathered, "/some/folder/" + name, name == "rnasep_01.csv" ? 26.5 : 27.25,
              name == "rnasep_01.csv" ? std::nullopt : std::optional(28.0));
  }
  // A second file of the same name is another sample.
  addLoaded(gathered, "/another/folder/rnasep_07.csv", std::nullopt, std::nullopt);
  EXPECT_EQ(gathered.count(), 3u);

  const rdml::Document doc = written(gathered);
  EXPECT_EQ(doc.version, "1.3");
  ASSERT_EQ(doc.samples.size(), 3u);
  EXPECT_EQ(doc.samples[1].id, "rnasep_07.csv");
  EXPECT_EQ(doc.samples[2].id, "rnasep_07.csv (2)");
  ASSERT_EQ(doc.experiments.size(), 1u);
  const rdml::Run& run = doc.experiments[0].runs[0];
  ASSERT_EQ(run.reactions.size(), 3u);
  EXPECT_EQ(run.reactions[0].find("A")->cq, 26.5);
  EXPECT_FALSE(run.reactions[0].find("B")->cq.has_value());
  EXPECT_EQ(run.reactions[1].find("A")->cq, 27.25);
  EXPECT_EQ(run.reactions[1].find("B")->cq, 28.0);
  EXPECT_EQ(run.reactions[0].find("A")->points.size(), 40u);

  for (std::size_t r = 0; r < 2; ++r) {
    const auto selection = std::get<rdml::Selection>(
        rdml::selectReactions(doc, {"A", "B", {}, {run.reactions[r].id}}));
    ASSERT_EQ(loadReaction("written.rdml", selection.reactions[0], "A", "B"), 0);
    EXPECT_EQ(row(1), rows[2 * r]);
    EXPECT_EQ(row(2), rows[2 * r + 1]);
  }
}

// The Cq counts the file's time units: minutes x 60 / seconds per unit.
TEST_F(RdmlExportTest, TheCqCountsTheTimeUnitsOfTheColumnFormat) {
  struct Case {
    std::string format;
    int timeData;
    double ttp, cq;
  };
  for (const Case& c : {Case{kEasyQ, 1, 26.5, 26.5}, Case{"950,5|0:2,3,0,4,5,0", 1, 1.9, 120.0},
                        Case{"60000,5|0:1,3,0,1,5,0", 0, 0.25, 30.0}}) {
    SCOPED_TRACE(c.format);
    ASSERT_EQ(commit(MP::IntTime, 500), 0); // 0.5 s per index in "Index" mode
    useFormat(c.format, c.timeData);
    ASSERT_EQ(loadCsv("rnasep_01.csv"), 0);
    RdmlExport gathered;
    addLoaded(gathered, "rnasep_01.csv", c.ttp, std::nullopt);
    const rdml::Document doc = written(gathered);
    EXPECT_NEAR_REL(*doc.experiments[0].runs[0].reactions[0].find("A")->cq, c.cq, 1e-12);
  }
}

// Reactions of a document read in: their Cq replaced in the document, the last analysis of a
// reaction counting; a run file afterwards starts a new document.
TEST_F(RdmlExportTest, ReactionsOfADocumentReplaceTheirCqInIt) {
  const rdml::Document doc = readOk(rdml::readFile(realRdmlPath()));
  useFormat("60000,5|0:2,3,0,4,0,0");
  const auto selection =
      std::get<rdml::Selection>(rdml::selectReactions(doc, {"RNase P", "", {}, {"B2", "B3"}}));
  RdmlExport gathered;
  gathered.addReaction(doc, selection, selection.reactions[0], "RNase P", "", 60.0, 20.0,
                       std::nullopt);
  gathered.addReaction(doc, selection, selection.reactions[1], "RNase P", "", 60.0, std::nullopt,
                       std::nullopt);
  gathered.addReaction(doc, selection, selection.reactions[0], "RNase P", "", 60.0, 26.75,
                       std::nullopt);
  const rdml::Document back = written(gathered);
  EXPECT_EQ(back.version, "1.0");
  const rdml::Run& run = back.experiments[0].runs[0];
  EXPECT_EQ(run.find("B2")->find("RNase P")->cq, 26.75);
  EXPECT_FALSE(run.find("B3")->find("RNase P")->cq.has_value());
  EXPECT_EQ(run.find("B4")->find("RNase P")->cq,
            doc.experiments[0].runs[0].find("B4")->find("RNase P")->cq);

  ASSERT_EQ(loadCsv("rnasep_01.csv"), 0);
  addLoaded(gathered, "rnasep_01.csv", 3.0, std::nullopt);
  EXPECT_EQ(gathered.count(), 1u);
  EXPECT_EQ(written(gathered).version, "1.3");
}

} // namespace
} // namespace quelt::test
