// Settings files with broken quotes, unterminated escapes, giant values, missing sections, no
// identification, binary or CR-only text, too large, missing or unreadable: an incompatible or
// unreadable file changes nothing (and is a usage error on the command line), a loadable one
// changes only what it holds, and a settings file saved before stays byte for byte.

#include "bad_input_fixture.h"

#include "settings/settings_storage.h"
#include "data/data_store.h"
#include "panel/colors.h"
#include "panel/main_panel.h"
#include "panel/toolkit.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

namespace quelt::test {
namespace {

namespace fs = std::filesystem;
namespace MP = panel::MainPanel;

const Message kNotCompatible{"Error", "This settings file is not compatible"};
const Message kNoChannels{"Error", "No channels to process"};
const Message kFormatNotValid{"Error", "Column format is not valid"};

enum class Outcome {
  Refused,      // not read or not compatible: nothing changes
  FormatFails,  // read, but its column format fails the check: the run stays loaded
  FormatPasses, // read, and the check passes: the run is wiped, as by any passed check
};

struct SettingsCase {
  std::string file;
  Outcome outcome;
  Messages messages;
};

class BadSettingsFileTest : public BadInputTest {
protected:
  void SetUp() override {
    BadInputTest::SetUp();
    // Larger than any settings file: not read at all.
    std::string huge = "[Setting source]\r\nProduct ID = \"QUELT_ANALYSIS_V1\"\r\n\r\n[Notes]\r\n";
    while (huge.size() <= settings::kMaxSettingsFileBytes)
      huge += "Note = \"" + std::string(70, 'n') + "\"\r\n";
    writeFile(*this / "over_16_mib.ini", huge);
    fs::create_directory(*this / "a_folder.ini");
    ASSERT_EQ(::mkfifo((*this / "a_pipe.ini").c_str(), 0600), 0);
  }

  const std::vector<SettingsCase> cases_{
      {"broken_quote_product.ini", Outcome::Refused, {kNotCompatible}},
      {"no_product_id.ini", Outcome::Refused, {kNotCompatible}},
      {"binary.ini", Outcome::Refused, {kNotCompatible}},
      {"cr_only.ini", Outcome::Refused, {kNotCompatible}},
      {"over_16_mib.ini", Outcome::Refused, {}},
      {"no_such_settings.ini", Outcome::Refused, {}},
      {"a_folder.ini", Outcome::Refused, {}},
      {"a_pipe.ini", Outcome::Refused, {}},
      {"broken_quote_format.ini", Outcome::FormatFails, {kNoChannels}},
      {"truncated.ini", Outcome::FormatFails, {kNoChannels}},
      {"unterminated_escape.ini", Outcome::FormatPasses, {}},
      {"giant_values.ini", Outcome::FormatPasses, {}},
      {"missing_sections.ini", Outcome::FormatPasses, {}},
  };
};

// Settings files may hold infinities ("Inf"), which controls without limits take, but never NaN.
bool noControlHoldsNaN() {
  for (const int control :
       {MP::IntTime, MP::NullVal, MP::SaturtationVal, MP::FilterFreq, MP::FilterOrder,
        MP::StartTemp, MP::DecimationRes, MP::NormTime, MP::PosTime, MP::SearchVal, MP::PeakWidth,
        MP::ModelGain, MP::ModelOffset})
    if (std::isnan(panel::getDouble(panel::mainpanel, control))) return false;
  for (int row = 1; row <= 6; ++row)
    for (int column = 1; column <= 2; ++column)
      if (std::isnan(panel::cellValue(panel::mainpanel, MP::CalibrationTable, column, row)))
        return false;
  return true;
}

TEST_F(BadSettingsFileTest, WindowRefusesOrLoadsAndKeepsTheRunAsTheCheckSays) {
  const FolderContents files = contentsOf(folder());
  const std::string settings = currentSettingsText();
  for (const SettingsCase& c : cases_) {
    SCOPED_TRACE(c.file);
    startFromAGoodRun();
    loadSettings(*this / c.file);
    EXPECT_EQ(withoutDetails(messages()), c.messages);
    EXPECT_TRUE(noControlHoldsNaN());
    switch (c.outcome) {
    case Outcome::Refused:
      EXPECT_EQ(currentSettingsText(), settings);
      EXPECT_TRUE(goodRunStillLoaded());
      break;
    case Outcome::FormatFails:
      EXPECT_EQ(textColor(MP::Columns), panel::Color::Red);
      EXPECT_TRUE(goodRunStillLoaded());
      // Nothing can be loaded until a format passes; not even the dialog is shown.
      clearMessages();
      EXPECT_EQ(press(MP::Load), -1);
      EXPECT_EQ(withoutDetails(messages()), Messages{kFormatNotValid});
      EXPECT_TRUE(goodRunStillLoaded());
      break;
    case Outcome::FormatPasses:
      EXPECT_EQ(textColor(MP::Columns), panel::Color::Green);
      EXPECT_TRUE(everyStageBlockWiped());
      break;
    }
    if (c.file == "giant_values.ini") {
      // Values beyond a control's limits are held at the limit; numbers beyond their type's
      // range count as missing, and the control keeps its value.
      EXPECT_EQ(value(MP::FilterOrder), 20);
      EXPECT_EQ(value(MP::ModelGain), -0.001);
      EXPECT_EQ(value(MP::IntTime), 500);
      EXPECT_EQ(value(MP::TimeData), 1);
      EXPECT_EQ(value(MP::SaturtationVal), 1044479);
      EXPECT_EQ(value(MP::NullVal), -1e308);
    }
  }
  EXPECT_EQ(contentsOf(folder()), files);
}

TEST_F(BadSettingsFileTest, CommandLineTreatsAnUnusableFileAsAUsageError) {
  const FolderContents files = contentsOf(folder());
  for (const SettingsCase& c : cases_) {
    SCOPED_TRACE(c.file);
    // The settings saved before are the target: they stay byte for byte when refused.
    const TimedRun save = program({"settings", "--settings", c.file, "--save", kSavedSettings});
    const TimedRun analyze = program({"analyze", "--json", "--settings", c.file, kGoodRun});
    switch (c.outcome) {
    case Outcome::Refused:
      for (const TimedRun& run : {save, analyze}) {
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << run.err;
      }
      EXPECT_EQ(readFile(*this / kSavedSettings), files.at(kSavedSettings));
      break;
    case Outcome::FormatFails:
      // The file is read and reported; nothing can be analysed with its format.
      EXPECT_EQ(save.status, 0) << save.err;
      EXPECT_NE(save.err.find("Error: " + c.messages.front().text), std::string::npos);
      EXPECT_EQ(analyze.status, 1) << analyze.err;
      EXPECT_NE(analyze.out.find(kFormatNotValid.text), std::string::npos) << analyze.out;
      break;
    case Outcome::FormatPasses:
      EXPECT_EQ(save.status, 0) << save.err;
      EXPECT_EQ(analyze.status, 0) << analyze.err << analyze.out;
      break;
    }
    writeFile(*this / kSavedSettings, files.at(kSavedSettings));
  }
  EXPECT_EQ(contentsOf(folder()), files);
}

} // namespace
} // namespace quelt::test
