/*
 * Takes a cropped run through decimation, negative subtraction, differentiation and normalisation,
 * gathering each result and the updated tables in one Processed value.
 */
#include "pipeline/processing.h"

#include "pipeline/negative_subtraction.h"
#include "pipeline/normalisation.h"

#include <utility>

namespace quelt::pipeline {

Processed processRun(const data::Block& cropped, const ProcessSettings& s) {
  Processed out;
  out.decimation = decimationFor(s.decimationType, s.resolution, s.interval);
  out.decimated = decimate(cropped, s.decimationType, out.decimation);
  out.norm = s.norm;
  // Times typed into the table survive an edit of the table itself.
  if (!s.timesTyped)
    writeNormalisationTimes(out.decimated, s.normTime, s.posTime, out.decimation, s.interval,
                            out.norm);
  // The marks depend on the time axis alone, which the subtraction leaves as it is, so they hold
  // both before and after it.
  const NormMarks marks = normalisationSamples(out.decimated, out.norm);
  out.subNeg = s.subNeg;
  subtractNegative(out.decimated, s.subtractNeg, s.factorsTyped, marks, out.subNeg);

  // The subtraction changed the decimated run in place, so slopes, flatness, levels and scaled
  // curves all come from the corrected data.
  out.differentiated = differentiate(out.decimated, out.decimation.step);
  writeFlatness(out.differentiated, marks, out.subNeg);
  writeNormalisationValues(out.decimated, marks, out.norm);
  NormalisedRuns runs = normalise(out.decimated, out.norm);
  out.normalised = std::move(runs.normalised);
  out.relative = std::move(runs.relative);
  return out;
}

} // namespace quelt::pipeline
