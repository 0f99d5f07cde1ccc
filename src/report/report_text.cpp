/*
 * Lays blocks of text down A4 pages with one moving cursor, y_. Each block method sets its font,
 * measures the wrapped text, asks ensure() for room, then draws and moves the cursor on. A page
 * gets its footer when it is left, so newPage() and finish() both draw one, and finish() has to be
 * the last call. countPages() runs a whole layout on a scratch PDF first, which gives the total
 * that the footers of the real run print.
 */
#include "report/report_text.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

namespace quelt::report {

namespace {

constexpr double kMargin = 40; // points
constexpr double kFooter = 18; // room kept for the footer
constexpr double kLabelWidth = 140;
constexpr double kLineGap = 2;
constexpr double kBodySize = 8.5;
const QColor kInk(20, 20, 20);
const QColor kRule(150, 150, 150);

QFont fontOf(double pointSize, bool bold = false) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  // No ligatures: the report's text, copied or searched, reads "fi" and "ff" as typed.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

} // namespace

ReportText::ReportText(QPagedPaintDevice& writer, QPainter& painter, QString footer, int pages)
    : writer_(writer), painter_(painter), footer_(std::move(footer)), pages_(pages) {
  const QSizeF page = QPageSize(QPageSize::A4).size(QPageSize::Point);
  // A4 is 595 by 842 points, so the area is 515 wide and runs from 40 down to 784; the footer's
  // room is already taken off the bottom.
  area_ =
      QRectF(kMargin, kMargin, page.width() - 2 * kMargin, page.height() - 2 * kMargin - kFooter);
  y_ = area_.top();
  painter_.setPen(kInk);
}

// Measures in the painter's current font, so the font must be set before the call. The rectangle's
// height of 1e6 only keeps the wrapped text from being limited.
double ReportText::textHeight(const QString& text, double width) const {
  return painter_.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
}

// With y_ at 700 a block of 100 would end at 800, past 784, and moves to a new page. A block
// taller than a whole page is drawn from the top and runs over: without the second test it would
// leave an empty page behind it.
void ReportText::ensure(double height) {
  if (y_ + height > area_.bottom() && y_ > area_.top()) newPage();
}

void ReportText::title(const QString& text) {
  painter_.setFont(fontOf(14, true));
  const double height = textHeight(text, area_.width());
  ensure(height);
  painter_.drawText(QRectF(area_.left(), y_, area_.width(), height), Qt::TextWordWrap, text);
  y_ += height + 8;
}

void ReportText::heading(const QString& text) {
  painter_.setFont(fontOf(11, true));
  const double height = textHeight(text, area_.width());
  // Of the 30 extra points the gaps and the rule below use 11, which leaves 19 for a first line of
  // body text.
  ensure(height + 30); // never alone at the foot of a page
  y_ += 6;
  painter_.drawText(QRectF(area_.left(), y_, area_.width(), height), Qt::TextWordWrap, text);
  y_ += height + 1;
  painter_.save();
  painter_.setPen(QPen(kRule, 0.5));
  painter_.drawLine(QPointF(area_.left(), y_), QPointF(area_.right(), y_));
  painter_.restore();
  y_ += 4;
}

void ReportText::paragraph(const QString& text) {
  painter_.setFont(fontOf(kBodySize));
  const double height = textHeight(text, area_.width());
  ensure(height);
  painter_.drawText(QRectF(area_.left(), y_, area_.width(), height), Qt::TextWordWrap, text);
  y_ += height + kLineGap + 2;
}

void ReportText::fields(const std::vector<std::pair<QString, QString>>& pairs) {
  const double valueWidth = area_.width() - kLabelWidth;
  for (const auto& [label, value] : pairs) {
    painter_.setFont(fontOf(kBodySize));
    // The taller of the two cells sets the row, so neither a wrapped label nor a wrapped value
    // runs into the next pair.
    const double height = std::max(textHeight(value, valueWidth), textHeight(label, kLabelWidth));
    ensure(height);
    painter_.setFont(fontOf(kBodySize, true));
    painter_.drawText(QRectF(area_.left(), y_, kLabelWidth, height), Qt::TextWordWrap, label);
    painter_.setFont(fontOf(kBodySize));
    painter_.drawText(QRectF(area_.left() + kLabelWidth, y_, valueWidth, height), Qt::TextWordWrap,
                      value);
    y_ += height + kLineGap;
  }
  y_ += 2;
}

void ReportText::table(const std::vector<QString>& header,
                       const std::vector<std::vector<QString>>& rows,
                       const std::vector<double>& widths) {
  // Widths need not add up to 1: shares of 1 and 3 give columns of 128.75 and 386.25 points.
  const double total = std::accumulate(widths.begin(), widths.end(), 0.0);
  const auto drawRow = [&](const std::vector<QString>& cells, bool bold) {
    painter_.setFont(fontOf(kBodySize, bold));
    // Metrics are taken for the writer, so that heights and the cut of long cells follow its
    // resolution and not the screen's.
    const double height = QFontMetricsF(painter_.font(), &writer_).height();
    ensure(height);
    double x = area_.left();
    // Cells beyond the last width are dropped, and a short row leaves its remaining columns blank.
    for (std::size_t i = 0; i < cells.size() && i < widths.size(); ++i) {
      const double width = area_.width() * widths[i] / total;
      const QString shown =
          QFontMetricsF(painter_.font(), &writer_).elidedText(cells[i], Qt::ElideRight, width - 6);
      painter_.drawText(QRectF(x, y_, width - 6, height), Qt::AlignLeft | Qt::AlignVCenter, shown);
      x += width;
    }
    y_ += height + kLineGap;
  };
  drawRow(header, true);
  for (const auto& row : rows)
    drawRow(row, false);
  y_ += 4;
}

// The cursor is already past the block on return, so the caller should draw into it before adding
// anything that may turn the page.
QRectF ReportText::take(double height) {
  ensure(height);
  const QRectF block(area_.left(), y_, area_.width(), height);
  y_ += height + 6;
  return block;
}

void ReportText::drawFooter() {
  // Saving the painter matters to ensure(): a block method has set its font before the page turns
  // and draws with it afterwards.
  painter_.save();
  painter_.setFont(fontOf(7.5));
  painter_.setPen(kRule);
  const QRectF foot(area_.left(), area_.bottom() + 6, area_.width(), kFooter);
  painter_.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, footer_);
  const QString number = pages_ > 0 ? QStringLiteral("page %1 of %2").arg(page_).arg(pages_)
                                    : QStringLiteral("page %1").arg(page_);
  painter_.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, number);
  painter_.restore();
}

void ReportText::newPage() {
  // The footer prints page_, so it must come before the increment.
  drawFooter();
  writer_.newPage();
  ++page_;
  y_ = area_.top();
}

void ReportText::finish() {
  drawFooter();
  painter_.end();
}

int countPages(const std::function<int(QPagedPaintDevice&)>& layOut) {
  QBuffer scratch;
  scratch.open(QIODevice::WriteOnly);
  QPdfWriter writer(&scratch);
  // The same resolution and margins as the real report, or the page breaks and the count would
  // differ.
  writer.setResolution(72);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  return layOut(writer);
}

} // namespace quelt::report
