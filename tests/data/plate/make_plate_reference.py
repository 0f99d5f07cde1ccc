#!/usr/bin/env python3
# Regenerate with (from the repository root, Debian's python3-scipy):
#   /usr/bin/python3 tests/data/plate/make_plate_reference.py tests/data/plate
#
# Reference values for the plate's standard curves and detection limits, computed independently
# of the program's closed forms:
# - the line by numpy.polyfit, the t quantile by scipy.stats.t, and the interval of the mean TTP
#   of k replicate wells by finding numerically (scipy.optimize.brentq) where that mean meets
#   each edge of the 95 % prediction band of a mean of k new wells,
#   line(x) +- t s sqrt(1/k + 1/n + (x - mean x)^2 / Sxx); whether the band closes at all comes
#   from the slope's t test (scipy.stats.linregress);
# - the detection limit by maximising the likelihood of every single well (0 or 1) with
#   scipy.optimize: the logistic curve in log10(quantity) where detected and undetected wells
#   overlap, else the one-hit curve 1 - exp(-quantity / q0); the LOD95 from it.
import csv
import sys
from pathlib import Path

import numpy as np
from scipy import optimize, special, stats

out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)


def fmt(v):
    return "%.17g" % v


def rnase_p_cases():
    with open(out / "qpcr_rnasep_standards_wells.csv") as f:
        rows = list(csv.DictReader(f))
    standards = [(float(r["quantity"]), float(r["cq_in_file"])) for r in rows
                 if r["sample_type"] == "std"]
    queries = []
    for sample in ("pop1_RNase P", "pop2_RNase P"):
        cqs = [float(r["cq_in_file"]) for r in rows if r["sample"] == sample]
        queries.append((float(np.mean(cqs)), len(cqs)))
        queries.append((cqs[0], 1))
    return ("rnase p cycler cq", standards, queries)


# (name, [(quantity, ttp)], [(mean ttp, replicates)])
CASES = [
    rnase_p_cases(),
    # Tenfold dilutions in duplicate, scatter of a few tenths of a cycle; queries inside, beyond
    # both ends, and for one to four replicates.
    ("tenfold duplicates",
     [(10, 33.41), (10, 33.02), (100, 29.87), (100, 30.12), (1000, 26.55), (1000, 26.31),
      (1e4, 23.18), (1e4, 22.96), (1e5, 19.72), (1e5, 19.95), (1e6, 16.38), (1e6, 16.59)],
     [(25.0, 1), (25.0, 2), (25.0, 4), (35.2, 3), (14.1, 2), (30.0, 1)]),
    # Minutes of an isothermal assay: few points, a wide t.
    ("isothermal minutes", [(1, 19.6), (10, 16.1), (100, 12.2), (100, 12.5)],
     [(14.0, 1), (14.0, 3)]),
    # A slope that cannot be told from 0: the band never closes.
    ("flat", [(10, 30.2), (100, 29.1), (1000, 30.6), (10000, 29.4)], [(30.0, 1), (30.0, 3)]),
]

# (name, [(quantity, wells, detected)])
LOD_CASES = [
    ("one partial level", [(10, 3, 2)] + [(10.0 ** e, 3, 3) for e in range(2, 9)]),
    ("two partial levels", [(1, 8, 0), (3, 8, 2), (10, 8, 6), (30, 8, 8), (100, 8, 8)]),
    ("not monotone", [(10, 4, 1), (100, 4, 4), (1000, 4, 3)]),
    ("halves", [(5, 12, 1), (20, 12, 6), (80, 12, 11)]),
]


def band_edge(x, fit, s, t, n, mean_x, sxx, k, sign):
    return np.polyval(fit, x) + sign * t * s * np.sqrt(1 / k + 1 / n + (x - mean_x) ** 2 / sxx)


def crossing(y0, fit, s, t, n, mean_x, sxx, k, sign, x_hat):
    f = lambda x: band_edge(x, fit, s, t, n, mean_x, sxx, k, sign) - y0
    step = 1.0
    while f(x_hat - step) * f(x_hat + step) > 0:
        step *= 2
    lo, hi = (x_hat - step, x_hat) if f(x_hat - step) * f(x_hat) <= 0 else (x_hat, x_hat + step)
    return optimize.brentq(f, lo, hi, xtol=1e-15, rtol=4 * np.finfo(float).eps, maxiter=500)


def well_outcomes(levels):
    x = np.concatenate([[np.log10(q)] * n for q, n, _ in levels])
    y = np.concatenate([[1.0] * d + [0.0] * (n - d) for _, n, d in levels])
    q = np.concatenate([[q] * n for q, n, _ in levels])
    return x, y, q


def overlap(levels):
    hits = [q for q, n, d in levels if d > 0]
    misses = [q for q, n, d in levels if d < n]
    return max(misses) > min(hits)


def logistic_fit(levels):
    x, y, _ = well_outcomes(levels)

    def minus_loglik(beta):
        eta = beta[0] + beta[1] * x
        return np.sum(y * np.logaddexp(0, -eta) + (1 - y) * np.logaddexp(0, eta))

    best = optimize.minimize(minus_loglik, np.zeros(2), method="BFGS", options={"gtol": 1e-11})
    best = optimize.minimize(minus_loglik, best.x, method="Nelder-Mead",
                             options={"xatol": 1e-13, "fatol": 1e-15, "maxiter": 20000})
    return best.x


def one_hit_fit(levels):
    _, y, q = well_outcomes(levels)

    def minus_loglik(log_q0):
        mean = q / np.exp(log_q0)
        return -np.sum(y * np.log(-np.expm1(-mean)) - (1 - y) * mean)

    best = optimize.minimize_scalar(minus_loglik, bracket=(np.log(q.min()), np.log(q.max())),
                                    tol=1e-14)
    return np.exp(best.x)


with open(out / "plate_reference.txt", "w") as f:
    f.write("# case NAME / point QUANTITY TTP / line SLOPE INTERCEPT / sd S / t T / r2 R2 /\n")
    f.write("# efficiency E /\n")
    f.write("# query MEAN_TTP REPLICATES ESTIMATE (LOW HIGH | unbounded)\n")
    f.write("# lodcase NAME / level QUANTITY WELLS DETECTED / (logistic INTERCEPT SLOPE | onehit Q0) /\n")
    f.write("# lod LOD95\n")
    for name, points, queries in CASES:
        q = np.array([p[0] for p in points], dtype=float)
        y = np.array([p[1] for p in points], dtype=float)
        x = np.log10(q)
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
        for qi, yi in zip(q, y):
            f.write(f"point {fmt(qi)} {fmt(yi)}\n")
        f.write(f"line {fmt(fit[0])} {fmt(fit[1])}\n")
        f.write(f"sd {fmt(s)}\n")
        f.write(f"t {fmt(t)}\n")
        f.write(f"r2 {fmt(regression.rvalue ** 2)}\n")
        f.write(f"efficiency {fmt(10 ** (-1 / fit[0]) - 1)}\n")
        for y0, k in queries:
            x_hat = (y0 - fit[1]) / fit[0]
            if closes:
                ends = sorted(crossing(y0, fit, s, t, n, mean_x, sxx, k, sign, x_hat)
                              for sign in (+1, -1))
                interval = f"{fmt(10 ** ends[0])} {fmt(10 ** ends[1])}"
            else:
                interval = "unbounded"
            f.write(f"query {fmt(y0)} {k} {fmt(10 ** x_hat)} {interval}\n")
    for name, levels in LOD_CASES:
        f.write(f"lodcase {name}\n")
        for qi, n, d in levels:
            f.write(f"level {fmt(qi)} {n} {d}\n")
        if overlap(levels):
            a, b = logistic_fit(levels)
            f.write(f"logistic {fmt(a)} {fmt(b)}\n")
            f.write(f"lod {fmt(10 ** ((np.log(0.95 / 0.05) - a) / b))}\n")
        else:
            q0 = one_hit_fit(levels)
            f.write(f"onehit {fmt(q0)}\n")
            f.write(f"lod {fmt(q0 * np.log(20))}\n")
