#pragma once

// Text laid out down the pages of a report: titles, labelled fields, paragraphs and tables, a
// new page when the next block does not fit, and a footer with the run's name and page number.

#include <QRectF>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace quelt::report {

class ReportText {
public:
  // The painter draws on the writer, whose pages are A4 at 72 units per inch without margins.
  // With `pages` (the report's length, known from laying it out once before) the footer reads
  // "page 2 of 3", otherwise "page 2".
  ReportText(QPagedPaintDevice& writer, QPainter& painter, QString footer, int pages = 0);

  void title(const QString& text);
  void heading(const QString& text);
  void paragraph(const QString& text);
  // Label and value, one pair a line; a long value wraps under itself.
  void fields(const std::vector<std::pair<QString, QString>>& pairs);
  // A table with a header row; widths are the columns' shares of the line. A cell too long for
  // its column is cut short with an ellipsis; rows go on over pages.
  void table(const std::vector<QString>& header, const std::vector<std::vector<QString>>& rows,
             const std::vector<double>& widths);
  // The next `height` units of the page for a drawing, on a new page when they do not fit.
  QRectF take(double height);

  void newPage();
  // Ends the last page.
  void finish();
  // The page drawn on now, from 1; after finish(), how many pages there are.
  int page() const { return page_; }

private:
  void ensure(double height);
  void drawFooter();
  double textHeight(const QString& text, double width) const;

  QPagedPaintDevice& writer_;
  QPainter& painter_;
  QString footer_;
  QRectF area_; // the part of the page between the margins
  double y_;
  int page_ = 1;
  int pages_ = 0;
};

// How many pages `layOut` takes (it returns its last page number), laid out once on scratch A4
// pages at 72 units per inch, so that the footers of the real report can say "page x of y".
int countPages(const std::function<int(QPagedPaintDevice&)>& layOut);

} // namespace quelt::report
