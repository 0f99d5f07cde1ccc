/*
 * Renders a graph to a file or to the clipboard. saveGraphImage() settles the file type from the
 * name, opens a QSaveFile and lets one of three writers fill it; SVG and PDF share drawVector(),
 * while PNG goes through a pixmap. The target is replaced only if both drawing and commit succeed.
 */
#include "panel/qt/graph_image.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <qcustomplot.h>

namespace quelt::panel::qt {

namespace {

bool drawVector(QCustomPlot& graph, QPaintDevice& device) {
  QCPPainter painter;
  if (!painter.begin(&device)) return false;
  painter.setMode(QCPPainter::pmVectorized);
  // Without caching, labels are painted directly instead of through cached pixmaps, so they stay
  // vector text.
  painter.setMode(QCPPainter::pmNoCaching);
  graph.toPainter(&painter, graph.width(), graph.height());
  // Painting must end before the device goes out of scope and the file is committed.
  return painter.end();
}

bool writeSvg(QCustomPlot& graph, QSaveFile& file) {
  QSvgGenerator svg;
  svg.setOutputDevice(&file);
  svg.setSize(graph.size());
  svg.setViewBox(QRect(QPoint(0, 0), graph.size()));
  svg.setResolution(graph.logicalDpiX());
  svg.setTitle(graph.objectName());
  return drawVector(graph, svg);
}

bool writePdf(QCustomPlot& graph, QSaveFile& file) {
  // A page the graph's size on screen, drawn in screen pixels.
  const int dpi = graph.logicalDpiX();
  QPdfWriter pdf(&file);
  pdf.setResolution(dpi);
  // At 96 dpi a graph 800 pixels wide gives 800 * 72 / 96 = 600 points. ExactMatch keeps that size
  // from snapping to a standard page.
  pdf.setPageSize(QPageSize(QSizeF(graph.width() * 72.0 / dpi, graph.height() * 72.0 / dpi),
                            QPageSize::Point, QString(), QPageSize::ExactMatch));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  pdf.setTitle(graph.objectName());
  pdf.setCreator(QStringLiteral("QUELT Analysis"));
  return drawVector(graph, pdf);
}

} // namespace

QString saveGraphImage(QCustomPlot& graph, const QString& path) {
  QString target = path;
  QString suffix = QFileInfo(target).suffix().toLower();
  // The comparison ignores case, so "plot.SVG" is kept, while "run.5" has the suffix "5" and
  // becomes "run.5.png".
  if (suffix != QLatin1String("svg") && suffix != QLatin1String("pdf") &&
      suffix != QLatin1String("png")) {
    target += QStringLiteral(".png");
    suffix = QStringLiteral("png");
  }
  // Written beside the target and put in its place only when complete.
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly)) return {};
  bool drawn = false;
  if (suffix == QLatin1String("svg"))
    drawn = writeSvg(graph, file);
  else if (suffix == QLatin1String("pdf"))
    drawn = writePdf(graph, file);
  else
    drawn = graph.toPixmap().save(&file, "PNG");
  if (!drawn) {
    file.cancelWriting();
    return {};
  }
  return file.commit() ? target : QString();
}

void copyGraphImage(QCustomPlot& graph) {
  QGuiApplication::clipboard()->setPixmap(graph.toPixmap());
}

} // namespace quelt::panel::qt
