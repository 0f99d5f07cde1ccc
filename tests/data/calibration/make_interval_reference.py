#!/usr/bin/env python3
# Regenerate with (from the repository root, Debian's python3-scipy):
#   /usr/bin/python3 tests/data/calibration/make_interval_reference.py tests/data/calibration
#
# Reference values for the calibration statistics, computed independently of the program's
# closed form: the line by numpy.polyfit, the t quantile by scipy.stats.t, and the interval by
# finding numerically (scipy.optimize.brentq) where the run's ratio meets each edge of the 95 %
# prediction band of a new single run. Whether the band closes at all comes from the slope's
# t test (scipy.stats.linregress): it closes exactly when the slope differs from 0 at 5 %.
import sys
from pathlib import Path

import numpy as np
from scipy import optimize, stats

out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)


def fmt(v):
    return "%.17g" % v


# (name, concentrations, ratios, ratios of new runs)
CASES = [
    # The dilution series of examples/settings/calibrated_model.ini: inside, above and below.
    ("dilution",
     [10, 100, 1000, 10000, 100000, 1000000],
     [1.590224813321088, 1.400096080707794, 1.205824698963876, 0.9994786862894494,
      0.8057333816483473, 0.6008614790064812],
     [1.101, 1.4, 1.7, 0.5, 0.6008614790064812]),
    # Three points: one degree of freedom, a wide t.
    ("three points", [2.5, 40, 900], [1.52, 1.21, 0.93], [1.2, 1.0, 1.6]),
    # Scatter about a steep line, unevenly spaced.
    ("scattered", [3, 30, 50, 700, 2000, 90000], [1.71, 1.48, 1.49, 1.18, 1.02, 0.71],
     [1.3, 0.9, 1.75]),
    # A slope that cannot be told from 0: the band never closes.
    ("flat", [10, 100, 1000, 10000], [1.2, 0.9, 1.25, 0.95], [1.1]),
]


def band_edge(x, fit, s, t, n, mean_x, sxx, sign):
    centre = np.polyval(fit, x)
    return centre + sign * t * s * np.sqrt(1 + 1 / n + (x - mean_x) ** 2 / sxx)


def crossing(y0, fit, s, t, n, mean_x, sxx, sign, x_hat):
    f = lambda x: band_edge(x, fit, s, t, n, mean_x, sxx, sign) - y0
    step = 1.0
    while f(x_hat - step) * f(x_hat + step) > 0:
        step *= 2
    # On one edge the root lies on one side of the estimate only: search that side.
    lo, hi = (x_hat - step, x_hat) if f(x_hat - step) * f(x_hat) <= 0 else (x_hat, x_hat + step)
    return optimize.brentq(f, lo, hi, xtol=1e-15, rtol=4 * np.finfo(float).eps, maxiter=500)


with open(out / "interval_reference.txt", "w") as f:
    f.write("# case NAME / point C RATIO / line GAIN OFFSET / residual R (per point) / sd S / t T /\n")
    f.write("# r2 R2 /\n")
    f.write("# run RATIO ESTIMATE (LOW HIGH | unbounded) EXTRAPOLATED(0|1)\n")
    for name, conc, ratios, runs in CASES:
        c = np.array(conc, dtype=float)
        y = np.array(ratios, dtype=float)
        x = np.log(c)
        n = len(x)
        fit = np.polyfit(x, y, 1)
        residuals = y - np.polyval(fit, x)
        s = np.sqrt(np.sum(residuals ** 2) / (n - 2))
        t = stats.t.ppf(0.975, n - 2)
        mean_x = x.mean()
        sxx = np.sum((x - mean_x) ** 2)
        regression = stats.linregress(x, y)
        closes = regression.pvalue < 0.05
        f.write(f"case {name}\n")
        for ci, yi in zip(c, y):
            f.write(f"point {fmt(ci)} {fmt(yi)}\n")
        f.write(f"line {fmt(fit[0])} {fmt(fit[1])}\n")
        for r in residuals:
            f.write(f"residual {fmt(r)}\n")
        f.write(f"sd {fmt(s)}\n")
        f.write(f"t {fmt(t)}\n")
        f.write(f"r2 {fmt(regression.rvalue ** 2)}\n")
        for y0 in runs:
            x_hat = (y0 - fit[1]) / fit[0]
            estimate = np.exp(x_hat)
            extrapolated = int(estimate < c.min() or estimate > c.max())
            if closes:
                ends = sorted(crossing(y0, fit, s, t, n, mean_x, sxx, sign, x_hat)
                              for sign in (+1, -1))
                interval = f"{fmt(np.exp(ends[0]))} {fmt(np.exp(ends[1]))}"
            else:
                interval = "unbounded"
            f.write(f"run {fmt(y0)} {fmt(estimate)} {interval} {extrapolated}\n")
