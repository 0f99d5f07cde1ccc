#include "report/report_command.h"

#include "app/command_line.h"
#include "report/plate_report.h"
#include "report/report_writer.h"

#include <QApplication>
#include <QStyleFactory>

#include <iostream>

namespace quelt::report {

namespace {

// Qt's notes about the offscreen session (no runtime folder, no window system) are not for the
// user of the command; its errors are.
void keepQtErrors(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::cerr << "quelt-analysis: " << message.toStdString() << '\n';
}

} // namespace

int runReportCommand(int argc, char** argv) {
  // Reports are drawn, never shown: no display is needed or used.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(&keepQtErrors);
  QApplication app(argc, argv);
  // The graphs look as they do in the window.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
    QApplication::setStyle(fusion);
  app::CommandLineServices services;
  services.drawReport = &writeReport;
  services.drawPlateReport = &writePlateReport;
  return app::runCommandLine(argc, argv, services);
}

} // namespace quelt::report
