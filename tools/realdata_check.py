#!/usr/bin/env python3
"""How the automatic threshold does on published real runs.

Analyses every run of REALDATA/runs with the command line, as a new user would: only the column
format and a search window that covers the whole run (Pos End Time 120) are given, Auto is on and
no Value is typed. REALDATA/truth.csv says what each curve is (standard, no-template control,
unknown), its relative concentration or copies, and the cycler's own Cq where there is one.

Prints, per data set and per search method (the default, Differential peak, first): the
standards found, R^2 of TTP against log10 concentration, whether the dilutions come in order,
the negatives called, and for the qPCR standards the standard deviation of (TTP - Cq).

Usage: python3 tools/realdata_check.py [REALDATA] [--program PATH] [--auto-off]
REALDATA defaults to ../shared/realdata. Exit status 0 when the runs were analysed, 2 when the
folder or the program is missing.
"""

import argparse
import csv
import json
import math
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

COLUMNS = "60000,5|0:2,3,0,4,5,0"
METHODS = [(1, "Differential peak"), (0, "Linear intercept"), (2, "Normalized value"),
           (3, "Relative value")]
DATA_SETS = [("HDA dilutions", "hda_"), ("RNase P qPCR", "rnasep_")]


def read_truth(folder):
    with open(folder / "truth.csv", newline="") as f:
        return [row for row in csv.DictReader(f)]


def analyse(program, runs, method, auto):
    """{(run file name, channel): (call, ttp or None, flags)} for every run of the list."""
    command = [str(program), "analyze", "--json", "--set", "Columns=" + COLUMNS,
               "--set", "PosTime=120", "--set", f"AutoThreshold={auto}",
               "--set", f"SearchType={method}"] + [str(r) for r in runs]
    # Away from any default.ini: every setting not given is the fresh start's.
    with tempfile.TemporaryDirectory() as empty:
        done = subprocess.run(command, capture_output=True, text=True, check=False, cwd=empty)
    results = {}
    for line in done.stdout.splitlines():
        run = json.loads(line)
        name = Path(run["file"]).name
        for channel in ("a", "b"):
            results[(name, channel.upper())] = (run["call_" + channel], run["ttp_" + channel],
                                                run["flags_" + channel])
    return results


def r_squared(xs, ys):
    if len(xs) < 3:
        return None
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    sxx = sum((x - mx) ** 2 for x in xs)
    syy = sum((y - my) ** 2 for y in ys)
    return sxy * sxy / (sxx * syy) if sxx > 0 and syy > 0 else None


def in_order(points):
    """Higher concentrations come first: mean TTP per concentration falls as it rises."""
    by_level = {}
    for conc, ttp in points:
        by_level.setdefault(conc, []).append(ttp)
    means = [statistics.fmean(by_level[c]) for c in sorted(by_level)]
    return all(a > b for a, b in zip(means, means[1:]))


def summarise(curves, results):
    standards = [c for c in curves if c["kind"] == "std"]
    negatives = [c for c in curves if c["kind"] == "ntc"]
    points, offsets, flagged = [], [], []
    for c in standards:
        call, ttp, flags = results.get((c["run"], c["channel"]), ("missing", None, []))
        if call == "positive" and ttp is not None:
            points.append((float(c["concentration"]), ttp))
            if c["reference_cq"]:
                offsets.append(ttp - float(c["reference_cq"]))
        flagged += flags
    called = sum(1 for c in negatives
                 if results.get((c["run"], c["channel"]), ("missing",))[0] == "negative")
    r2 = r_squared([math.log10(conc) for conc, _ in points], [ttp for _, ttp in points])
    return {
        "found": f"{len(points)}/{len(standards)}",
        "r2": "-" if r2 is None else f"{r2:.4f}",
        "order": "yes" if points and in_order(points) else "no",
        "negatives": f"{called}/{len(negatives)}" if negatives else "-",
        "sd": f"{statistics.stdev(offsets):.3f}" if len(offsets) > 1 else "-",
        "flags": ", ".join(sorted(set(flagged))) or "-",
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("realdata", nargs="?", default="../shared/realdata")
    parser.add_argument("--program", default="build/release/quelt-analysis")
    parser.add_argument("--auto-off", action="store_true",
                        help="search with the fresh start's typed Value of 0 instead, to compare")
    args = parser.parse_args()
    folder, program = Path(args.realdata).resolve(), Path(args.program).resolve()
    if not (folder / "truth.csv").is_file() or not (folder / "runs").is_dir():
        print(f"realdata_check: no truth.csv and runs/ in {folder}", file=sys.stderr)
        return 2
    if not program.is_file():
        print(f"realdata_check: no program at {program} (build it first)", file=sys.stderr)
        return 2

    truth = read_truth(folder)
    header = (f"{'data set':<14} {'method':<18} {'standards':>9} {'R^2':>7} {'in order':>8} "
              f"{'negatives':>9} {'SD(TTP-Cq)':>10}  flags on standards")
    print(header)
    print("-" * len(header))
    for title, prefix in DATA_SETS:
        curves = [c for c in truth if c["run"].startswith(prefix)]
        runs = sorted({folder / "runs" / c["run"] for c in curves})
        for method, name in METHODS:
            s = summarise(curves, analyse(program, runs, method, 0 if args.auto_off else 1))
            print(f"{title:<14} {name:<18} {s['found']:>9} {s['r2']:>7} {s['order']:>8} "
                  f"{s['negatives']:>9} {s['sd']:>10}  {s['flags']}")
    print("Columns " + COLUMNS + ", Pos End Time 120, Auto " + ("off" if args.auto_off else "on")
          + ", every other setting as in a fresh start. SD(TTP-Cq) in cycles, over the standards.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
