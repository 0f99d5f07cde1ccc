#pragma once

#include "panel/panel.h"

#include <memory>

namespace quelt::panel {

// Control identifiers of the main panel.
namespace MainPanel {
inline constexpr int AutoAnalysis = 2;
inline constexpr int TimeData = 3;
inline constexpr int IntTime = 4;
inline constexpr int Columns = 5;
inline constexpr int ParserDefaults = 6;
inline constexpr int NullVal = 7;
inline constexpr int SaturtationVal = 8;
inline constexpr int LoadNeg = 9;
inline constexpr int Load = 10;
inline constexpr int FilterOrder = 11;
inline constexpr int FilterFreq = 12;
inline constexpr int DelayCompensation = 13;
inline constexpr int Filter = 14;
inline constexpr int FilterDelay = 15;
inline constexpr int StartTemp = 16;
inline constexpr int Crop = 17;
inline constexpr int CroppingTable = 18;
inline constexpr int DecimationType = 19;
inline constexpr int DecimationRes = 20;
inline constexpr int NormTime = 21;
inline constexpr int PosTime = 22;
inline constexpr int SubtractNeg = 23;
inline constexpr int Analyze = 24;
inline constexpr int NormTable = 25;
inline constexpr int SearchType = 26;
inline constexpr int SearchVal = 27;
inline constexpr int PeakWidth = 28;
inline constexpr int ActualGain = 29;
inline constexpr int Search = 30;
inline constexpr int SubNegTable = 31;
inline constexpr int CalibrationTable = 32;
inline constexpr int AutoCal = 33;
inline constexpr int Model = 34;
inline constexpr int ModelGain = 35;
inline constexpr int ModelOffset = 36;
inline constexpr int Estimate = 37;
inline constexpr int Quit = 38;
inline constexpr int RawDataGraph = 39;
inline constexpr int PlotLeft = 40;
inline constexpr int FilterComparison = 41;
inline constexpr int ProcessedDataGraph = 42;
inline constexpr int TTPratio = 43;
inline constexpr int PlotRight = 44;
inline constexpr int RawDataX = 45;
inline constexpr int RawDataY = 46;
inline constexpr int TTPChanA = 47;
inline constexpr int TTPChanB = 48;
inline constexpr int NegFilename = 49;
inline constexpr int Filename = 50;
inline constexpr int CalFilename = 51;
inline constexpr int ModelRsq = 52;
inline constexpr int Concentration = 53;
inline constexpr int DecimComparison = 54;
inline constexpr int TEXT = 57;
inline constexpr int TEXTMSG = 58;
inline constexpr int SPLITTER = 59;
inline constexpr int DECORATION = 60;
inline constexpr int TEXTMSG_2 = 61;
inline constexpr int TEXTMSG_3 = 62;
inline constexpr int TEXTMSG_4 = 63;
inline constexpr int AutoThreshold = 64;
inline constexpr int CallChanA = 65;
inline constexpr int CallChanB = 66;
inline constexpr int FlagsChanA = 67;
inline constexpr int FlagsChanB = 68;
inline constexpr int ConcentrationInterval = 69;
} // namespace MainPanel

namespace WaitPanel {
inline constexpr int TEXTMSG = 2;
} // namespace WaitPanel

// Menu bar of the main panel: the menu titles and their items. Edit comes after the others in
// numbering; it stands second in the bar.
namespace MenuBar {
inline constexpr int File = 2;
inline constexpr int View = 8;
inline constexpr int Settings = 12;
inline constexpr int Help = 15;
inline constexpr int Edit = 19;
} // namespace MenuBar
namespace FileMenu {
inline constexpr int Load = 3;
inline constexpr int LoadNeg = 4;
inline constexpr int LoadAutoCal = 5;
inline constexpr int Export = 6;
inline constexpr int Quit = 7;
inline constexpr int OpenRdml = 21;
inline constexpr int ExportRdml = 22;
} // namespace FileMenu
namespace EditMenu {
inline constexpr int UndoCursorMove = 20;
} // namespace EditMenu
namespace ViewMenu {
inline constexpr int Beginner = 9;
inline constexpr int Intermediate = 10;
inline constexpr int Advanced = 11;
} // namespace ViewMenu
namespace SettingsMenu {
inline constexpr int Load = 13;
inline constexpr int Save = 14;
} // namespace SettingsMenu
namespace HelpMenu {
inline constexpr int Contents = 16;
inline constexpr int About = 18;
} // namespace HelpMenu

// The main panel exactly as described: every control with its defaults, the menu bar, the
// graphs with their axes and cursors. Callbacks are named, not bound (see bindCallbacks in app).
std::unique_ptr<Panel> buildMainPanel();
std::unique_ptr<Panel> buildWaitPanel();

} // namespace quelt::panel
