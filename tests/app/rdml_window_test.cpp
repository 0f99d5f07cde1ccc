#include "app/rdml_browser.h"
#include "headless_program.h"
#include "import/rdml_reader.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"
#include "session/data_store.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// The window's session: its run store and stage callbacks.
using namespace quelt::session;

namespace quelt::app {
namespace {

namespace MP = panel::MainPanel;
namespace rdml = importing::rdml;
using Message = panel::ScriptedDialogs::Message;

constexpr const char* kOneReagent = "60000,5|0:2,3,0,4,0,0";
constexpr const char* kTwoReagents = "60000,5|0:2,3,0,4,5,0";

std::string realRdml() {
  return test::sourcePath("tests/data/rdml/qpcr_rnasep_standards.rdml").string();
}

// A file of two targets: three standards of two quantities and an unknown, each well with a
// curve per target rising from cycle 20.
std::string twoTargetFile(const test::TempDir& dir) {
  std::string xml = "<rdml xmlns='http://www.rdml.org' version='1.3'>"
                    "<sample id='hi'><type>std</type><quantity><value>1000</value><unit>cop</unit>"
                    "</quantity></sample><sample id='lo'><type>std</type><quantity><value>10"
                    "</value><unit>cop</unit></quantity></sample><sample id='u'><type>unkn</type>"
                    "</sample><target id='gene'/><target id='control'/>"
                    "<experiment id='E'><run id='R'>";
  const std::pair<const char*, const char*> wells[] = {
      {"1", "hi"}, {"2", "hi"}, {"3", "lo"}, {"4", "u"}};
  for (const auto& [id, sample] : wells) {
    xml += std::string("<react id='") + id + "'><sample id='" + sample + "'/>";
    for (const char* target : {"gene", "control"}) {
      xml += std::string("<data><tar id='") + target + "'/>";
      for (int cycle = 1; cycle <= 40; ++cycle)
        xml += "<adp><cyc>" + std::to_string(cycle) + "</cyc><fluor>" +
               std::to_string(cycle < 20 ? 1.0 : 1.0 + (cycle - 20) * (cycle - 20) * 0.3) +
               "</fluor></adp>";
      xml += "</data>";
    }
    xml += "</react>";
  }
  xml += "</run></experiment></rdml>";
  const auto path = dir / "two targets.xml";
  test::writeFile(path, xml);
  return path.string();
}

class RdmlWindowTest : public test::HeadlessProgramTest {
protected:
  void SetUp() override {
    HeadlessProgramTest::SetUp();
    analysedRdml() = AnalysedRdml();
  }
  void useFormat(const std::string& format) {
    ASSERT_EQ(commitText(MP::Columns, format), 0);
    clearMessages();
  }
  // File > Open RDML... on path, the dialog doing what actions does.
  void open(const std::string& path, std::function<void(panel::ReactionBrowser&)> actions) {
    dialogs().answer(path);
    dialogs().answerBrowse(std::move(actions));
    menu(panel::FileMenu::OpenRdml);
  }
  void exportTo(const std::filesystem::path& path) {
    dialogs().answer(path.string());
    menu(panel::FileMenu::ExportRdml);
  }
};

// The cycler's file: the table shows its wells, one reaction analyses into the main window,
// then all in turn with a result per well, and Export RDML writes each TTP as the well's Cq.
TEST_F(RdmlWindowTest, ReactionsAreListedAnalysedAndExported) {
  useFormat(kOneReagent);
  std::vector<panel::ReactionBrowser::Row> before, after;
  std::optional<double> lastTtp;
  open(realRdml(), [&](panel::ReactionBrowser& browser) {
    EXPECT_EQ(browser.fileName(), "qpcr_rnasep_standards.rdml");
    EXPECT_EQ(browser.targets(), std::vector<std::string>{"RNase P"});
    EXPECT_EQ(browser.targetA(), "RNase P");
    EXPECT_EQ(browser.targetB(), "");
    before = browser.rows();
    ASSERT_EQ(before.size(), 24u);
    ASSERT_TRUE(browser.analyse(9));
    EXPECT_EQ(text(MP::Filename), "qpcr_rnasep_standards.rdml " + before[9].well);
    browser.analyseAll();
    after = browser.rows();
    if (textColor(MP::TTPChanA) == static_cast<int>(panel::Color::Green))
      lastTtp = value(MP::TTPChanA);
  });
  ASSERT_EQ(before.size(), 24u);
  const panel::ReactionBrowser::Row& b2 = before[9];
  EXPECT_EQ(b2.well, "B2");
  EXPECT_EQ(b2.sample, "STD_RNase P_10000.0");
  EXPECT_EQ(b2.type, "std");
  EXPECT_EQ(b2.quantity, "10000 other");
  EXPECT_EQ(b2.targets, "RNase P");
  EXPECT_EQ(b2.result, "");
  for (const auto& row : after)
    EXPECT_EQ(row.result.rfind("TTP A ", 0), 0u) << row.well << ": " << row.result;
  EXPECT_EQ(text(MP::Filename), "qpcr_rnasep_standards.rdml C8"); // the last stays loaded

  test::TempDir dir;
  exportTo(dir / "analysed.rdml");
  EXPECT_EQ(dialogs().statusNotes().back(),
            "Exported 24 reactions to " + (dir / "analysed.rdml").string());
  const auto read = rdml::readFile((dir / "analysed.rdml").string());
  ASSERT_TRUE(std::holds_alternative<rdml::Document>(read));
  const rdml::Run& run = std::get<rdml::Document>(read).experiments[0].runs[0];
  const auto cq = run.find("C8")->find("RNase P")->cq;
  EXPECT_EQ(cq.has_value(), lastTtp.has_value());
  if (cq && lastTtp) {
    EXPECT_NEAR(*cq, *lastTtp, 1e-9); // one cycle is one minute
  }

  // Opened again and closed: nothing of it analysed, and the reaction loaded is no run file.
  open(realRdml(), [](panel::ReactionBrowser&) {});
  clearMessages();
  menu(panel::FileMenu::ExportRdml);
  EXPECT_EQ(dialogs().statusNotes().back(),
            "Nothing exported: no run or reaction has been analysed");
}

TEST_F(RdmlWindowTest, StandardsFillTheCalibrationTable) {
  test::TempDir dir;
  const std::string path = twoTargetFile(dir);
  useFormat(kTwoReagents);
  bool filled = false;
  open(path, [&](panel::ReactionBrowser& browser) {
    EXPECT_EQ(browser.targetB(), "control");
    ASSERT_EQ(browser.rows().size(), 4u);
    filled = browser.fillCalibration();
  });
  ASSERT_TRUE(filled) << (messages().empty() ? "" : messages()[0].text);
  EXPECT_EQ(text(MP::CalFilename), "two targets.xml");
  EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, 1), 1000.0);
  EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, 2), 10.0);
  EXPECT_EQ(panel::cellValue(panel::mainpanel, MP::CalibrationTable, 1, 3), 0.0);

  // Without a target for B there is no ratio to fit.
  useFormat(kOneReagent);
  open(path, [&](panel::ReactionBrowser& browser) {
    browser.chooseTargets("gene", "");
    EXPECT_EQ(browser.rows().size(), 4u);
    EXPECT_FALSE(browser.fillCalibration());
  });
  EXPECT_EQ(
      messages().back(),
      (Message{"Error", "The calibration is fitted to the TTP ratio: choose a target for B"}));
}

TEST_F(RdmlWindowTest, ChoicesThatCannotWorkSayWhy) {
  test::TempDir dir;
  const std::string path = twoTargetFile(dir);
  useFormat(kOneReagent);
  open(path, [&](panel::ReactionBrowser& browser) {
    EXPECT_EQ(browser.targetB(), ""); // the format reads no channel B
    browser.chooseTargets("nothing", "");
    EXPECT_TRUE(browser.rows().empty());
    EXPECT_NE(browser.problem(), "");
    browser.chooseTargets("gene", "control"); // channel B, which the format does not read
    EXPECT_FALSE(browser.analyse(0));
  });
  EXPECT_EQ(messages().back().text,
            "The column format has no channel B for a second target: choose a format with "
            "channel B");

  test::writeFile(dir / "broken.rdml", "<rdml><sample></rdml>");
  dialogs().answer((dir / "broken.rdml").string());
  menu(panel::FileMenu::OpenRdml);
  EXPECT_EQ(messages().back().text, "The RDML file could not be read");
  EXPECT_NE(messages().back().detail.find("not well-formed"), std::string::npos);
  EXPECT_EQ(dialogs().requests().back().kind, "open"); // no reaction dialog
}

// Export RDML writes the run file loaded when no RDML reaction is; nothing loaded, nothing to
// write; a failed write says so.
TEST_F(RdmlWindowTest, ExportWritesTheRunLoadedOrSaysWhyNot) {
  test::TempDir dir;
  menu(panel::FileMenu::ExportRdml);
  EXPECT_EQ(dialogs().statusNotes().back(),
            "Nothing exported: no run or reaction has been analysed");
  EXPECT_TRUE(dialogs().requests().empty()); // no file is asked for

  useFormat(kTwoReagents);
  dialogs().answer(test::sourcePath("tests/data/rdml/runs/rnasep_05.csv").string());
  ASSERT_EQ(press(MP::Load), 0);
  exportTo(dir / "run.rdml");
  const auto read = rdml::readFile((dir / "run.rdml").string());
  ASSERT_TRUE(std::holds_alternative<rdml::Document>(read));
  const rdml::Document& document = std::get<rdml::Document>(read);
  EXPECT_EQ(document.version, "1.3");
  EXPECT_EQ(document.samples.at(0).id, "rnasep_05.csv");
  EXPECT_EQ(document.experiments.at(0).runs.at(0).reactions.size(), 1u);

  exportTo(dir / "no folder" / "run.rdml");
  EXPECT_EQ(messages().back().text, "The RDML file could not be written");
}

// The Cq come from the run's result record: the search's TTPs, whatever the readouts show.
TEST_F(RdmlWindowTest, ExportWritesTheSearchedTtpsNotTheReadouts) {
  useFormat(kTwoReagents);
  panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
  dialogs().answer(test::sourcePath("tests/data/rdml/runs/rnasep_05.csv").string());
  ASSERT_EQ(press(MP::Load), 0);
  test::TempDir dir;
  const auto cqs = [&](const std::string& name) {
    exportTo(dir / name);
    const auto read = rdml::readFile((dir / name).string());
    EXPECT_TRUE(std::holds_alternative<rdml::Document>(read));
    const rdml::Reaction* reaction =
        std::get<rdml::Document>(read).experiments.at(0).runs.at(0).find("1");
    const rdml::TargetData* a = reaction ? reaction->find("A") : nullptr;
    const rdml::TargetData* b = reaction ? reaction->find("B") : nullptr;
    EXPECT_TRUE(a && b);
    return std::pair{a ? a->cq : std::nullopt, b ? b->cq : std::nullopt};
  };
  const auto searched = cqs("searched.rdml");
  ASSERT_TRUE(searched.first && searched.second);
  panel::setTextBgColor(panel::mainpanel, MP::TTPChanA, panel::Color::Red);
  panel::clearValue(panel::mainpanel, MP::TTPChanB);
  EXPECT_EQ(cqs("repainted.rdml"), searched);
}

} // namespace
} // namespace quelt::app
