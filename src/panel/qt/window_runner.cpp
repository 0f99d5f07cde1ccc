#include "panel/qt/window_runner.h"

#include "panel/dialogs.h"
#include "panel/qt/qt_dialogs.h"
#include "panel/toolkit.h"

#include <QApplication>
#include <QStyleFactory>

namespace quelt::panel::qt {

int runWindow(int argc, char** argv, const StartUpFunction& startUp,
              const ShutDownFunction& shutDown, const WindowExtension& extend) {
  QApplication app(argc, argv);
  // The window's own memory (size, recent runs, folders) is kept under these names.
  QApplication::setOrganizationName(QStringLiteral("QUELT"));
  QApplication::setApplicationName(QStringLiteral("QUELT Analysis"));
  // One look everywhere, and one whose buttons take the colours the program gives them.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);

  WindowSession session(extend);
  auto dialogs = std::make_shared<QtDialogs>([&session]() -> QWidget* { return session.window(); });
  if (session.start(startUp, dialogs) != 0) return -1;
  if (!panel::quitRequested()) QApplication::exec();
  session.close();
  // The window's dialogs (and the help window they keep) go while the application still runs.
  panel::setDialogs(nullptr);
  if (shutDown) shutDown();
  return 0;
}

} // namespace quelt::panel::qt
