/*
 * Lays out the report of one analysed run on a paged device. The content's record is turned into
 * text by small helpers that put a reason in words where a value is missing, and the sections pass
 * those texts to a shared ReportText in reading order. Graphs come from the analysis when the
 * content carries one and from the main panel otherwise. The whole layout runs twice, first to
 * count the pages and then to draw them with the total in the footers.
 */
#include "report/report_pages.h"

#include "panel/main_panel.h"
#include "report/report_graphs.h"
#include "report/report_text.h"
#include "report/run_graphs.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <cmath>

namespace quelt::report {

namespace {

namespace MP = panel::MainPanel;

// Heights that ReportText::take is asked for, in points at 72 dots per inch. The two graphs of a
// run take 400 together, less than half of an A4 page's 842.
constexpr double kGraphHeight = 200;
constexpr double kCalibrationHeight = 250;

// 'f' with that many decimals, 'g' with that many significant digits.
QString number(double value, char style, int precision) {
  // Infinity and NaN are caught first, so the report shows words instead of Qt's "inf" or "nan".
  if (!std::isfinite(value)) return QStringLiteral("not a number");
  return QString::number(value, style, precision);
}

QString optionalTtp(const std::optional<double>& ttp) {
  return ttp ? number(*ttp, 'f', 2) : QStringLiteral("not found");
}

// The note is added to the value in use, which is the moved one; the searched value appears
// separately through searchedTtpsText.
QString ttpText(const analysis::ChannelRecord& channel) {
  const QString text = optionalTtp(channel.ttp);
  return channel.movedByHand ? text + QStringLiteral(" by hand") : text;
}

// "A flagged noise-peak; B call negative": the channels whose TTP the search doubts.
QString doubtText(const analysis::ResultRecord& r) {
  QString text;
  for (std::size_t c = 0; c < r.channels.size(); ++c) {
    const std::string doubt = quant::ttpDoubt(r.channels[c].call, r.channels[c].flags);
    if (doubt.empty()) continue;
    // The separator depends on the text so far and not on the channel number, because the first
    // channel may have been skipped: a doubt about B alone gives "B ..." without a leading "; ".
    text += (text.isEmpty() ? QString() : QStringLiteral("; ")) +
            (c == 0 ? QStringLiteral("A ") : QStringLiteral("B ")) + QString::fromStdString(doubt);
  }
  return text;
}

QString ratioText(const analysis::ResultRecord& r) {
  if (!r.ratio) return QStringLiteral("none (not both found)");
  QString text = number(*r.ratio, 'f', 3);
  // After a move by hand the ratio belongs to the moved TTPs, so the searched one is printed
  // beside it. That one can be missing although the moved TTPs give a ratio, hence its own "none".
  if (r.movedByHand())
    text += QStringLiteral(" (TTPs moved by hand; searched: ") +
            (r.searchedRatio ? number(*r.searchedRatio, 'f', 3) : QStringLiteral("none")) +
            QStringLiteral(")");
  return text;
}

QString concentrationText(const analysis::ResultRecord& r) {
  if (!r.concentration) return QStringLiteral("none (no TTP ratio)");
  QString text = number(r.concentration->value, 'g', 4);
  if (r.movedByHand())
    text += QStringLiteral(" (TTPs moved by hand; searched: ") +
            (r.searchedConcentration ? number(r.searchedConcentration->value, 'g', 4)
                                     : QStringLiteral("none")) +
            QStringLiteral(")");
  // Doubts are added last and whether or not TTPs were moved, so a concentration resting on a
  // doubtful TTP is not printed without that warning.
  if (const QString doubt = doubtText(r); !doubt.isEmpty())
    text += QStringLiteral(" from TTPs in doubt: ") + doubt;
  return text;
}

// "A 19.31, B 23.10": what the search found where the window's TTPs were moved by hand.
QString searchedTtpsText(const analysis::ResultRecord& r) {
  QString text;
  for (std::size_t c = 0; c < r.channels.size(); ++c) {
    const analysis::ChannelRecord& channel = r.channels[c];
    // A channel that was not moved still holds the searched value in ttp, so searchedTtp is read
    // only for a moved one. Each channel adds an entry, even "not found", so here the separator
    // can follow from the channel number.
    text += (c == 0 ? QStringLiteral("A ") : QStringLiteral(", B ")) +
            optionalTtp(channel.movedByHand ? channel.searchedTtp : channel.ttp);
  }
  return text;
}

// The order of the tests decides which reason is given. A model that is not a fit is ruled out
// before the interval is looked at, so a missing interval after that can be put down to the gain
// not being told apart from 0.
QString intervalText(const analysis::ResultRecord& r) {
  if (!r.concentration) return QStringLiteral("none");
  if (!r.calibration.fitted()) return QStringLiteral("none (the model is not a fit)");
  if (!r.concentration->interval)
    return QStringLiteral("unbounded (the calibration's gain is not told apart from 0)");
  return number(r.concentration->interval->low, 'g', 4) + QStringLiteral(" to ") +
         number(r.concentration->interval->high, 'g', 4);
}

// The logarithm is the natural one: with a gain of 0.5 and an offset of 2, a concentration of 1
// has the ratio 2, since ln 1 is 0. R² is added only when the calibration has statistics.
QString modelText(const quant::CurrentCalibration& c) {
  QString text = QStringLiteral("ratio = %1 \u00b7 ln(concentration) + %2")
                     .arg(number(c.line.gain, 'g', 6), number(c.line.offset, 'g', 6));
  if (c.statistics)
    text += QStringLiteral(",  R\u00b2 = ") + number(c.statistics->rSquared, 'f', 6);
  return text;
}

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "t1 (run r1), t2 (run r2)": each channel's target and the run that holds its data.
QString targetsText(const analysis::ReactionOrigin& o) {
  QString text;
  // Channels without a target are left out, so the comma is set by whether text is already there
  // and not by position.
  for (const analysis::ReactionOrigin::Channel& c : o.channels)
    if (!c.target.empty())
      text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + fromUtf8(c.target) +
              QStringLiteral(" (run ") + fromUtf8(c.run) + QStringLiteral(", ") +
              fromUtf8(c.sampleType) + QStringLiteral(")");
  return text;
}

void header(ReportText& text, const app::ReportContent& content) {
  const analysis::ResultRecord& r = content.record;
  text.title(QStringLiteral("QUELT Analysis report: ") + QString::fromStdString(content.runName));
  std::vector<std::pair<QString, QString>> fields{
      {r.origin ? QStringLiteral("RDML file") : QStringLiteral("Run file"),
       QString::fromStdString(r.file)}};
  // Only a run with an origin gets these fields; the label of the file entry above depends on the
  // same test, so the two stay in step.
  if (const auto& o = r.origin)
    fields.insert(fields.end(), {{QStringLiteral("Experiment"), fromUtf8(o->experiment)},
                                 {QStringLiteral("Reaction"), fromUtf8(o->reaction)},
                                 {QStringLiteral("Well"), fromUtf8(o->well)},
                                 {QStringLiteral("Sample"), fromUtf8(o->sample)},
                                 {QStringLiteral("Targets (run, sample type)"), targetsText(*o)}});
  fields.insert(fields.end(),
                {{QStringLiteral("Date"), QString::fromStdString(content.created)},
                 {QStringLiteral("Program version"),
                  QStringLiteral("QUELT Analysis ") + QString::fromStdString(r.version)},
                 {QStringLiteral("SHA-256"),
                  r.sha256 ? QString::fromStdString(*r.sha256) : QStringLiteral("not readable")},
                 {QStringLiteral("Settings digest"), QString::fromStdString(r.settingsDigest)}});
  text.fields(fields);
}

QString callText(const analysis::ChannelRecord& channel) {
  // The length is passed along with the pointer, so the name does not have to end in a zero byte.
  QString text = QString::fromUtf8(quant::callName(channel.call).data(),
                                   static_cast<qsizetype>(quant::callName(channel.call).size()));
  // The decimal is dropped from 100 on: 12.34 prints as "12.3" and 150.4 as "150". The test uses
  // the unrounded value, so 99.96 prints as "100.0".
  if (channel.snr)
    text += QStringLiteral(", SNR ") + number(*channel.snr, 'f', *channel.snr < 100 ? 1 : 0);
  return text;
}

QString flagsText(const analysis::ChannelRecord& channel) {
  const std::string codes = quant::flagCodes(channel.flags);
  return codes.empty() ? QStringLiteral("-") : QString::fromStdString(codes);
}

void results(ReportText& text, const analysis::ResultRecord& r) {
  text.heading(QStringLiteral("Results"));
  std::vector<std::vector<QString>> rows;
  for (std::size_t c = 0; c < r.channels.size(); ++c) {
    const analysis::ChannelRecord& channel = r.channels[c];
    // The first channel is labelled A and a later one B. A missing threshold shows as "-", while a
    // missing TTP is spelled out as "not found".
    rows.push_back({c == 0 ? QStringLiteral("A") : QStringLiteral("B"), ttpText(channel),
                    callText(channel),
                    channel.threshold ? number(*channel.threshold, 'g', 4) : QStringLiteral("-"),
                    flagsText(channel)});
  }
  text.table({QStringLiteral("Channel"), QStringLiteral("TTP (min)"), QStringLiteral("Call"),
              QStringLiteral("Value"), QStringLiteral("Flags")},
             rows, {0.1, 0.14, 0.22, 0.14, 0.4});
  // The same processed data searched by every method.
  const char* const methods[] = {"Linear intercept", "Differential peak", "Normalized value",
                                 "Relative value"};
  std::vector<std::vector<QString>> byMethod;
  // The position in `methods` is also the index into ttpByMethod and the number compared with
  // searchMethod, so the names must stay in the order of the search methods. With searchMethod 1
  // the row "Differential peak" is marked as selected.
  for (std::size_t m = 0; m < std::size(methods); ++m)
    byMethod.push_back(
        {QString::fromLatin1(methods[m]) +
             (static_cast<int>(m) == r.searchMethod ? QStringLiteral(" (selected)") : QString()),
         optionalTtp(r.channels[0].ttpByMethod[m]), optionalTtp(r.channels[1].ttpByMethod[m])});
  text.table({QStringLiteral("TTP (min) by method"), QStringLiteral("A"), QStringLiteral("B")},
             byMethod, {0.4, 0.3, 0.3});
  std::vector<std::pair<QString, QString>> fields{
      {QStringLiteral("Search method"), QString::fromStdString(r.searchMethodName)}};
  // The searched TTPs are listed only after a move by hand; otherwise they would repeat the table
  // above.
  if (r.movedByHand())
    fields.emplace_back(QStringLiteral("Searched TTPs (min)"), searchedTtpsText(r));
  // "Extrapolated" reads "no" also when there is no concentration, since the flag is looked at
  // only if one exists.
  fields.insert(fields.end(), {{QStringLiteral("TTP ratio"), ratioText(r)},
                               {QStringLiteral("Concentration"), concentrationText(r)},
                               {QStringLiteral("95 % prediction interval"), intervalText(r)},
                               {QStringLiteral("Extrapolated"),
                                r.concentration && r.concentration->extrapolated
                                    ? QStringLiteral("yes: outside the calibrated range")
                                    : QStringLiteral("no")},
                               {QStringLiteral("Model"), modelText(r.calibration)}});
  text.fields(fields);
}

// The graphs of the analysis the report is of; without one (the window's own report), the
// window's graphs as they stand.
void graphs(ReportText& text, QCPPainter& painter, const app::ReportContent& content) {
  text.heading(QStringLiteral("Graphs"));
  // An attached analysis is drawn directly, the upper graph first, and the return keeps the
  // panel's graphs from following it. The other branch reads the live main panel, so what it draws
  // is the panel's state at that moment.
  if (content.analysis) {
    for (const bool upper : {true, false})
      drawRunGraph(painter, *content.analysis, upper, text.take(kGraphHeight));
    return;
  }
  for (int graph : {MP::RawDataGraph, MP::ProcessedDataGraph})
    drawPanelGraph(painter, graph, text.take(kGraphHeight));
}

void calibrationPoints(ReportText& text, const quant::CurrentCalibration& c) {
  // Dereferenced without a test, so the calibration must have statistics; calibration() calls this
  // only for a fitted model.
  const quant::CalibrationStatistics& s = *c.statistics;
  std::vector<std::vector<QString>> rows;
  // Residual i belongs to point i, so the residuals must be at least as many as the points.
  for (std::size_t i = 0; i < c.points.n; ++i)
    rows.push_back({number(c.points.x[i], 'g', 6), number(c.points.y[i], 'f', 4),
                    number(s.residuals[i], 'f', 4)});
  text.table(
      {QStringLiteral("Concentration"), QStringLiteral("TTP ratio"), QStringLiteral("Residual")},
      rows, {0.34, 0.33, 0.33});
  // The line has two parameters, gain and offset, which leaves n - 2 degrees of freedom: five
  // points give 3.
  text.fields(
      {{QStringLiteral("Residual SD"), number(s.residualSd, 'g', 4)},
       {QStringLiteral("Calibrated range"),
        number(s.range.low, 'g', 6) + QStringLiteral(" to ") + number(s.range.high, 'g', 6)},
       {QStringLiteral("Interval"),
        QStringLiteral("Fieller's inverse prediction for a new single run, t = %1 on %2 "
                       "degrees of freedom")
            .arg(number(s.tQuantile, 'f', 4))
            .arg(static_cast<qulonglong>(s.n - 2))}});
}

void calibration(ReportText& text, QCPPainter& painter, const analysis::ResultRecord& r) {
  text.heading(QStringLiteral("Calibration"));
  const quant::CurrentCalibration& c = r.calibration;
  // Without a fit there is no plot and no table of points, but the model is still printed, because
  // the concentration in the results was worked out with it. Returning here also keeps the
  // statistics from being read.
  if (!c.fitted()) {
    text.paragraph(QStringLiteral("No fitted model: the model shown is not the least-squares fit "
                                  "of at least three calibration points. ") +
                   modelText(c));
    return;
  }
  drawCalibrationPlot(painter, r, text.take(kCalibrationHeight));
  text.paragraph(modelText(c));
  calibrationPoints(text, c);
}

void settings(ReportText& text, const std::vector<app::SettingChange>& changes) {
  text.heading(QStringLiteral("Settings that differ from a fresh start"));
  // No changes get a sentence instead of a table that would have only its header.
  if (changes.empty()) {
    text.paragraph(QStringLiteral("None: the settings of a fresh start."));
    return;
  }
  std::vector<std::vector<QString>> rows;
  for (const app::SettingChange& change : changes)
    rows.push_back({QString::fromStdString(change.section), QString::fromStdString(change.key),
                    QString::fromStdString(change.value),
                    QString::fromStdString(change.freshValue)});
  text.table({QStringLiteral("Section"), QStringLiteral("Item"), QStringLiteral("Value"),
              QStringLiteral("Fresh start")},
             rows, {0.14, 0.3, 0.3, 0.26});
}

} // namespace

namespace {

// Draws the report; `pages` is its length for the footers (0: not known yet). Returns how many
// pages it took.
int layOutReport(QPagedPaintDevice& writer, const app::ReportContent& content, int pages) {
  // The painter lives for one pass and ends the painting on the device when it is destroyed, after
  // finish(). The second setMode does not undo the first: each call switches on one more flag,
  // here vector output and drawing without cached pixmaps.
  QCPPainter painter(&writer);
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  ReportText text(writer, painter, QString::fromStdString(content.runName), pages);
  header(text, content);
  results(text, content.record);
  graphs(text, painter, content);
  // Starts the calibration on a page of its own, however much room the graphs have left.
  text.newPage();
  calibration(text, painter, content.record);
  settings(text, content.settingsChanges);
  text.finish();
  return text.page();
}

} // namespace

void drawReport(QPagedPaintDevice& writer, const app::ReportContent& content) {
  // The first pass runs with 0 because the total is not known yet; if it counts 3 pages, the
  // second pass draws with 3. Both passes must break pages alike, so a section must not change its
  // content between them or make it depend on `pages`.
  const int pages =
      countPages([&](QPagedPaintDevice& scratch) { return layOutReport(scratch, content, 0); });
  layOutReport(writer, content, pages);
}

} // namespace quelt::report
