// Writes a PNG of the program's window, drawn offscreen:
//
//   quelt_screenshot OUT.png [--screen WxH] [--settings FILE.ini] [--negative NEG.csv] [--manual]
//                    [--calibration] [--plate FILE.rdml --target NAME [--well WELL]] [RUN.csv]
//
// The program starts as usual; a settings file, a negative file and a run are then loaded through
// the same callbacks a user's clicks reach, with the file dialogs answered from the command line.
// A run is loaded with automatic analysis on unless --manual is given. With --screen the window
// opens as it would on a screen of that size (less a 40-pixel desktop panel and a 30-pixel title
// bar); without it, at the panel's own size. With --calibration the run's concentration is
// estimated and the calibration plot's tab is in front. With --plate the RDML plate of that target
// is opened in the Plate tab (in front, its standard curve shown) and WELL loaded as the run, as a
// click on it loads it. The window's memory of earlier sessions is
// not used.

#include "app/startup.h"
#include "files/atomic_file.h"
#include "panel/dialogs.h"
#include "panel/events.h"
#include "panel/main_panel.h"
#include "panel/qt/main_window.h"
#include "panel/qt/plate_tab.h"
#include "panel/qt/plate_window.h"
#include "panel/qt/standard_curve_view.h"
#include "panel/qt/window_memory.h"
#include "panel/qt/window_session.h"
#include "panel/toolkit.h"
#include "report/plate_report.h"
#include "report/report_actions.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace quelt;
namespace MP = panel::MainPanel;

struct Options {
  std::string output;
  std::optional<std::string> settings;
  std::optional<std::string> negative;
  std::optional<std::string> run;
  std::optional<QSize> screen;
  std::optional<std::string> plate, target, well;
  bool automatic = true;
  bool calibration = false;
};

// What a desktop leaves of a screen for a window's inside: its panel and the title bar.
constexpr int kDesktopPanel = 40;
constexpr int kTitleBar = 30;

std::optional<QSize> parseSize(const std::string& text) {
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  const int width = std::atoi(text.substr(0, x).c_str());
  const int height = std::atoi(text.substr(x + 1).c_str());
  if (width <= 0 || height <= 0) return std::nullopt;
  return QSize(width, height);
}

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--screen") {
      const auto size = next();
      if (!size || !(options.screen = parseSize(*size))) return std::nullopt;
    } else if (arg == "--settings") {
      if (!(options.settings = next())) return std::nullopt;
    } else if (arg == "--negative") {
      if (!(options.negative = next())) return std::nullopt;
    } else if (arg == "--plate") {
      if (!(options.plate = next())) return std::nullopt;
    } else if (arg == "--target") {
      if (!(options.target = next())) return std::nullopt;
    } else if (arg == "--well") {
      if (!(options.well = next())) return std::nullopt;
    } else if (arg == "--manual") {
      options.automatic = false;
    } else if (arg == "--calibration") {
      options.calibration = true;
    } else if (options.output.empty()) {
      options.output = arg;
    } else if (!options.run) {
      options.run = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.output.empty() || options.plate.has_value() != options.target.has_value())
    return std::nullopt;
  return options;
}

void reportMessages(const panel::ScriptedDialogs& dialogs) {
  for (const auto& message : dialogs.messages())
    std::cerr << message.title << ": " << message.text << '\n';
}

// The picture as a PNG file, written whole or not at all: the image is streamed straight into
// the temporary file. The reason of a failure, or an empty text.
std::string writePng(const QPixmap& picture, const std::string& path) {
  files::AtomicFile file{std::filesystem::path(path)};
  QFile out;
  if (file.ok() &&
      !(out.open(file.descriptor(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
        picture.save(&out, "PNG") && out.flush()))
    file.discard();
  out.close();
  file.commit();
  return file.error();
}

} // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: quelt_screenshot OUT.png [--screen WxH] [--settings FILE.ini] "
                 "[--negative NEG.csv] [--manual] [--calibration] [--plate FILE.rdml --target "
                 "NAME [--well WELL]] [RUN.csv]\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The window's memory stays the user's own: this tool keeps its own, empty, memory.
  QStandardPaths::setTestModeEnabled(true);
  panel::qt::WindowMemory::forgetAll();
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);

  auto dialogs = std::make_shared<panel::ScriptedDialogs>();
  int status = 0;
  {
    panel::qt::PlateTab* plateTab = nullptr;
    panel::qt::WindowSession session([&plateTab](panel::qt::MainWindow& window) {
      report::extendWindow(window);
      plateTab = &panel::qt::addPlateWindow(window, &report::writePlateReport);
    });
    if (session.start(&app::startUp, dialogs) != 0) {
      std::cerr << "quelt_screenshot: the program did not start\n";
      return 1;
    }
    panel::qt::MainWindow& window = session.open();
    if (options->screen)
      window.placeOnScreen(QRect(0, 0, options->screen->width(),
                                 options->screen->height() - kDesktopPanel - kTitleBar));
    if (options->settings) {
      dialogs->answer(*options->settings);
      window.userMenu(panel::SettingsMenu::Load);
    }
    if (options->negative) {
      dialogs->answer(*options->negative);
      window.userEvent(MP::LoadNeg, panel::Event::Commit);
    }
    if (options->run) {
      panel::setInt(panel::mainpanel, MP::AutoAnalysis, options->automatic ? 1 : 0);
      window.valueEdited(MP::AutoAnalysis);
      dialogs->answer(*options->run);
      window.userEvent(MP::Load, panel::Event::Commit);
    }
    if (options->calibration) {
      window.userEvent(MP::Estimate, panel::Event::Commit);
      window.showCalibrationAction().setChecked(true);
    }
    if (options->plate && plateTab && plateTab->openRdml(*options->plate, {*options->target})) {
      while (plateTab->busy())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      plateTab->views().setCurrentWidget(&plateTab->curve());
      const auto& wells = plateTab->plate()->plate.wells;
      for (std::size_t i = 0; options->well && i < wells.size(); ++i)
        if (wells[i].well == *options->well) {
          plateTab->loadWell(i);
          break;
        }
      window.graphTabs().setCurrentWidget(plateTab);
    }
    reportMessages(*dialogs);
    window.sync();
    QApplication::processEvents();
    if (const std::string failure = writePng(window.grab(), options->output); !failure.empty()) {
      std::cerr << "quelt_screenshot: cannot write " << options->output << ": " << failure << '\n';
      status = 1;
    }
  }
  app::shutDown();
  return status;
}
