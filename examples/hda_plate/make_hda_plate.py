#!/usr/bin/env python3
"""Writes the published tHDA dilution series as a plate table in seconds with its layout.

The source (hda_vim_dilutions.csv of the development set) gives each of the three dilutions its
own clock: readings about 15 s apart, irregular, a little differently timed per curve. A plate
table has one time column, so each curve is interpolated linearly onto a common 15 s clock from 0
to the last time all three curves reach; the fluorescence is written with 10 significant digits.

    python3 examples/hda_plate/make_hda_plate.py ../shared/realdata/hda_vim_dilutions.csv
"""

import csv
import sys
from pathlib import Path

STEP_S = 15
# Dilution, well, relative concentration of the vimentin plasmid.
DILUTIONS = [("D1", "A1", "1"), ("D2", "A2", "0.1"), ("D3", "A3", "0.01")]
TARGET = "vimentin"


def interpolate(times, values, t):
    for k in range(1, len(times)):
        if times[k] >= t:
            t0, t1 = times[k - 1], times[k]
            return values[k - 1] + (values[k] - values[k - 1]) * (t - t0) / (t1 - t0)
    return values[-1]


def main():
    source = Path(sys.argv[1])
    out = Path(__file__).resolve().parent
    rows = list(csv.DictReader(source.open(newline="")))
    curves = {}
    for name, _, _ in DILUTIONS:
        times = [float(r["time_s_" + name]) for r in rows]
        values = [float(r["fluor_" + name]) for r in rows]
        curves[name] = (times, values)
    end = min(times[-1] for times, _ in curves.values())
    clock = range(0, int(end) + 1, STEP_S)
    with (out / "hda_plate.csv").open("w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["Time (s)"] + [well for _, well, _ in DILUTIONS])
        for t in clock:
            w.writerow([t] + ["%.10g" % interpolate(*curves[name], t) for name, _, _ in DILUTIONS])
    with (out / "hda_layout.csv").open("w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["well", "sample", "type", "quantity", "target"])
        for name, well, quantity in DILUTIONS:
            w.writerow([well, name, "std", quantity, TARGET])


if __name__ == "__main__":
    main()
