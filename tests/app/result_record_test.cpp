/*
 * Drives the headless panel through load, search, model fit and estimate, and checks that the
 * result record and its exports agree with what the panel shows. Tests set controls, press the
 * stage buttons, then call recordOfPanel, which reads the panel's present state; a change made
 * after that call is not in the record already taken. The record is then compared with the
 * readouts, with values worked by hand, with the saved settings, and with the CSV and JSON written
 * from it. The hash functions and the settings comparison, which supply its provenance, are tested
 * on their own as well.
 */
#include "analysis/provenance.h"
#include "analysis/result_record.h"
#include "app/panel_record.h"
#include "app/program_state.h"
#include "app/result_formats.h"
#include "app/settings_changes.h"
#include "app/settings_file.h"
#include "headless_program.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/number_format.h"
#include "panel/toolkit.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quelt::app {

using analysis::buildVersion;
using analysis::fileSha256Hex;
using analysis::sha256Hex;
using text::jsonNumber;
using text::jsonString;
namespace {

namespace MP = panel::MainPanel;

std::string example(const std::string& name) {
  return test::sourcePath("examples/" + name).string();
}

TEST(Provenance, Sha256OfBytesAndFilesMatchesThePublishedVectors) {
  // FIPS 180-2 examples.
  EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // A file longer than one read: a million "a".
  test::TempDir dir;
  test::writeFile(dir / "a.txt", std::string(1000000, 'a'));
  // The second argument is a size limit in bytes, and it is inclusive: 1,000,000 bytes pass a
  // limit of 1,000,000 and are refused at 999,999. A refusal, like a file that cannot be read,
  // gives an empty optional and not the digest of a part.
  EXPECT_EQ(fileSha256Hex(dir / "a.txt", 1000000),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
  EXPECT_FALSE(fileSha256Hex(dir / "a.txt", 999999).has_value()); // larger than allowed
  EXPECT_FALSE(fileSha256Hex(dir / "missing.csv", 1000).has_value());
  EXPECT_FALSE(fileSha256Hex(dir.path(), 1000).has_value()); // a folder is not read
}

// A fatal assertion inside a helper returns from that helper only, so the calling test runs on.
// When load or calibrateOnKnownLine fails, look at that failure first; those after it may just
// follow from it.
class ResultRecordTest : public test::HeadlessProgramTest {
protected:
  void load(const std::string& file) {
    // Set before Load so that the analysis stages run with it. Most tests here read TTPs straight
    // after load without pressing Search.
    panel::setInt(panel::mainpanel, MP::AutoAnalysis, 1);
    // The dialog opens during the press, so its answer has to be queued first.
    dialogs().answer(file);
    ASSERT_EQ(press(MP::Load), 0);
  }
  // A calibration table whose points lie on ratio = -0.2 ln(c) + 1.5, fitted by Model.
  void calibrateOnKnownLine() {
    // The ratios come to 1.5, about 1.04, 0.58 and 0.12. With no scatter, the fit must return gain
    // -0.2 and offset 1.5 up to rounding, which the tests use as known values.
    const double concentrations[] = {1, 10, 100, 1000};
    for (int row = 1; row <= 4; ++row) {
      const double c = concentrations[row - 1];
      // Column 1 holds the concentration and column 2 the ratio. Table rows count from 1, the
      // arrays from 0.
      panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, row, c);
      panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, row, -0.2 * std::log(c) + 1.5);
    }
    ASSERT_EQ(press(MP::Model), 0);
  }
};

TEST_F(ResultRecordTest, EverySearchMethodsTtpIsExactlyWhatTheReadoutsShow) {
  load(example("mq741_run.csv"));
  // Levels the normalised and relative curves of this run reach.
  const double values[] = {0.0, 0.0, 1.5, 0.5};
  // The method number indexes both values and ttpByMethod: 0 linear intercept, 1 differential
  // peak, 2 normalised value, 3 relative value. So 1.5 is typed for method 2 and 0.5 for method 3.
  for (int method = 0; method <= 3; ++method) {
    SCOPED_TRACE(method);
    panel::setInt(panel::mainpanel, MP::SearchType, method);
    panel::setDouble(panel::mainpanel, MP::SearchVal, values[method]);
    ASSERT_EQ(press(MP::Search), 0);
    const ResultRecord r = recordOfPanel(example("mq741_run.csv"), true);
    EXPECT_EQ(r.searchMethod, method);
    const int readouts[] = {MP::TTPChanA, MP::TTPChanB};
    for (int c = 0; c < 2; ++c) {
      // A green readout is the panel's sign for a TTP that was found. The flag must agree with the
      // colour, and the next assertion guards the dereference of ttp.
      ASSERT_EQ(r.channels[c].found(), textColor(readouts[c]) == panel::Color::Green);
      ASSERT_TRUE(r.channels[c].found());
      // Exact equality is intended: the record must hold the same double as the readout, not a
      // rounded or slightly different one.
      EXPECT_EQ(*r.channels[c].ttp, value(readouts[c]));
    }
    ASSERT_TRUE(r.ratio.has_value());
    EXPECT_EQ(*r.ratio, value(MP::TTPratio));
    // The selected method's entry in the per-method table must be the channel's main TTP.
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(r.channels[c].ttpByMethod[method], r.channels[c].ttp);
  }
  // The loop leaves method 3 selected, hence this name.
  EXPECT_EQ(recordOfPanel(example("mq741_run.csv"), true).searchMethodName, "Relative value");
}

// What each method finds on the run when it is the selected one, with `autoThreshold` and the
// typed Value `typed`.
std::array<std::array<std::optional<double>, 4>, 2> selectedTtps(bool autoThreshold, double typed) {
  // Indexed by channel first, then by method.
  std::array<std::array<std::optional<double>, 4>, 2> ttps;
  for (int method = 0; method < 4; ++method) {
    // These settings stay on the panel after the return: method 3 selected, with Auto and the
    // Value as passed in. The callers below build on that, so changing what is left behind changes
    // what they test.
    panel::setInt(panel::mainpanel, MP::AutoThreshold, autoThreshold ? 1 : 0);
    panel::setInt(panel::mainpanel, MP::SearchType, method);
    panel::setDouble(panel::mainpanel, MP::SearchVal, typed);
    // No run of this name was loaded. The TTPs come from the curves already on the panel, not from
    // the path given here.
    const ResultRecord r = recordOfPanel("run.csv", true);
    for (std::size_t c = 0; c < 2; ++c)
      ttps[c][static_cast<std::size_t>(method)] = r.channels[c].ttp;
  }
  return ttps;
}

TEST_F(ResultRecordTest, EachMethodsTtpIsWhatThatMethodFindsWithAValueInItsOwnUnit) {
  // With the negatives subtracted, a typed peak height of 0 finds an early noise peak, which
  // the Value derived from the rise does not.
  panel::setString(panel::mainpanel, MP::Columns, "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8");
  // The format and the subtraction are put in place before load, so that its automatic analysis
  // already uses them.
  ASSERT_EQ(press(MP::Columns), 0);
  panel::setInt(panel::mainpanel, MP::SubtractNeg, 1);
  load(example("mq741_with_negatives.csv"));
  // With Auto, every method derives its own Value whichever is selected.
  const auto automatic = selectedTtps(true, 0.0);
  // Auto is still on from selectedTtps(true, ...). Only the selected method varies, and the whole
  // table must stay the same.
  for (int selected = 0; selected < 4; ++selected) {
    SCOPED_TRACE(selected);
    panel::setInt(panel::mainpanel, MP::SearchType, selected);
    const ResultRecord r = recordOfPanel("run.csv", true);
    for (std::size_t c = 0; c < 2; ++c) {
      EXPECT_EQ(r.channels[c].ttpByMethod, automatic[c]);
      EXPECT_TRUE(r.channels[c].ttpByMethod[0].has_value());
    }
  }
  // A typed peak height (counts per second) holds for both peak methods; the level methods
  // derive their own.
  const double peak = 0.0;
  const auto typed = selectedTtps(false, peak);
  // Guards the checks below: if the typed and the derived Value gave the same TTP, they would pass
  // whichever one had been used.
  ASSERT_NE(typed[0][1], automatic[0][1]) << "the typed Value must make a difference here";
  // Auto is off and the Value is 0, both left by selectedTtps(false, peak); just the selection
  // moves from method 3 to a peak method.
  panel::setInt(panel::mainpanel, MP::SearchType, 1);
  const ResultRecord r = recordOfPanel("run.csv", true);
  for (std::size_t c = 0; c < 2; ++c) {
    EXPECT_EQ(r.channels[c].ttpByMethod[0], typed[c][0]);
    EXPECT_EQ(r.channels[c].ttpByMethod[1], typed[c][1]);
    EXPECT_EQ(r.channels[c].ttpByMethod[2], automatic[c][2]);
    EXPECT_EQ(r.channels[c].ttpByMethod[3], automatic[c][3]);
  }
  // and the other way round: a typed level is the normalised method's alone.
  panel::setInt(panel::mainpanel, MP::SearchType, 2);
  // Auto remains off, so the 1.5 counts. Used as a peak height it would be in the wrong unit, so
  // entries 0, 1 and 3 must equal the derived results.
  panel::setDouble(panel::mainpanel, MP::SearchVal, 1.5);
  const ResultRecord level = recordOfPanel("run.csv", true);
  EXPECT_EQ(level.channels[0].ttpByMethod[0], automatic[0][0]);
  EXPECT_EQ(level.channels[0].ttpByMethod[1], automatic[0][1]);
  EXPECT_EQ(level.channels[0].ttpByMethod[3], automatic[0][3]);
  EXPECT_EQ(level.channels[0].ttpByMethod[2], level.channels[0].ttp);
}

TEST_F(ResultRecordTest, AChannelNotPresentOrARunNotLoadedIsNotFound) {
  panel::setString(panel::mainpanel, MP::Columns, "950,4|0:1,2,4,1,0,4"); // one reagent
  ASSERT_EQ(press(MP::Columns), 0);
  load(example("mq741_one_reagent.csv"));
  const ResultRecord one = recordOfPanel(example("mq741_one_reagent.csv"), true);
  EXPECT_TRUE(one.channels[0].found());
  EXPECT_FALSE(one.channels[1].found());
  EXPECT_EQ(textColor(MP::TTPChanB), panel::Color::Red);
  // The absence carries through: without a TTP for B there is no ratio, and without a ratio no
  // concentration.
  EXPECT_FALSE(one.ratio.has_value());
  EXPECT_FALSE(one.concentration.has_value());

  // The one-reagent run is still on the panel here. With false as second argument the record must
  // ignore it and report nothing found.
  const ResultRecord missing = recordOfPanel("no/such/run.csv", false);
  EXPECT_FALSE(missing.loaded);
  EXPECT_FALSE(missing.sha256.has_value());
  EXPECT_FALSE(missing.channels[0].found());
  EXPECT_FALSE(missing.concentration.has_value());
}

TEST_F(ResultRecordTest, ConcentrationAndIntervalFollowTheFittedModel) {
  load(example("mq741_run.csv"));
  // The default model is no fit: an estimate without interval, never extrapolated.
  const ResultRecord unfitted = recordOfPanel(example("mq741_run.csv"), true);
  ASSERT_TRUE(unfitted.concentration.has_value());
  // The model ratio = gain * ln(c) + offset, solved for c, with the starting gain -0.001 and
  // offset 0. A ratio of 0.5 would give exp(-500), about 7e-218, so tiny values are normal before
  // a fit.
  EXPECT_EQ(unfitted.concentration->value, std::exp((*unfitted.ratio - 0.0) / -0.001));
  EXPECT_FALSE(unfitted.concentration->interval.has_value());
  EXPECT_FALSE(unfitted.concentration->extrapolated);

  calibrateOnKnownLine();
  ASSERT_EQ(press(MP::Estimate), 0);
  const ResultRecord r = recordOfPanel(example("mq741_run.csv"), true);
  ASSERT_TRUE(r.calibration.fitted());
  // The ratio is A over B; swapping them would invert it.
  const double ratio = *r.channels[0].ttp / *r.channels[1].ttp;
  ASSERT_TRUE(r.concentration.has_value());
  // What Estimate shows, and the model worked by hand.
  EXPECT_EQ(r.concentration->value, value(MP::Concentration));
  // For example, a ratio of 0.8 gives exp(3.5), about 33. The comparison is relative because the
  // fitted gain and offset carry rounding.
  EXPECT_NEAR_REL(r.concentration->value, std::exp((ratio - 1.5) / -0.2), 1e-9);
  // Points on the line: the interval has no width.
  ASSERT_TRUE(r.concentration->interval.has_value());
  EXPECT_NEAR_REL(r.concentration->interval->low, r.concentration->value, 1e-6);
  EXPECT_NEAR_REL(r.concentration->interval->high, r.concentration->value, 1e-6);
  // The calibrated range runs from 1 to 1000, ends included. Computing the expectation keeps the
  // check valid wherever this run's ratio falls.
  const bool outside = r.concentration->value < 1 || r.concentration->value > 1000;
  EXPECT_EQ(r.concentration->extrapolated, outside);

  // A gain typed over the fit: the estimate follows it, the interval goes.
  ASSERT_EQ(commit(MP::ModelGain, -0.25), 0);
  const ResultRecord typed = recordOfPanel(example("mq741_run.csv"), true);
  EXPECT_NEAR_REL(typed.concentration->value, std::exp((ratio - 1.5) / -0.25), 1e-9);
  EXPECT_FALSE(typed.concentration->interval.has_value());
}

TEST_F(ResultRecordTest, EstimateShowsTheIntervalBesideTheConcentrationUntilItsInputsChange) {
  load(example("mq741_run.csv"));
  ASSERT_EQ(press(MP::Estimate), 0);
  EXPECT_EQ(text(MP::ConcentrationInterval), "") << "the default model is no fit";
  // Points scattered about ratio = -0.2 ln(c) + 1.5.
  const double concentrations[] = {1, 10, 100, 1000};
  // Small residuals give the interval a width; the first ratio becomes 1.51 instead of 1.5.
  const double scatter[] = {0.01, -0.012, 0.006, -0.004};
  for (int row = 1; row <= 4; ++row) {
    const double c = concentrations[row - 1];
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 1, row, c);
    panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, row,
                        -0.2 * std::log(c) + 1.5 + scatter[row - 1]);
  }
  ASSERT_EQ(press(MP::Model), 0);
  ASSERT_EQ(press(MP::Estimate), 0);
  const ResultRecord r = recordOfPanel(example("mq741_run.csv"), true);
  ASSERT_TRUE(r.concentration.has_value());
  ASSERT_TRUE(r.concentration->interval.has_value());
  // Needed for the exact text match below, since an extrapolated estimate gets a suffix.
  ASSERT_FALSE(r.concentration->extrapolated);
  const panel::NumberFormat format{panel::NumberFormat::Style::Scientific, 2};
  EXPECT_EQ(text(MP::ConcentrationInterval),
            panel::formatNumber(r.concentration->interval->low, format) + " to " +
                panel::formatNumber(r.concentration->interval->high, format));

  // A ratio beyond the calibration: emptied with the concentration, then extrapolated.
  ASSERT_EQ(commit(MP::TTPratio, 0.0), 0);
  EXPECT_EQ(text(MP::ConcentrationInterval), "");
  ASSERT_EQ(press(MP::Estimate), 0);
  const std::string beyond = text(MP::ConcentrationInterval);
  EXPECT_NE(beyond.find(" to "), std::string::npos) << beyond;
  EXPECT_NE(beyond.find(", extrapolated"), std::string::npos) << beyond;
  // A calibration point changed after the fit: the interval no longer holds.
  panel::setCellValue(panel::mainpanel, MP::CalibrationTable, 2, 1, 1.6);
  EXPECT_EQ(text(MP::ConcentrationInterval), "");
  EXPECT_FALSE(std::isnan(value(MP::Concentration))) << "the estimate itself rests on the model";
}

TEST_F(ResultRecordTest, ProvenanceNamesTheFileTheSettingsAndTheVersion) {
  load(example("unknown_sample.csv"));
  panel::setInt(panel::mainpanel, MP::FilterOrder, 7);
  const ResultRecord r = recordOfPanel(example("unknown_sample.csv"), true);
  EXPECT_EQ(r.sha256, sha256Hex(test::readFile(example("unknown_sample.csv"))));
  EXPECT_EQ(r.version, buildVersion());
  // The settings as Settings > Save writes them, byte for byte.
  test::TempDir dir;
  clearMessages();
  // Nothing on the panel may change between taking the record and this save, or text and digest
  // would differ.
  ASSERT_TRUE(saveSettingsTo(dir / "saved.ini").ok());
  EXPECT_EQ(r.settingsText, test::readFile(dir / "saved.ini"));
  EXPECT_EQ(r.settingsDigest, sha256Hex(test::readFile(dir / "saved.ini")));
  EXPECT_NE(r.settingsText.find("Filter order = 7\r\n"), std::string::npos);
}

TEST_F(ResultRecordTest, SettingsChangesAreTheItemsThatDifferFromAFreshStart) {
  // The built-in text must match the stored file byte for byte, so a changed default has to be
  // made in both.
  EXPECT_EQ(freshStartSettings,
            test::readFile(test::sourcePath("tests/data/settings/fresh_start.ini")));
  EXPECT_TRUE(settingsChanges(freshStartSettings, currentSettingsText()).empty());
  panel::setInt(panel::mainpanel, MP::FilterOrder, 7);
  panel::setString(panel::mainpanel, MP::Columns, "60000,5|0:2,3,0,4,5,0");
  const std::vector<SettingChange> changes =
      settingsChanges(freshStartSettings, currentSettingsText());
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].section, "Init");
  EXPECT_EQ(changes[0].key, "Current parser");
  // String values keep the quotes they have in the settings text; numbers have none.
  EXPECT_EQ(changes[0].value, "\"60000,5|0:2,3,0,4,5,0\"");
  EXPECT_EQ(changes[1].key, "Filter order");
  EXPECT_EQ(changes[1].value, "7");
  EXPECT_EQ(changes[1].freshValue, "5");
  // An item only one side has.
  const auto extra = settingsChanges("[A]\r\nx = 1\r\n", "[a]\r\nX = 1\r\ny = 2\r\n");
  ASSERT_EQ(extra.size(), 1u);
  EXPECT_EQ(extra[0].key, "y");
  EXPECT_EQ(extra[0].freshValue, "");
  const auto gone = settingsChanges("[A]\r\nx = 1\r\n", "");
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0].value, "");
  EXPECT_EQ(gone[0].freshValue, "1");
}

TEST_F(ResultRecordTest, ResultsCsvHasOneQuotedLinePerChannelWithEveryField) {
  load(example("mq741_run.csv"));
  calibrateOnKnownLine();
  ResultRecord r = recordOfPanel(example("mq741_run.csv"), true);
  // Replaced after the record was taken, so the digest is still that of the real file. The comma
  // and quotes force CSV quoting, with inner quotes doubled.
  r.file = "runs/a,\"b\".csv";
  const std::string csv = resultsCsv(r);
  const std::string header = csv.substr(0, csv.find('\n'));
  EXPECT_EQ(header, "file,sha256,version,settings_digest,loaded,samples,search_method,channel,ttp,"
                    "found,ttp_linear_intercept,ttp_differential_peak,ttp_normalised_value,"
                    "ttp_relative_value,call,snr,threshold,flags,ratio,concentration,"
                    "concentration_low,concentration_high,extrapolated,model_fitted,gain,offset,"
                    "r2,residual_sd,range_low,range_high");
  // Cuts out the second line: from just after the header's newline up to the next newline.
  const std::string lineA =
      csv.substr(header.size() + 1, csv.find('\n', header.size() + 1) - header.size() - 1);
  const std::string expectedStart = "\"runs/a,\"\"b\"\".csv\"," + *r.sha256 + ",";
  EXPECT_EQ(lineA.rfind(expectedStart, 0), 0u) << lineA;
  // The test selects no method, so this also pins the one in force at start.
  EXPECT_NE(lineA.find(",Differential peak,A," + jsonNumber(*r.channels[0].ttp) + ",true,"),
            std::string::npos)
      << lineA;
  EXPECT_NE(lineA.find(",true,-0.2"), std::string::npos) << lineA; // fitted, gain
  // The method columns, then the call and what it rests on.
  const std::string selected = jsonNumber(*r.channels[0].ttp);
  // The selected TTP stands second among the method columns, as differential peak is method 1. The
  // closing pair of commas is the empty flags field.
  EXPECT_NE(lineA.find("," + jsonNumber(r.channels[0].ttpByMethod[0]) + "," + selected + "," +
                       jsonNumber(r.channels[0].ttpByMethod[2]) + "," +
                       jsonNumber(r.channels[0].ttpByMethod[3]) + ",positive," +
                       jsonNumber(r.channels[0].snr) + "," + jsonNumber(r.channels[0].threshold) +
                       ",,"),
            std::string::npos)
      << lineA;
  EXPECT_NE(csv.find("\n", csv.find(",B,")), std::string::npos);
  // Header, channel A and channel B, each ended by a newline.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);

  const std::string json = resultsJson(r);
  EXPECT_NE(json.find("\"settings\": " + jsonString(r.settingsText)), std::string::npos);
  EXPECT_NE(json.find("\"fitted\": true"), std::string::npos);
  EXPECT_NE(json.find("\"search_method\": \"Differential peak\""), std::string::npos);
}

TEST_F(ResultRecordTest, ExportDataWritesTheRecordOfTheLoadedRunBesideTheStageFiles) {
  load(example("mq741_run.csv"));
  test::TempDir dir;
  dialogs().answer(dir.path().string());
  menu(panel::FileMenu::Export);
  EXPECT_TRUE(messages().empty());
  const std::string csv = test::readFile(dir / "Results.csv");
  EXPECT_NE(csv.find(",A," + jsonNumber(value(MP::TTPChanA)) + ",true,"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",B," + jsonNumber(value(MP::TTPChanB)) + ",true,"), std::string::npos);
  // The record is taken anew after the export and must give identical bytes, so nothing in it may
  // vary from call to call, such as a time of writing.
  EXPECT_EQ(test::readFile(dir / "results.json"),
            resultsJson(recordOfPanel(example("mq741_run.csv"), true)));
  EXPECT_TRUE(std::filesystem::exists(dir / "Differentiated.csv"));
}

} // namespace
} // namespace quelt::app
