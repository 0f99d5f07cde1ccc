/*
 * Turns wells, standard curves, replicate groups and QC findings into lists of named fields. The
 * four public functions fix the names and their order, and small helpers turn figures into values
 * that may be absent, so a missing fit or estimate leaves its field in the list without a value.
 * Where a group holds indices of wells, the fields give the wells' names.
 */
#include "plate/plate_fields.h"

#include "plate/plate_output.h"

namespace quelt::plate {

namespace {

std::optional<std::string> text(std::string value) {
  return value;
}

// Gives an optional, since a conditional expression cannot mix a plain double with std::nullopt.
std::optional<double> number(double value) {
  return value;
}

// Empty in two cases: no estimate at all, or an estimate without an interval. In the second,
// value() still returns the figure.
std::optional<double> low(const std::optional<Estimate>& estimate) {
  if (!estimate || !estimate->interval) return std::nullopt;
  return estimate->interval->low;
}

std::optional<double> high(const std::optional<Estimate>& estimate) {
  if (!estimate || !estimate->interval) return std::nullopt;
  return estimate->interval->high;
}

std::optional<double> value(const std::optional<Estimate>& estimate) {
  if (!estimate) return std::nullopt;
  return estimate->value;
}

// Serves the fitted line as well as the calibrated range; member runs only when there is one, so
// the lambdas need no check of their own.
template <class T, class F>
std::optional<double> fromLine(const std::optional<T>& line, F member) {
  if (!line) return std::nullopt;
  return member(*line);
}

Names flagCodesOf(quant::FlagSet flags) {
  Names codes;
  for (quant::Flag flag : flags.list())
    codes.emplace_back(quant::flagCode(flag));
  return codes;
}

// The indices must be positions in this same vector, as operator[] does not check them; {0, 2}
// with wells A1, A2, A3 gives A1, A3.
Names namesOf(const std::vector<std::size_t>& indices, const std::vector<WellResult>& wells) {
  Names names;
  for (std::size_t index : indices)
    names.push_back(wells[index].well);
  return names;
}

std::vector<Fields> levelFields(const StandardCurve& curve) {
  std::vector<Fields> levels;
  for (const StandardLevel& level : curve.levels)
    levels.push_back({{"quantity", number(level.quantity)},
                      {"wells", number(static_cast<double>(level.wells.size()))},
                      {"detected", number(level.detected)},
                      {"in_fit", level.inFit},
                      {"cv", level.cv}});
  return levels;
}

} // namespace

Fields wellFields(const WellResult& well, const WellFigures& figures) {
  // A quantity and its unit are present or absent together. Without an estimate, extrapolated is
  // false rather than absent, so it has to be read together with estimate.
  return {{"well", text(well.well)},
          {"sample", text(well.sample)},
          {"type", text(std::string(sampleTypeCode(well.type)))},
          {"target", text(well.target)},
          {"quantity", well.quantity ? number(well.quantity->value) : std::nullopt},
          {"quantity_unit", well.quantity ? text(well.quantity->unit) : std::nullopt},
          {"ttp", well.ttp},
          {"call", text(std::string(quant::callName(well.call)))},
          {"snr", number(well.snr)},
          {"flags", flagCodesOf(well.flags)},
          {"estimate", value(figures.estimate)},
          {"estimate_low", low(figures.estimate)},
          {"estimate_high", high(figures.estimate)},
          {"extrapolated", figures.estimate && figures.estimate->extrapolated},
          {"outlier", figures.outlier},
          {"excluded", well.excluded}};
}

Fields curveFields(const StandardCurve& curve) {
  const std::optional<Range> range = calibratedRange(curve);
  const auto& line = curve.line;
  // Without a line, wells and levels are 0 while slope, intercept, r2 and residual_sd are absent.
  // Here wells counts the points of the fit, whereas in each entry of detection it counts that
  // level's wells. The unit is withheld when unitsDiffer is set.
  return {
      {"target", text(curve.target)},
      {"axis", text(std::string(ttpUnitName(curve.ttpUnit)))},
      {"slope", fromLine(line, [](const LineFit& l) { return l.slope; })},
      {"intercept", fromLine(line, [](const LineFit& l) { return l.intercept; })},
      {"r2", fromLine(line, [](const LineFit& l) { return l.rSquared; })},
      {"efficiency", efficiencyOf(curve)},
      {"residual_sd", fromLine(line, [](const LineFit& l) { return l.residualSd; })},
      {"wells", number(line ? static_cast<double>(line->n) : 0.0)},
      {"levels", number(line ? fittedLevelCount(curve) : 0)},
      {"range_low", fromLine(range, [](const Range& r) { return r.low; })},
      {"range_high", fromLine(range, [](const Range& r) { return r.high; })},
      {"lod", curve.lod.quantity},
      {"loq", curve.loq},
      {"quantity_unit", curve.unitsDiffer ? std::nullopt : text(curve.unit)},
      {"lod_rule", lodRuleName(curve.lod.rule)},
      {"detection", levelFields(curve)},
  };
}

Fields groupFields(const ReplicateGroup& group, const std::vector<WellResult>& wells) {
  // positive is a count but wells a list of names: three wells with two detected give three names
  // and 2.
  return {{"sample", text(group.sample)},
          {"target", text(group.target)},
          {"type", text(std::string(sampleTypeCode(group.type)))},
          {"wells", namesOf(group.wells, wells)},
          {"positive", number(static_cast<double>(group.detected.size()))},
          {"ttp_mean", group.ttpMean},
          {"ttp_sd", group.ttpSd},
          {"estimate", value(group.estimate)},
          {"estimate_low", low(group.estimate)},
          {"estimate_high", high(group.estimate)},
          {"extrapolated", group.estimate && group.estimate->extrapolated},
          {"outliers", namesOf(group.outliers, wells)}};
}

Fields qcFields(const QcFinding& finding) {
  // A finding without a target has that field absent rather than blank.
  return {{"code", text(finding.code)},
          {"target", finding.target.empty() ? std::nullopt : text(finding.target)},
          {"wells", finding.wells},
          {"text", text(finding.text)}};
}

} // namespace quelt::plate
