/*
 * Turns a plate summary into the cells PlateGrid draws for one target. plateMap makes two passes:
 * the first collects the target's wells and how far they reach, which picks the grid; the second
 * places each well on it and fills in colour, marks and tooltip. The order matters, because a
 * numbered well has no row or column until the grid's width is known.
 */
#include "panel/qt/plate_map.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace quelt::panel::qt {

namespace {

struct Grid {
  int rows;
  int columns;
};
// In ascending order, since plateMap takes the first that fits; the last is its fallback.
constexpr Grid kGrids[] = {{6, 8}, {8, 12}, {16, 24}};

// Row and column of a well named A1 ... P24.
std::optional<std::pair<int, int>> namedPosition(const std::string& well) {
  const auto name = plate::wellName(well);
  if (!name) return std::nullopt;
  // "B12" gives row 1, column 11, both counted from 0.
  return std::pair{(*name)[0] - 'A', std::stoi(name->substr(1)) - 1};
}

// A well numbered 1 ... n (as some cyclers write RDML) counts row by row on the grid.
std::optional<int> wellNumber(const std::string& well) {
  int n = 0;
  const auto [end, error] = std::from_chars(well.data(), well.data() + well.size(), n);
  // The whole text must be a number from 1 up: "12a", "0" and values too large for an int are
  // refused.
  if (error != std::errc() || end != well.data() + well.size() || n < 1) return std::nullopt;
  return n;
}

QString number(double value) {
  // Four significant digits: 123456 reads "1.235e+05".
  return QString::number(value, 'g', 4);
}

QString tipOf(const plate::WellResult& w, const plate::WellFigures& f, plate::TtpUnit unit) {
  QStringList lines;
  QString who = QString::fromStdString(w.well + "  " + w.sample) + " (" +
                QString::fromUtf8(plate::sampleTypeCode(w.type).data()) + ")";
  if (w.quantity)
    who += QObject::tr(", quantity %1 %2")
               .arg(number(w.quantity->value), QString::fromStdString(w.quantity->unit));
  lines << who.trimmed() << QObject::tr("Target %1").arg(QString::fromStdString(w.target));
  const QString unitName = QString::fromUtf8(plate::ttpUnitName(unit).data());
  // The texts go in through one arg call, so a percent sign inside one of them is not taken for a
  // placeholder.
  lines << QObject::tr("TTP %1, %2, SNR %3")
               .arg(w.ttp ? number(*w.ttp) + " " + unitName : QObject::tr("not found"),
                    QString::fromUtf8(quant::callName(w.call).data()),
                    std::isfinite(w.snr) ? QString::number(w.snr, 'f', 1) : QStringLiteral("-"));
  if (f.estimate) {
    QString estimate = QObject::tr("Estimate %1").arg(number(f.estimate->value));
    if (f.estimate->interval)
      estimate += QObject::tr(" (95 %: %1 to %2)")
                      .arg(number(f.estimate->interval->low), number(f.estimate->interval->high));
    if (f.estimate->extrapolated) estimate += QObject::tr(", extrapolated");
    lines << estimate;
  }
  if (!w.flags.empty())
    lines << QObject::tr("Flags: %1").arg(QString::fromStdString(quant::flagCodes(w.flags)));
  if (f.outlier) lines << QObject::tr("Outlier of its replicate group");
  if (w.excluded) lines << QObject::tr("Excluded from the plate's figures");
  return lines.join(QLatin1Char('\n'));
}

} // namespace

QColor callColour(quant::Call call) {
  switch (call) {
  case quant::Call::Positive:
    return {40, 150, 70};
  case quant::Call::Negative:
    return {225, 225, 225};
  case quant::Call::Invalid:
    break;
  }
  // Invalid and any value outside the enum end up here.
  return {230, 150, 40};
}

PlateMap plateMap(const plate::PlateSummary& s, const std::string& target) {
  std::vector<std::size_t> shown;
  int rows = 0, columns = 0, count = 0;
  for (std::size_t i = 0; i < s.wells.size(); ++i) {
    if (s.wells[i].target != target) continue;
    shown.push_back(i);
    if (const auto at = namedPosition(s.wells[i].well)) {
      rows = std::max(rows, at->first + 1);
      columns = std::max(columns, at->second + 1);
    } else if (const auto n = wellNumber(s.wells[i].well)) {
      count = std::max(count, *n);
    }
  }
  // Stays at 16 x 24 if no grid holds all the wells; those beyond it are left out below.
  PlateMap map{kGrids[2].rows, kGrids[2].columns, {}};
  for (const Grid g : kGrids)
    if (rows <= g.rows && columns <= g.columns && count <= g.rows * g.columns) {
      map.rows = g.rows;
      map.columns = g.columns;
      break;
    }
  for (const std::size_t i : shown) {
    const plate::WellResult& w = s.wells[i];
    std::optional<std::pair<int, int>> at = namedPosition(w.well);
    // Number 13 on 8 x 12 gives 12 / 12 = row 1 and 12 % 12 = column 0, which is B1. A name wins
    // over a number.
    if (const auto n = wellNumber(w.well); !at && n && *n <= map.rows * map.columns)
      at = std::pair{(*n - 1) / map.columns, (*n - 1) % map.columns};
    if (!at || at->first >= map.rows || at->second >= map.columns) continue;
    // The cell keeps the well's index in the summary, which is what the grid's signals hand back.
    // The same index reads the figures, so they must run parallel to the wells.
    map.cells.push_back({i, at->first, at->second, callColour(w.call),
                         QString::fromUtf8(plate::sampleTypeCode(w.type).data()), !w.flags.empty(),
                         s.figures[i].outlier, w.excluded, tipOf(w, s.figures[i], s.ttpUnit)});
  }
  return map;
}

} // namespace quelt::panel::qt
