/*
 * Renders the report into a PDF in memory first and hands the finished bytes to the file writer in
 * one piece, so no drawing happens while the file is being written.
 */
#include "report/report_writer.h"

#include "report/report_pages.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <string_view>

namespace quelt::report {

QByteArray reportPdf(const app::ReportContent& content) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block destroys the writer while its buffer is still open, and before the bytes are
    // returned.
    QPdfWriter writer(&buffer);
    // One unit a point: the layout is in points, and fonts keep their size.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setCreator(QStringLiteral("QUELT Analysis ") +
                      QString::fromStdString(content.record.version));
    writer.setTitle(QStringLiteral("QUELT Analysis report: ") +
                    QString::fromStdString(content.runName));
    drawReport(writer, content);
  }
  return bytes;
}

files::WriteResult writeReport(const app::ReportContent& content, const files::Folder& folder,
                               const std::string& fileName) {
  const QByteArray bytes = reportPdf(content);
  // The view does not copy: it points into `bytes`, which stays alive until the call returns.
  return files::writeWholeFile(
      folder, fileName,
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace quelt::report
