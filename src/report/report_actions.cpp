/*
 * Connects the run report to the window's File menu. Saving and printing both fetch the content of
 * the loaded run first, so without a run no dialog opens. Saving then hands the content to the
 * report writer and tells the user the outcome; printing sets the printer up like the PDF page and
 * goes through the same drawing routine.
 */
#include "report/report_actions.h"
#include "app/panel_record.h"
#include "app/program_state.h"

#include "analysis/result_record.h"
#include "data/data_store.h"
#include "panel/dialogs.h"
#include "panel/main_panel.h"
#include "panel/qt/main_window.h"
#include "panel/qt/menu_bar_view.h"
#include "panel/toolkit.h"
#include "report/calibration_plot.h"
#include "report/report_pages.h"
#include "report/report_writer.h"

#include <QAction>
#include <QMenu>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <filesystem>

namespace quelt::report {

namespace {

void print(MainWindow& window) {
  const std::optional<app::ReportContent> content = reportOfLoadedRun();
  if (!content) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(QStringLiteral("QUELT Analysis report: ") +
                     QString::fromStdString(content->runName));
  QPrintDialog dialog(&printer, &window);
  dialog.setWindowTitle(QObject::tr("Print Report"));
  if (dialog.exec() != QDialog::Accepted) return;
  printReport(*content, printer);
}

QAction* fileAction(MainWindow& window, QMenu& file, QAction* before, const QString& text,
                    const QKeySequence& shortcut, const QString& tip) {
  auto* action = new QAction(text, &file);
  action->setShortcut(shortcut);
  action->setShortcutContext(Qt::ApplicationShortcut);
  action->setToolTip(tip);
  file.insertAction(before, action);
  // Adding the action to the window as well ties its shortcut to a widget that is on screen while
  // the menu is closed.
  window.addAction(action);
  return action;
}

} // namespace

std::optional<app::ReportContent> reportOfLoadedRun() {
  // Both are required: valid data, and the file name from which the record is made.
  if (data::QUELTdata.valid == 0 || data::QUELTfilename.empty()) {
    panel::dialogs().status("Nothing to report: no run is loaded");
    return std::nullopt;
  }
  return app::makeReportContent(app::recordOfPanel(data::QUELTfilename, true),
                                app::freshStartSettings);
}

void saveReport() {
  const std::optional<app::ReportContent> content = reportOfLoadedRun();
  if (!content) return;
  const auto chosen = panel::dialogs().saveFile("Save Report", "*.pdf");
  // A cancelled dialog or an empty name ends the action quietly; it is not reported as an error.
  if (!chosen || chosen->empty()) return;
  std::filesystem::path path(*chosen);
  // A name typed without an extension gets one: "run1" becomes "run1.pdf", while "run1.PDF" is
  // kept as it is.
  if (path.extension().empty()) path += ".pdf";
  const files::WriteResult result =
      writeReport(*content, files::Folder::open(path.parent_path()), path.filename().string());
  if (!result.ok()) {
    panel::messagePopup("Error", "Could not write the report file " + path.string(), result.error);
    return;
  }
  panel::dialogs().status("Report saved to " + path.string());
}

void printReport(const app::ReportContent& content, QPrinter& printer) {
  // The report is laid out in points on A4, as in the PDF.
  printer.setResolution(72);
  // This setup comes after the print dialog, so it asks for A4 portrait whatever was picked there,
  // and before drawReport starts a painter on the printer. Full page puts the origin at the corner
  // of the sheet instead of the printable area.
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                    QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  drawReport(printer, content);
}

void addReportActions(MainWindow& window) {
  QMenu* file = window.menus().menu(panel::MenuBar::File);
  if (file == nullptr) return;
  QAction* quit = window.menus().action(panel::FileMenu::Quit);
  QAction* save = fileAction(window, *file, quit, QObject::tr("Save Report..."),
                             QKeySequence(QStringLiteral("Ctrl+R")),
                             QObject::tr("Save the report of the loaded run as a PDF file"));
  save->setObjectName(QStringLiteral("SaveReport"));
  QObject::connect(save, &QAction::triggered, &window, [] { saveReport(); });
  QAction* printing = fileAction(window, *file, quit, QObject::tr("Print..."), QKeySequence::Print,
                                 QObject::tr("Print the report of the loaded run"));
  printing->setObjectName(QStringLiteral("PrintReport"));
  // The window is also the connection's context object, so the connection ends with it and the
  // captured reference is not used afterwards.
  QObject::connect(printing, &QAction::triggered, &window, [&window] { print(window); });
  // Each insertion goes directly before Quit, so the menu reads Save Report, Print, separator,
  // Quit.
  file->insertSeparator(quit);
}

void extendWindow(MainWindow& window) {
  addReportActions(window);
  addCalibrationPlot(window);
}

} // namespace quelt::report
