// Writes a PNG of the program's window, drawn offscreen:
//
//   quelt_screenshot OUT.png [--settings FILE.ini] [--negative NEG.csv] [--manual] [RUN.csv]
//
// The program starts as usual; a settings file, a negative file and a run are then loaded through
// the same callbacks a user's clicks reach, with the file dialogs answered from the command line.
// A run is loaded with automatic analysis on unless --manual is given.

#include "app/startup.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/main_panel.h"
#include "ui/qt/main_window.h"
#include "ui/qt/window_session.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QPixmap>
#include <QStyleFactory>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace quelt;
namespace MP = ui::MainPanel;

struct Options {
  std::string output;
  std::optional<std::string> settings;
  std::optional<std::string> negative;
  std::optional<std::string> run;
  bool automatic = true;
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--settings") {
      if (!(options.settings = next())) return std::nullopt;
    } else if (arg == "--negative") {
      if (!(options.negative = next())) return std::nullopt;
    } else if (arg == "--manual") {
      options.automatic = false;
    } else if (options.output.empty()) {
      options.output = arg;
    } else if (!options.run) {
      options.run = arg;
    } else {
      return std::nullopt;
    }
  }
  if (options.output.empty()) return std::nullopt;
  return options;
}

void reportMessages(const ui::ScriptedDialogs& dialogs) {
  for (const auto& message : dialogs.messages())
    std::cerr << message.title << ": " << message.text << '\n';
}

} // namespace

int main(int argc, char** argv) {
  const auto options = parse(argc, argv);
  if (!options) {
    std::cerr << "usage: quelt_screenshot OUT.png [--settings FILE.ini] [--negative NEG.csv] "
                 "[--manual] [RUN.csv]\n";
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);

  auto dialogs = std::make_shared<ui::ScriptedDialogs>();
  int status = 0;
  {
    gui::WindowSession session;
    if (session.start(&app::startUp, dialogs) != 0) {
      std::cerr << "quelt_screenshot: the program did not start\n";
      return 1;
    }
    gui::MainWindow& window = session.open();
    if (options->settings) {
      dialogs->answer(*options->settings);
      window.userMenu(ui::SettingsMenu::Load);
    }
    if (options->negative) {
      dialogs->answer(*options->negative);
      window.userEvent(MP::LoadNeg, ui::Event::Commit);
    }
    if (options->run) {
      ui::setInt(ui::mainpanel, MP::AutoAnalysis, options->automatic ? 1 : 0);
      window.valueEdited(MP::AutoAnalysis);
      dialogs->answer(*options->run);
      window.userEvent(MP::Load, ui::Event::Commit);
    }
    reportMessages(*dialogs);
    window.sync();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromStdString(options->output), "PNG")) {
      std::cerr << "quelt_screenshot: cannot write " << options->output << '\n';
      status = 1;
    }
  }
  app::shutDown();
  return status;
}
