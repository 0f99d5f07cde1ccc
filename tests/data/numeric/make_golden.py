#!/usr/bin/env python3
# Regenerate with (from the repository root, Debian's python3-scipy):
#   /usr/bin/python3 tests/data/numeric/make_golden.py tests/data/numeric
#
# Reference values for the numeric tests, written as plain text so the C++ tests need no Python.
import sys
from pathlib import Path

import numpy as np
from scipy import interpolate, signal

out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)


def fmt(v):
    return "%.17g" % v


# Natural cubic spline on non-uniform knots, evaluated inside and a little beyond both ends.
rng = np.random.default_rng(20240611)
knots = np.cumsum(rng.uniform(0.2, 2.0, 14))
values = np.sin(knots) * 3.0 + rng.normal(0.0, 0.3, knots.size)
spline = interpolate.CubicSpline(knots, values, bc_type="natural")
at = np.concatenate(([knots[0] - 0.7], np.linspace(knots[0], knots[-1], 157), [knots[-1] + 0.9]))
at = np.concatenate((at, knots))
with open(out / "spline_natural.txt", "w") as f:
    f.write("# knot <x> <y>, then value <at> <spline(at)> from CubicSpline(bc_type='natural')\n")
    for x, y in zip(knots, values):
        f.write(f"knot {fmt(x)} {fmt(y)}\n")
    for a in at:
        f.write(f"value {fmt(a)} {fmt(spline(a))}\n")

# Bessel low-pass sections and responses from sosfilt.
orders = [1, 2, 5, 8, 12, 20]
ratios = [1.0 / 120.0, 0.01, 0.1, 0.3]
fs = 10.0
samples = 200
with open(out / "bessel_sos.txt", "w") as fsos, open(out / "bessel_response.txt", "w") as fres:
    fsos.write("# order fs fc then one line per section: b0 b1 b2 a1 a2 (a0 = 1)\n")
    fres.write("# order fs fc kind(step|impulse) then the first %d outputs of sosfilt\n" % samples)
    for n in orders:
        for r in ratios:
            fc = r * fs
            sos = signal.bessel(n, fc, btype="low", norm="phase", output="sos", fs=fs)
            assert np.all(sos[:, 3] == 1.0)
            fsos.write(f"filter {n} {fmt(fs)} {fmt(fc)} {sos.shape[0]}\n")
            for row in sos:
                fsos.write("section " + " ".join(fmt(v) for v in row[[0, 1, 2, 4, 5]]) + "\n")
            for kind, x in (("step", np.ones(samples)), ("impulse", np.eye(1, samples)[0])):
                y = signal.sosfilt(sos, x)
                fres.write(f"{kind} {n} {fmt(fs)} {fmt(fc)} " + " ".join(fmt(v) for v in y) + "\n")
