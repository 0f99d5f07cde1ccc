/*
 * Builds the model of the main analysis panel, and of a small wait panel, in code. Small factory
 * functions each fill one kind of control from shared basics, and the add functions below use them
 * to put controls into a panel under the ids of the MainPanel namespace. Callbacks are stored as
 * names, so nothing is called or bound while a panel is being built. Once the controls exist, a
 * second pass looks some of them up by id to empty the results, record what they are computed from
 * and attach help texts. The finished panel passes to the caller as a unique_ptr.
 */
#include "panel/main_panel.h"

#include "panel/colors.h"
#include "panel/main_panel_help.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace quelt::panel {

namespace {

// An infinite bound marks a side without a limit: no finite value compares beyond it, so a range
// check needs no special case.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr NumberFormat kInteger{NumberFormat::Style::Integer, 0};
constexpr NumberFormat kFixed2{NumberFormat::Style::Fixed, 2};
constexpr NumberFormat kFixed3{NumberFormat::Style::Fixed, 3};
constexpr NumberFormat kFixed4{NumberFormat::Style::Fixed, 4};
constexpr NumberFormat kScientific2{NumberFormat::Style::Scientific, 2};
constexpr NumberFormat kScientific3{NumberFormat::Style::Scientific, 3};

// The common start of the factories. The strings are taken by value and moved on, so a caller can
// hand over temporaries or its own moved strings without an extra copy. What is not set here keeps
// the default that Control gives it, and each factory then adds only what its kind needs.
Control base(int id, std::string constant, ControlKind kind, DataType type, std::string label,
             std::string callback) {
  Control c;
  c.id = id;
  c.constant = std::move(constant);
  c.kind = kind;
  c.type = type;
  c.label = std::move(label);
  c.callbackName = std::move(callback);
  return c;
}

// Left at its defaults, this means no bounds and a step of 1, which is what the {} passed for
// NullVal and SaturtationVal gives. Initializers go by position: {0, kInf, 1} is minimum, maximum,
// increment.
struct Limits {
  double minimum = -kInf;
  double maximum = kInf;
  double increment = 1;
};

// The value is stored without being checked against the limits, so the caller must choose a
// default inside them. A default on the edge is fine: ModelGain starts at -0.001, which is also
// its maximum.
Control numeric(int id, std::string constant, std::string label, DataType type, double value,
                Limits limits, NumberFormat format, std::string callback) {
  Control c = base(id, std::move(constant), ControlKind::Numeric, type, std::move(label),
                   std::move(callback));
  c.number = value;
  c.minimum = limits.minimum;
  c.maximum = limits.maximum;
  c.increment = limits.increment;
  c.format = format;
  return c;
}

// The empty callback name marks a readout that triggers nothing. No value is set here;
// clearResultReadouts later empties the indicators that hold results.
Control indicator(int id, std::string constant, std::string label, NumberFormat format) {
  Control c = base(id, std::move(constant), ControlKind::NumericIndicator, DataType::Double,
                   std::move(label), "");
  c.format = format;
  return c;
}

Control textIndicator(int id, std::string constant, std::string label) {
  return base(id, std::move(constant), ControlKind::StringIndicator, DataType::String,
              std::move(label), "");
}

// The state is kept as a number, with the range fixed to 0 and 1 to match, so value must be one of
// these. Switches pass two labels; check boxes pass an empty list and carry their meaning in the
// label alone.
Control twoState(int id, std::string constant, ControlKind kind, std::string label, int value,
                 std::vector<std::string> states, std::string callback) {
  Control c =
      base(id, std::move(constant), kind, DataType::Int, std::move(label), std::move(callback));
  c.number = value;
  c.minimum = 0;
  c.maximum = 1;
  c.stateLabels = std::move(states);
  return c;
}

Control checkBox(int id, std::string constant, std::string label, int value, std::string callback) {
  return twoState(id, std::move(constant), ControlKind::CheckBox, std::move(label), value, {},
                  std::move(callback));
}

Control button(int id, std::string constant, std::string label, char accessKey,
               std::string callback) {
  Control c = base(id, std::move(constant), ControlKind::Command, DataType::None, std::move(label),
                   std::move(callback));
  c.accessKey = accessKey;
  return c;
}

// The argument selected is a position in items, counted from 0, not an item's value. In the rings
// built through this function the values run 0, 1, 2 and so on, so both agree; an item inserted
// out of sequence would end that.
Control ring(int id, std::string constant, std::string label,
             std::vector<std::pair<std::string, int>> items, int selected, std::string callback) {
  Control c = base(id, std::move(constant), ControlKind::Ring, DataType::Int, std::move(label),
                   std::move(callback));
  // The empty string is the item's text value, which only the parser profile ring fills; these
  // rings tell their items apart by the number.
  for (auto& [itemLabel, value] : items)
    c.items.push_back(RingItem{itemLabel, "", static_cast<double>(value)});
  c.index = selected;
  return c;
}

// The label lists also fix the size: the table gets one row and one column per entry, even where
// the label is empty. The model is allocated for table controls only.
Control table(int id, std::string constant, std::string label, std::vector<std::string> rows,
              std::vector<std::string> columns, std::string callback) {
  Control c = base(id, std::move(constant), ControlKind::Table, DataType::Double, std::move(label),
                   std::move(callback));
  c.table = std::make_unique<TableModel>(std::move(rows), std::move(columns));
  return c;
}

// Both graphs start with the same four axes and differ only in their cursors. The cursor positions
// passed in are in axis units, minutes and counts, so they have to suit the ranges set here.
Control graphControl(int id, std::string constant, std::string label, std::vector<Cursor> cursors,
                     std::string callback) {
  Control c = base(id, std::move(constant), ControlKind::Graph, DataType::None, std::move(label),
                   std::move(callback));
  // The counts axis runs from -4096 to 1044479, the same numbers as the defaults of NullVal and
  // SaturtationVal. Changing one pair without the other would make the initial view disagree with
  // the reader limits shown in the settings.
  std::array<AxisState, 4> axes{
      AxisState{"Time (minutes)", true, {0, 100}},
      AxisState{"Fluorescence Counts", true, {-4096, 1044479}},
      AxisState{"Temperature (°C)", true, {0, 70}},
      AxisState{"Sample number", true, {0, 100}},
  };
  c.graph = std::make_unique<GraphModel>(std::move(axes), std::move(cursors));
  return c;
}

// The content goes into the text field and the label stays empty, so code that looks for a caption
// in label finds none for these controls.
Control text(int id, std::string constant, std::string content) {
  Control c = base(id, std::move(constant), ControlKind::Text, DataType::None, "", "");
  c.text = std::move(content);
  return c;
}

// The built-in parser profiles: label and column format.
const std::vector<std::pair<std::string, std::string>>& parserProfiles() {
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. The formats follow the legend that addDecorations shows: "950,4|0:1,2,4,1,3,4" is
  // time scale 950, four run columns and no negative columns, with channel A's time, value and
  // temperature in columns 1, 2 and 4 and channel B's in 1, 3 and 4. In the "(file)" entries the
  // negative count is not 0 and the column numbers start over for the second file. The one-reagent
  // entries differ from their partners in having 0 for the value columns of B and NB.
  static const std::vector<std::pair<std::string, std::string>> profiles{
      {"Custom", ""},
      {"Add to temporary list", ""},
      {"MQ741", "950,4|0:1,2,4,1,3,4"},
      {"MQ741 w/DI", "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8"},
      {"MQ741 w/DI (file)", "950,4|4:1,2,4,1,3,4,1,2,4,1,3,4"},
      {"MQ741 (1 reagent)", "950,4|0:1,2,4,1,0,4"},
      {"MQ741 (1 reagent) w/DI", "950,8|0:1,2,4,1,0,4,5,6,8,5,0,8"},
      {"MQ741 (1 reagent) w/DI (file)", "950,4|4:1,2,4,1,0,4,1,2,4,1,0,4"},
      {"EasyQ", "60000,5|0:2,3,0,4,5,0"},
      {"EasyQ w/DI", "60000,9|0:2,3,0,4,5,0,6,7,0,8,9,0"},
      {"EasyQ w/DI (file)", "60000,5|5:2,3,0,4,5,0,2,3,0,4,5,0"},
      {"EasyQ (1 reagent)", "60000,5|0:2,3,0,4,0,0"},
      {"EasyQ (1 reagent) w/DI", "60000,9|0:2,3,0,4,0,0,6,7,0,8,0,0"},
      {"EasyQ (1 reagent) w/DI (file)", "60000,5|5:2,3,0,4,0,0,2,3,0,4,0,0"},
  };
  return profiles;
}

// Most settings name the callback of the stage they influence: Init for reading, then Filter,
// Crop, Analyze, Search and Model. A new setting should name the earliest stage that uses it, or a
// change to it would leave that stage's output out of date.
void addSettingsControls(Panel& p) {
  using DT = DataType;
  // No callback is named, so flipping this switch starts nothing by itself; its state matters when
  // a stage next runs.
  p.add(twoState(MainPanel::AutoAnalysis, "AutoAnalysis", ControlKind::Switch, "Analysis", 0,
                 {"Manual", "Auto"}, ""));
  p.add(twoState(MainPanel::TimeData, "TimeData", ControlKind::Switch, "Time Data", 1,
                 {"Index", "Real (min)"}, "Init"));
  // The range is that of an unsigned 16-bit number without 0, because a time grid with a spacing
  // of zero would never advance.
  p.add(numeric(MainPanel::IntTime, "IntTime", "Integration time (mS)", DT::UInt16, 500,
                {1, 65535, 1}, kInteger, "Init"));
  Control columns =
      base(MainPanel::Columns, "Columns", ControlKind::String, DT::String, "Columns", "Init");
  // The longest built-in format, such as "60000,5|5:2,3,0,4,5,0,2,3,0,4,5,0", has 33 characters.
  // Even with twelve two-digit column numbers it would take 45, so 49 still holds it.
  columns.maxLength = 49;
  p.add(std::move(columns));
  // Built from base rather than ring because the items here carry text, the column format. Their
  // numeric value is 0 throughout and cannot tell them apart.
  Control parsers =
      base(MainPanel::ParserDefaults, "ParserDefaults", ControlKind::Ring, DT::String, "", "Init");
  for (const auto& [label, format] : parserProfiles())
    parsers.items.push_back(RingItem{label, format, 0});
  // Position 2 is "MQ741", the first entry after the two that have no format. Putting another
  // entry before it in parserProfiles would silently change the default.
  parsers.index = 2;
  p.add(std::move(parsers));
  p.add(numeric(MainPanel::NullVal, "NullVal", "Null value (raw)", DT::Double, -4096, {}, kFixed2,
                "Init"));
  p.add(numeric(MainPanel::SaturtationVal, "SaturtationVal", "Saturation value (raw)", DT::Double,
                1044479, {}, kFixed2, "Init"));
  p.add(numeric(MainPanel::FilterOrder, "FilterOrder", "Filter Order", DT::UInt16, 5, {0, 20, 1},
                kInteger, "Filter"));
  p.add(numeric(MainPanel::FilterFreq, "FilterFreq", "Filter Window (sec)", DT::Double, 60,
                {0, kInf, 1}, kFixed2, "Filter"));
  p.add(checkBox(MainPanel::DelayCompensation, "DelayCompensation", "Delay Compensation", 1,
                 "Filter"));
  p.add(numeric(MainPanel::FilterDelay, "FilterDelay", "Filter delay (samples)", DT::UInt16, 0,
                {0, 65535, 1}, kInteger, "Filter"));
  p.add(numeric(MainPanel::StartTemp, "StartTemp", "Start Temperature (°C)", DT::Double, 40,
                {-kInf, kInf, 0.1}, kFixed2, "Crop"));
  p.add(ring(MainPanel::DecimationType, "DecimationType", "Decimation type",
             {{"None", 0}, {"Drop", 1}, {"Average", 2}}, 0, "Analyze"));
  p.add(numeric(MainPanel::DecimationRes, "DecimationRes", "Resolution (sec)", DT::Double, 10,
                {0, kInf, 1}, kFixed2, "Analyze"));
  p.add(numeric(MainPanel::NormTime, "NormTime", "Norm Time (min)", DT::Double, 5, {0, kInf, 1},
                kFixed2, "Analyze"));
  p.add(numeric(MainPanel::PosTime, "PosTime", "Pos End Time (min)", DT::Double, 60, {0, kInf, 1},
                kFixed2, "Analyze"));
  p.add(ring(MainPanel::SubtractNeg, "SubtractNeg", "Subtract negative",
             {{"None", 0}, {"Normalized", 1}, {"Relative", 2}, {"Proportional", 3}}, 0, "Analyze"));
  // Starts at position 1, the differential peak. Unlike the other search settings, it names a
  // callback of its own instead of Search.
  p.add(ring(MainPanel::SearchType, "SearchType", "TTP search type",
             {{"Linear intercept", 0},
              {"Differential peak", 1},
              {"Normalized value", 2},
              {"Relative value", 3}},
             1, "SearchType"));
  // The box holds either a derivative height or a level on a normalised curve, depending on the
  // search type. Scientific format keeps three decimals visible whatever the magnitude.
  p.add(numeric(MainPanel::SearchVal, "SearchVal", "Value", DT::Double, 0, {-kInf, kInf, 0.01},
                kScientific3, "Search"));
  p.add(numeric(MainPanel::PeakWidth, "PeakWidth", "Peak Width (min)", DT::Double, 8, {0, kInf, 1},
                kFixed2, "Search"));
  p.add(checkBox(MainPanel::ActualGain, "ActualGain", "Use Actual Slope", 1, "Search"));
  // Off in a fresh start and in settings files saved before it existed.
  p.add(checkBox(MainPanel::AutoThreshold, "AutoThreshold", "Auto", 0, "Search"));
  // The upper limit keeps the gain below zero. Estimating inverts ratio = gain × ln(concentration)
  // + offset, which divides by the gain: with gain -0.1, offset 1 and ratio 0.8, ln(concentration)
  // is (0.8 - 1) / -0.1 = 2, a concentration of about 7.39. A gain of 0 would have no such answer.
  p.add(numeric(MainPanel::ModelGain, "ModelGain", "", DT::Double, -0.001, {-kInf, -0.001, 0.001},
                kFixed4, "Model"));
  p.add(numeric(MainPanel::ModelOffset, "ModelOffset", "", DT::Double, 0, {-kInf, kInf, 0.001},
                kFixed4, "Model"));
}

// The two load buttons share a label, and both name the callback "Load", so only the id separates
// them. An access key of 0 means none: LoadNeg and AutoCal go without, since L and A are already
// taken. The letters in use are all different, and a new button has to keep it so.
void addButtons(Panel& p) {
  p.add(button(MainPanel::LoadNeg, "LoadNeg", "Load", 0, "Load"));
  p.add(button(MainPanel::Load, "Load", "Load", 'L', "Load"));
  p.add(button(MainPanel::Filter, "Filter", "Filter", 'F', "Filter"));
  p.add(button(MainPanel::Crop, "Crop", "Crop", 'C', "Crop"));
  p.add(button(MainPanel::Analyze, "Analyze", "Analyze", 'A', "Analyze"));
  p.add(button(MainPanel::Search, "Search", "Search", 'S', "Search"));
  p.add(button(MainPanel::AutoCal, "AutoCal", "Auto Cal", 0, "AutoCal"));
  p.add(button(MainPanel::Model, "Model", "Model", 'M', "Model"));
  p.add(button(MainPanel::Estimate, "Estimate", "Estimate", 'E', "Estimate"));
  p.add(button(MainPanel::Quit, "Quit", "Quit", 'Q', "Quit"));
}

// The tables share the channel order A, B, NA, NB. NormTable has two rows per channel, so counted
// from 0, channel n has its Norm row at 2n and its Pos row at 2n + 1: NA, channel 2, has rows 4
// and 5. Reordering the channels in one table but not the others would break this match.
void addTables(Panel& p) {
  const std::vector<std::string> channels{"Chan A", "Chan B", "Chan NA", "Chan NB"};
  p.add(table(MainPanel::CroppingTable, "CroppingTable", "Cropping", channels,
              {"Start Sample", "Stop Sample"}, "Crop"));
  p.add(table(MainPanel::NormTable, "NormTable", "Normalization",
              {"Norm Chan A", "Pos Chan A", "Norm Chan B", "Pos Chan B", "Norm Chan NA",
               "Pos Chan NA", "Norm Chan NB", "Pos Chan NB"},
              {"Time (min)", "Value"}, "Analyze"));
  p.add(table(MainPanel::SubNegTable, "SubNegTable", "Subtract Negative", channels,
              {"Factor", "Flatness"}, "Analyze"));
  // The six empty names set the number of rows, and with it how many calibration points fit.
  p.add(table(MainPanel::CalibrationTable, "CalibrationTable", "Calibration",
              {"", "", "", "", "", ""}, {"Concentration", "TTPr"}, "CalibrationTable"));
}

void addGraphsAndReadouts(Panel& p) {
  // The cursor starts in the middle of both axes: 50 on 0 to 100, and (-4096 + 1044479) / 2 =
  // 520191.5 counts.
  p.add(graphControl(MainPanel::RawDataGraph, "RawDataGraph", "Raw Data", {Cursor{50, 520191.5}},
                     "RawDataGraph"));
  // The cursors start at a quarter, half and three quarters of the time axis and step down the
  // counts axis. The first lies at three quarters of the height, -4096 + 0.75 × 1048575 =
  // 782335.25. Their order matters: the first two are the TTP cursors of channels A and B, the
  // third sets the search level.
  p.add(graphControl(MainPanel::ProcessedDataGraph, "ProcessedDataGraph", "Processed Data",
                     {Cursor{25, 782335.25}, Cursor{50, 520191.5}, Cursor{75, 258047.75}},
                     "ProcessedDataGraph"));
  // The constants say left and right where the labels say top and bottom: PlotLeft belongs to the
  // Raw Data graph, PlotRight to the Processed Data graph.
  p.add(ring(MainPanel::PlotLeft, "PlotLeft", "Top Plot", {{"Raw", 0}, {"Cropped", 1}}, 0,
             "PlotData"));
  p.add(checkBox(MainPanel::FilterComparison, "FilterComparison", "Overlay filtered on raw", 1,
                 "PlotData"));
  p.add(ring(MainPanel::PlotRight, "PlotRight", "Bottom Plot",
             {{"Decimated", 0}, {"Differential", 1}, {"Normalized", 2}, {"Relative", 3}}, 0,
             "PlotData"));
  p.add(checkBox(MainPanel::DecimComparison, "DecimComparison", "Overlay cropped on decimated", 1,
                 "PlotData"));
  // An editable number rather than an indicator, because a ratio may also be typed in. The 0 given
  // here does not last: clearResultReadouts replaces it before the panel is handed out.
  Control ratio = numeric(MainPanel::TTPratio, "TTPratio", "TTP ratio", DataType::Double, 0,
                          {0, kInf, 0.01}, kFixed3, "");
  p.add(std::move(ratio));
  // The two cursor readouts are not among the values that clearResultReadouts empties, since a
  // cursor has a position even without data.
  p.add(indicator(MainPanel::RawDataX, "RawDataX", "X", kFixed2));
  p.add(indicator(MainPanel::RawDataY, "RawDataY", "Y", kScientific3));
  p.add(indicator(MainPanel::TTPChanA, "TTPChanA", "Chan A (min)", kFixed2));
  p.add(indicator(MainPanel::TTPChanB, "TTPChanB", "Chan B (min)", kFixed2));
  p.add(textIndicator(MainPanel::CallChanA, "CallChanA", "Call A"));
  p.add(textIndicator(MainPanel::CallChanB, "CallChanB", "Call B"));
  p.add(textIndicator(MainPanel::FlagsChanA, "FlagsChanA", "Flags A"));
  p.add(textIndicator(MainPanel::FlagsChanB, "FlagsChanB", "Flags B"));
  p.add(textIndicator(MainPanel::NegFilename, "NegFilename", "Negative"));
  p.add(textIndicator(MainPanel::Filename, "Filename", "Filename"));
  p.add(textIndicator(MainPanel::CalFilename, "CalFilename", "Cal file"));
  p.add(indicator(MainPanel::ModelRsq, "ModelRsq", "R²=", kFixed4));
  p.add(indicator(MainPanel::Concentration, "Concentration", "Concentration", kScientific2));
  p.add(textIndicator(MainPanel::ConcentrationInterval, "ConcentrationInterval", "95 % interval"));
}

void addDecorations(Panel& p) {
  // This legend explains the Columns text and the strings in parserProfiles. If the field order of
  // the format changes, all three have to change together.
  p.add(text(MainPanel::TEXT, "TEXT",
             "timescale,#QUELT_columns|#neg_columns:\nAtime,A,Atemp,Btime,B,Btemp,\n"
             "NAtime,NA,NAtemp,NBtime,NB,NBtemp"));
  p.add(text(MainPanel::TEXTMSG, "TEXTMSG", "ln(x)+"));
  Control splitter =
      base(MainPanel::SPLITTER, "SPLITTER", ControlKind::Splitter, DataType::None, "", "");
  p.add(std::move(splitter));
  Control frame = base(MainPanel::DECORATION, "DECORATION", ControlKind::Frame, DataType::None,
                       "Manual Adjustment", "");
  p.add(std::move(frame));
  p.add(text(MainPanel::TEXTMSG_2, "TEXTMSG_2", "White Cursor"));
  p.add(text(MainPanel::TEXTMSG_3, "TEXTMSG_3", "Manual Adjustment"));
  p.add(text(MainPanel::TEXTMSG_4, "TEXTMSG_4", "TTP Cursors"));
}

// The results start empty: there are no data yet. The estimate follows the ratio and the model,
// the fit quality the model and the calibration table; when those change, they are cleared.
void clearResultReadouts(Panel& p) {
  // NaN is used rather than 0 because 0 is an allowed ratio and could be taken for a result. NaN
  // does not compare equal even to itself, so the cleared flag gives a plain way to ask whether a
  // readout is empty.
  for (int readout : {MainPanel::TTPChanA, MainPanel::TTPChanB, MainPanel::TTPratio,
                      MainPanel::ModelRsq, MainPanel::Concentration}) {
    Control& c = p.control(readout);
    c.number = std::numeric_limits<double>::quiet_NaN();
    c.cleared = true;
  }
  // These are the ids of the inputs the value rests on. TTPratio gets no such list although it is
  // emptied above, because it may also be typed and then does not come from the cursors.
  p.control(MainPanel::Concentration).computedFrom = {MainPanel::TTPratio, MainPanel::ModelGain,
                                                      MainPanel::ModelOffset};
  // The interval also rests on the calibration points.
  p.control(MainPanel::ConcentrationInterval).computedFrom = {MainPanel::Concentration,
                                                              MainPanel::CalibrationTable};
  p.control(MainPanel::ModelRsq).computedFrom = {MainPanel::ModelGain, MainPanel::ModelOffset,
                                                 MainPanel::CalibrationTable};
}

// The menus form one flat list: a title has menu 0, and an item carries the id of its title. No
// title has id 0, so the two cannot be confused. The bar follows the order of the entries, not the
// ids, which is how Edit, id 19, comes second. Ids are unique across all menus, but constants are
// not: "Load" occurs under both File and Settings.
std::unique_ptr<MenuBarModel> buildMenuBar() {
  auto bar = std::make_unique<MenuBarModel>();
  auto title = [&](int id, const char* constant, const char* caption) {
    bar->entries.push_back(MenuItem{id, 0, constant, caption, "", false, false});
  };
  auto item = [&](int id, int menu, const char* constant, const char* caption,
                  const char* shortcut = "") {
    bar->entries.push_back(MenuItem{id, menu, constant, caption, shortcut, false, false});
  };
  title(MenuBar::File, "File", "File");
  item(FileMenu::Load, MenuBar::File, "Load", "Load QUELT Data", "Ctrl+O");
  item(FileMenu::LoadNeg, MenuBar::File, "LoadNeg", "Load negative Data");
  item(FileMenu::LoadAutoCal, MenuBar::File, "LoadAutoCal", "Load Auto Calibration");
  // The escapes are the UTF-8 bytes of an ellipsis. A hex escape takes in every hex digit that
  // follows it, so text beginning with one, such as "a", would have to go into a separate literal.
  item(FileMenu::OpenRdml, MenuBar::File, "OpenRdml", "Open RDML\xE2\x80\xA6", "Ctrl+Shift+O");
  item(FileMenu::Export, MenuBar::File, "Export", "Export Data");
  item(FileMenu::ExportRdml, MenuBar::File, "ExportRdml", "Export RDML\xE2\x80\xA6",
       "Ctrl+Shift+E");
  item(FileMenu::Quit, MenuBar::File, "Quit", "Quit");
  title(MenuBar::Edit, "Edit", "Edit");
  item(EditMenu::UndoCursorMove, MenuBar::Edit, "UndoCursorMove", "Undo Cursor Move", "Ctrl+Z");
  title(MenuBar::View, "View", "View");
  item(ViewMenu::Beginner, MenuBar::View, "Beginner", "Beginner");
  item(ViewMenu::Intermediate, MenuBar::View, "Intermediate", "Intermediate");
  item(ViewMenu::Advanced, MenuBar::View, "Advanced", "Advanced");
  title(MenuBar::Settings, "Settings", "Settings");
  item(SettingsMenu::Load, MenuBar::Settings, "Load", "Load");
  item(SettingsMenu::Save, MenuBar::Settings, "Save", "Save");
  title(MenuBar::Help, "Help", "Help");
  item(HelpMenu::Contents, MenuBar::Help, "Contents", "Contents", "F1");
  item(HelpMenu::About, MenuBar::Help, "About", "About");
  return bar;
}

} // namespace

std::unique_ptr<Panel> buildMainPanel() {
  auto p = std::make_unique<Panel>("MainPanel", "QUELT Analysis", 1236, 825);
  addSettingsControls(*p);
  addButtons(*p);
  addTables(*p);
  addGraphsAndReadouts(*p);
  addDecorations(*p);
  p->setMenuBar(buildMenuBar());
  // This call and the next find controls by id, so they must come after all the add functions. Run
  // earlier, they would ask for controls that the panel does not hold yet.
  clearResultReadouts(*p);
  describeMainPanel(*p);
  return p;
}

// Ids are unique only within one panel: 2 is the text here and AutoAnalysis on the main panel, so
// an id must be used with the panel it belongs to.
std::unique_ptr<Panel> buildWaitPanel() {
  auto p = std::make_unique<Panel>("WaitPanel", "", 193, 96);
  p->add(text(WaitPanel::TEXTMSG, "TEXTMSG", "Processing, please wait..."));
  return p;
}

} // namespace quelt::panel
