/*
 * Lays out the report of one plate on a paged device and turns it into PDF bytes or a file. The
 * file is written from a PDF rendered whole in memory, and that rendering goes through the same
 * drawing routine a caller can use on its own device. The routine lays the report out twice: once
 * on a scratch device to learn the page count, then on the real one with that count for the
 * footers. Within a pass the sections share one ReportText and one painter, and the order of the
 * calls sets the order in the report.
 */
#include "report/plate_report.h"

#include "plate/plate_output.h"
#include "plate/plate_qc.h"
#include "report/plate_figures.h"
#include "report/report_text.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <cmath>
#include <string_view>

namespace quelt::report {

namespace {

// Heights passed to ReportText::take, in points at the 72 dots per inch that plateReportPdf sets.
// A4 is 842 points high, so a large map and a curve, 540 together, take up less than one page.
constexpr double kMapHeight = 190;
constexpr double kLargeMapHeight = 300;
constexpr double kCurveHeight = 240;

QString qtext(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// An absent value, an infinity and a NaN all print as "-", so callers can pass optionals straight
// through without testing them first.
QString number(std::optional<double> value) {
  return value && std::isfinite(*value) ? QString::fromStdString(plate::readableNumber(*value))
                                        : QStringLiteral("-");
}

// Keeps a set number of decimals: fixed(23.456, 2) gives "23.46". Absent and non-finite values
// give "-", as in number().
QString fixed(std::optional<double> value, int decimals) {
  return value && std::isfinite(*value) ? QString::number(*value, 'f', decimals)
                                        : QStringLiteral("-");
}

QString ttpUnit(plate::TtpUnit unit) {
  return unit == plate::TtpUnit::Cycle ? QStringLiteral("cycles") : QStringLiteral("min");
}

// The asterisk marks an extrapolated estimate. Its meaning is printed only in the note below the
// wells table, so the two must change together.
QString estimateText(const std::optional<plate::Estimate>& e) {
  if (!e) return QStringLiteral("-");
  return number(e->value) + (e->extrapolated ? QStringLiteral("*") : QString());
}

// An estimate can exist without an interval, so the interval is tested on its own; the estimate's
// column then shows a value while this one shows "-".
QString intervalText(const std::optional<plate::Estimate>& e) {
  if (!e || !e->interval) return QStringLiteral("-");
  return number(e->interval->low) + QStringLiteral(" to ") + number(e->interval->high);
}

void header(ReportText& text, const app::PlateReportContent& c) {
  text.title(QStringLiteral("QUELT Analysis plate report"));
  std::vector<std::pair<QString, QString>> fields{
      {QStringLiteral("Plate"), QString::fromStdString(c.source)}};
  // Each file gets its own entry, with the hash on a second line of the value. A file without a
  // hash stays listed and is marked as not readable.
  for (const app::SourceFile& file : c.files)
    fields.push_back(
        {QStringLiteral("File"), QString::fromStdString(file.name) + QStringLiteral("\nSHA-256 ") +
                                     (file.sha256 ? QString::fromStdString(*file.sha256)
                                                  : QStringLiteral("not readable"))});
  fields.insert(fields.end(),
                {{QStringLiteral("Date"), QString::fromStdString(c.created)},
                 {QStringLiteral("Program version"),
                  QStringLiteral("QUELT Analysis ") + QString::fromStdString(c.version)},
                 {QStringLiteral("Search method"), QString::fromStdString(c.searchMethod)},
                 {QStringLiteral("TTP unit"), ttpUnit(c.summary.ttpUnit)},
                 {QStringLiteral("Settings digest"), QString::fromStdString(c.settingsDigest)}});
  // The separator goes in front of a name only when another is already there: A1 and B2 give "A1,
  // B2". No wells leave the string empty, which prints as "none".
  QString excluded;
  for (const std::string& well : c.excluded)
    excluded +=
        (excluded.isEmpty() ? QString() : QStringLiteral(", ")) + QString::fromStdString(well);
  fields.push_back(
      {QStringLiteral("Excluded wells"), excluded.isEmpty() ? QStringLiteral("none") : excluded});
  text.fields(fields);
}

// Lists the targets in the order in which the wells first name them, each once: wells with the
// targets x, y, x give x, y. This order is also that of the target sections in the report.
std::vector<std::string> targetsOf(const plate::PlateSummary& s) {
  std::vector<std::string> targets;
  for (const plate::WellResult& w : s.wells)
    if (std::find(targets.begin(), targets.end(), w.target) == targets.end())
      targets.push_back(w.target);
  return targets;
}

// Names the rule behind the figure, because the number means something different under each: the
// two fits give a LOD95, while the lowest fully detected level is only an upper bound, hence
// "below".
QString lodText(const plate::StandardCurve& curve) {
  switch (curve.lod.rule) {
  case plate::LodRule::Logistic:
    return number(curve.lod.quantity) + QStringLiteral(" (LOD95, logistic fit)");
  case plate::LodRule::OneHit:
    return number(curve.lod.quantity) + QStringLiteral(" (LOD95, one-hit fit)");
  case plate::LodRule::BelowLowestFull:
    return QStringLiteral("below ") + number(curve.lod.quantity) +
           QStringLiteral(", the lowest level fully detected");
  case plate::LodRule::None:
    break;
  }
  return QStringLiteral("none");
}

void curveFigures(ReportText& text, const plate::StandardCurve& curve) {
  // The optional is dereferenced without a test, so the curve must have a fitted line; targets()
  // calls this only after checking that.
  const plate::LineFit& line = *curve.line;
  const QString unit = ttpUnit(curve.ttpUnit);
  const std::optional<plate::Range> range = plate::calibratedRange(curve);
  const std::optional<double> efficiency = plate::efficiencyOf(curve);
  // The efficiency is a fraction and is printed in percent, so 0.95 becomes "95.0 %". The unit
  // after the calibrated range is added only when the curve has one, which avoids a trailing
  // blank.
  text.fields(
      {{QStringLiteral("Line"), QStringLiteral("TTP = %1 \u00b7 log10(quantity) + %2 (%3)")
                                    .arg(fixed(line.slope, 4), fixed(line.intercept, 3), unit)},
       {QStringLiteral("R\u00b2"), fixed(line.rSquared, 4)},
       {QStringLiteral("Efficiency"),
        efficiency ? fixed(*efficiency * 100.0, 1) + " %" : QStringLiteral("none on a time axis")},
       {QStringLiteral("Residual SD"), fixed(line.residualSd, 3) + " " + unit},
       {QStringLiteral("Wells, levels"), QStringLiteral("%1 wells on %2 levels")
                                             .arg(static_cast<qulonglong>(line.n))
                                             .arg(plate::fittedLevelCount(curve))},
       {QStringLiteral("Calibrated range"),
        range ? number(range->low) + QStringLiteral(" to ") + number(range->high) +
                    (curve.unit.empty() ? QString() : " " + QString::fromStdString(curve.unit))
              : QStringLiteral("-")},
       {QStringLiteral("LOD"), lodText(curve)},
       {QStringLiteral("LOQ (CV \u2264 25 %)"), number(curve.loq)}});
  std::vector<std::vector<QString>> rows;
  // Levels left out of the fit are listed too, marked "no", so the table accounts for the whole
  // curve. A cv of 0.123 prints as "12.3 %".
  for (const plate::StandardLevel& level : curve.levels)
    rows.push_back({number(level.quantity), QString::number(level.wells.size()),
                    QString::number(level.detected),
                    level.inFit ? QStringLiteral("yes") : QStringLiteral("no"),
                    level.cv ? fixed(*level.cv * 100.0, 1) + " %" : QStringLiteral("-")});
  // The column widths are shares that add up to 1, so widening one column means narrowing another.
  text.table({QStringLiteral("Level"), QStringLiteral("Wells"), QStringLiteral("Detected"),
              QStringLiteral("In fit"), QStringLiteral("CV of back-calculated")},
             rows, {0.2, 0.15, 0.15, 0.15, 0.35});
}

void targets(ReportText& text, QCPPainter& painter, const plate::PlateSummary& s) {
  // Counts the entries of all targets together, so the maps of one report share one height: 96
  // entries give 190, 97 give 300.
  const bool large = s.wells.size() > 96;
  for (const std::string& target : targetsOf(s)) {
    text.heading(QStringLiteral("Target ") + QString::fromStdString(target));
    drawPlateMap(painter, s, target, text.take(large ? kLargeMapHeight : kMapHeight));
    const auto curve =
        std::find_if(s.curves.begin(), s.curves.end(),
                     [&](const plate::StandardCurve& c) { return c.target == target; });
    // A missing plot has two kinds of reason, each with its own text: no curve for the target at
    // all, or a curve without a fitted line. Both go on to the next target before space for the
    // plot is taken, and the second test guards the use of the line further down.
    if (curve == s.curves.end()) {
      text.paragraph(
          QStringLiteral("No standard curve: no standard of this target has a quantity."));
      continue;
    }
    if (!curve->line) {
      text.paragraph(curve->unitsDiffer
                         ? QStringLiteral("No standard curve: the standards give different units.")
                         : QStringLiteral("No standard curve: it needs three detected standard "
                                          "wells on two fully detected levels."));
      continue;
    }
    drawStandardCurvePlot(painter, s, *curve, text.take(kCurveHeight));
    curveFigures(text, *curve);
  }
}

// The indices count into s.wells and are not range-checked, so they must come from the same
// summary.
QString wellNames(const std::vector<std::size_t>& indices, const plate::PlateSummary& s) {
  QString names;
  for (std::size_t i : indices)
    names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
             QString::fromStdString(s.wells[i].well);
  return names.isEmpty() ? QStringLiteral("-") : names;
}

void groups(ReportText& text, const plate::PlateSummary& s) {
  text.heading(QStringLiteral("Replicate groups"));
  std::vector<std::vector<QString>> rows;
  // The fourth column sets the detected wells against all wells of the group: two of three print
  // as "2/3".
  for (const plate::ReplicateGroup& g : s.groups)
    rows.push_back({QString::fromStdString(g.sample), QString::fromStdString(g.target),
                    qtext(plate::sampleTypeCode(g.type)),
                    QStringLiteral("%1/%2").arg(g.detected.size()).arg(g.wells.size()),
                    fixed(g.ttpMean, 2), fixed(g.ttpSd, 3), estimateText(g.estimate),
                    intervalText(g.estimate), wellNames(g.outliers, s)});
  text.table({QStringLiteral("Sample"), QStringLiteral("Target"), QStringLiteral("Type"),
              QStringLiteral("Pos."), QStringLiteral("Mean"), QStringLiteral("SD"),
              QStringLiteral("Estimate"), QStringLiteral("95 % interval"),
              QStringLiteral("Outliers")},
             rows, {0.2, 0.1, 0.06, 0.06, 0.08, 0.07, 0.1, 0.2, 0.13});
}

void qc(ReportText& text, const plate::PlateSummary& s) {
  text.heading(QStringLiteral("Quality checks"));
  // An empty list gets a sentence of its own, so a plate without findings does not leave a bare
  // heading.
  if (s.qc.empty()) text.paragraph(QStringLiteral("Nothing found."));
  for (const plate::QcFinding& finding : s.qc)
    text.fields({{QString::fromStdString(finding.code), QString::fromStdString(finding.text)}});
}

void wells(ReportText& text, const plate::PlateSummary& s) {
  text.heading(QStringLiteral("Wells"));
  std::vector<std::vector<QString>> rows;
  // s.figures runs parallel to s.wells: entry i of both belongs to the same well, which is why the
  // loop counts instead of iterating over the wells.
  for (std::size_t i = 0; i < s.wells.size(); ++i) {
    const plate::WellResult& w = s.wells[i];
    QString flags = QString::fromStdString(quant::flagCodes(w.flags));
    // Both words are put in front of the codes, the exclusion last, so an excluded outlier reads
    // "excluded outlier" and then its flag codes.
    if (s.figures[i].outlier) flags = QStringLiteral("outlier ") + flags;
    if (w.excluded) flags = QStringLiteral("excluded ") + flags;
    rows.push_back({QString::fromStdString(w.well), QString::fromStdString(w.sample),
                    qtext(plate::sampleTypeCode(w.type)), QString::fromStdString(w.target),
                    w.quantity ? number(w.quantity->value) : QStringLiteral("-"), fixed(w.ttp, 2),
                    qtext(quant::callName(w.call)), fixed(w.snr, 1),
                    estimateText(s.figures[i].estimate), intervalText(s.figures[i].estimate),
                    flags.isEmpty() ? QStringLiteral("-") : flags});
  }
  text.table({QStringLiteral("Well"), QStringLiteral("Sample"), QStringLiteral("Type"),
              QStringLiteral("Target"), QStringLiteral("Qty"), QStringLiteral("TTP"),
              QStringLiteral("Call"), QStringLiteral("SNR"), QStringLiteral("Estimate"),
              QStringLiteral("95 % interval"), QStringLiteral("Flags")},
             rows, {0.05, 0.14, 0.06, 0.08, 0.07, 0.07, 0.09, 0.07, 0.09, 0.17, 0.11});
  // Explains marks from two tables: "Pos." from the replicate groups, and the asterisk that
  // estimateText adds in both.
  text.paragraph(QStringLiteral("TTP in ") + ttpUnit(s.ttpUnit) +
                 QStringLiteral("; Pos.: positive wells of the group; * outside the calibrated "
                                "range (extrapolated)."));
}

void settings(ReportText& text, const std::vector<app::SettingChange>& changes) {
  text.heading(QStringLiteral("Settings that differ from a fresh start"));
  std::vector<std::vector<QString>> rows;
  for (const app::SettingChange& change : changes)
    rows.push_back({QString::fromStdString(change.section), QString::fromStdString(change.key),
                    QString::fromStdString(change.value),
                    QString::fromStdString(change.freshValue)});
  text.table({QStringLiteral("Section"), QStringLiteral("Item"), QStringLiteral("Value"),
              QStringLiteral("Fresh start")},
             rows, {0.14, 0.3, 0.3, 0.26});
}

// Draws the report; `pages` is its length for the footers (0: not known yet). Returns how many
// pages it took.
int layOutPlateReport(QPagedPaintDevice& writer, const app::PlateReportContent& content,
                      int pages) {
  // One painter serves text and figures, and its destruction on return ends the painting on the
  // device. setMode adds a flag to those already set, so both modes hold: vector drawing, and no
  // cached pixmaps for labels, which would put bitmaps into the PDF.
  QCPPainter painter(&writer);
  painter.setMode(QCPPainter::pmVectorized);
  painter.setMode(QCPPainter::pmNoCaching);
  ReportText text(writer, painter, QString::fromStdString(content.source), pages);
  header(text, content);
  targets(text, painter, content.summary);
  groups(text, content.summary);
  qc(text, content.summary);
  wells(text, content.summary);
  settings(text, content.settingsChanges);
  text.finish();
  return text.page();
}

} // namespace

void drawPlateReport(QPagedPaintDevice& writer, const app::PlateReportContent& content) {
  // The footers of the first pages need a total that is known only at the end, so a trial pass
  // with 0 counts the pages. The count fits the second pass only if both break pages at the same
  // places, so the layout must not come to depend on `pages` beyond the footers.
  const int pages = countPages(
      [&](QPagedPaintDevice& scratch) { return layOutPlateReport(scratch, content, 0); });
  layOutPlateReport(writer, content, pages);
}

QByteArray plateReportPdf(const app::PlateReportContent& content) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    // The block destroys the writer before `bytes` is returned, so nothing is left to write into
    // the buffer by then.
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one device unit is one point, and without page margins the painter's
    // origin is the corner of the sheet.
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setCreator(QStringLiteral("QUELT Analysis ") + QString::fromStdString(content.version));
    writer.setTitle(QStringLiteral("QUELT Analysis plate report: ") +
                    QString::fromStdString(content.source));
    drawPlateReport(writer, content);
  }
  return bytes;
}

files::WriteResult writePlateReport(const app::PlateReportContent& content,
                                    const std::filesystem::path& path) {
  // The PDF is finished in memory before the file is touched. The view carries an explicit length
  // because PDF data may hold zero bytes, and `bytes` outlives the write that reads it.
  const QByteArray bytes = plateReportPdf(content);
  return files::writeWholeFile(
      path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace quelt::report
