#!/usr/bin/env python3
"""How instrument artefacts move the automatic calls and TTPs of published real runs.

Takes every curve of REALDATA/runs (truth.csv says what each one is), adds one artefact at a
time to its readings and analyses the changed run with the command line as realdata_check.py
does (column format, Pos End Time 120, Auto on, every other setting a fresh start's). Prints one
row per artefact: how many curves the program called negative unchanged turned positive, how many
positives were lost, and the largest shift of each method's TTP, in decades of concentration (the
method's own minutes per decade on the unchanged standards of the data set). With --before the
same table for another build of the program, side by side.

The artefacts, each on one curve's readings (A = the data set's typical amplitude, the median
rise of its positive curves):
  spike 10 % / 50 %    one reading raised by 0.1 A / 0.5 A, at every baseline position
  double spike 50 %    two neighbouring readings raised by 0.5 A, at every baseline position
  step +2 % / -2 %     every reading from a baseline position on shifted by 0.02 A
  drift +10 % / -10 %  a straight line from 0 at the first reading to 0.1 A at the last
  hump 0.4 % / 2 %     a raised-cosine hump four readings (time data: four minutes) wide
  noise x2             the baseline's own reading noise added again, doubled in SD (5 seeds)
  sampling 1/2, 1/4    every second or fourth reading kept (time data only: in cycle data a
                       reading is a cycle)
  scale x1000, offset  the readings times 1000; plus 1000 A; minus twice the highest reading
  falling plateau      the rise above the baseline falls by 30 % from its top to the end
  early rise           the run starts later so that the rise is under way at Norm Time
                       (positives; counted as kept when positive, with its TTP not compared)

Usage: python3 tools/artefact_check.py [REALDATA] --program PATH [--before PATH] [--quick]
REALDATA defaults to ../shared/realdata. Exit status 0 when the runs were analysed, 2 when the
folder or a program is missing.
"""

import argparse
import csv
import json
import math
import random
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

COLUMNS = "60000,5|0:2,3,0,4,5,0"
NORM_TIME = 5.0  # minutes, the fresh start's Norm Time
METHODS = ["linear_intercept", "differential_peak", "normalised_value", "relative_value"]
SHORT = {"linear_intercept": "LI", "differential_peak": "DP", "normalised_value": "NV",
         "relative_value": "RV"}
BATCH = 400  # runs per call of the program


class Curve:
    """One channel of one run file: its readings and what is known of it."""

    def __init__(self, run, channel, kind, concentration, times, values):
        self.run, self.channel, self.kind = run, channel, kind
        self.concentration = concentration
        self.times, self.values = times, values
        self.cycle_data = all(abs(t - round(t)) < 1e-9 for t in times)

    def window(self):
        return [i for i, t in enumerate(self.times) if t >= NORM_TIME]

    def low(self):
        """The lowest level the window's readings hold: the least running median of five."""
        w = self.window()
        return min(statistics.median(self.values[max(w[0], i - 2):i + 3]) for i in w)

    def amplitude(self):
        return max(self.values[i] for i in self.window()) - self.low()


def read_run(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))[1:]
    return [[float(x) for x in row] for row in rows if len(row) >= 5]


def write_run(path, rows):
    with open(path, "w") as f:
        f.write("Index,Time A (min),A,Time B (min),B\n")
        for row in rows:
            f.write(",".join(repr(x) for x in row) + "\n")


def load_curves(folder):
    curves = []
    with open(folder / "truth.csv", newline="") as f:
        for c in csv.DictReader(f):
            rows = read_run(folder / "runs" / c["run"])
            column = 1 if c["channel"] == "A" else 3
            conc = float(c["concentration"]) if c["concentration"] else None
            curves.append(Curve(c["run"], c["channel"], c["kind"], conc,
                                [r[column] for r in rows], [r[column + 1] for r in rows]))
    return curves


def with_channel(folder, curve, times, values):
    """The curve's run file with the curve's channel replaced (both channels when the times
    change, the other one keeping its own readings at the kept times)."""
    rows = read_run(folder / "runs" / curve.run)
    column = 1 if curve.channel == "A" else 3
    by_time = {round(r[column], 9): r for r in rows}
    out = []
    for k, (t, v) in enumerate(zip(times, values)):
        source = by_time.get(round(t, 9), rows[min(k, len(rows) - 1)])
        row = list(source)
        row[0] = k + 1
        row[column], row[column + 1] = t, v
        other = 4 - column
        row[other] = t
        out.append(row)
    return out


def baseline_positions(curve, amplitude, positive):
    """Readings of the baseline: from the second reading to the last one before the rise."""
    low = curve.low()
    last = len(curve.values) - 3
    if positive:
        for i in curve.window():
            if curve.values[i] - low > 0.02 * curve.amplitude():
                last = i - 2
                break
    return list(range(1, last + 1))


def reading_noise(curve):
    """The SD of one reading about a smooth curve, from second differences of the window's
    first half (var of v[i-1] - 2 v[i] + v[i+1] is six times the reading variance)."""
    idx = curve.window()[: max(6, len(curve.window()) // 2)]
    d2 = [curve.values[i - 1] - 2 * curve.values[i] + curve.values[i + 1]
          for i in idx if 0 < i < len(curve.values) - 1]
    med = statistics.median(d2)
    mad = statistics.median(abs(x - med) for x in d2)
    return 1.4826 * mad / math.sqrt(6)


def artefacts(curve, amplitude, positive, quick):
    """(artefact, detail, times, values) for every changed copy of the curve."""
    t, v = curve.times, curve.values
    n = len(v)
    positions = baseline_positions(curve, amplitude, positive)
    if quick:
        positions = positions[:: max(1, len(positions) // 6)]
    span = t[-1] - t[0]
    for height in (0.1, 0.5):
        for p in positions:
            w = list(v)
            w[p] += height * amplitude
            yield f"spike {height:.0%}", p, t, w
    for p in positions[:-1]:
        w = list(v)
        w[p] += 0.5 * amplitude
        w[p + 1] += 0.5 * amplitude
        yield "double spike 50%", p, t, w
    for sign in (1, -1):
        for p in positions:
            w = [x + (sign * 0.02 * amplitude if i >= p else 0) for i, x in enumerate(v)]
            yield f"step {sign * 2:+d}%", p, t, w
        w = [x + sign * 0.1 * amplitude * (ti - t[0]) / span for ti, x in zip(t, v)]
        yield f"drift {sign * 10:+d}%", None, t, w
    width = 4.0 if curve.cycle_data else 4.0  # readings of a cycle, or minutes
    for height in (0.004, 0.02):
        for p in positions[::2]:
            centre = t[p]
            w = [x + height * amplitude * 0.5 * (1 + math.cos(math.pi * (ti - centre) / (width / 2)))
                 if abs(ti - centre) < width / 2 else x for ti, x in zip(t, v)]
            yield f"hump {height:.1%}", p, t, w
    sigma = reading_noise(curve)
    for seed in range(5):
        rnd = random.Random(1000 * seed + n)
        w = [x + rnd.gauss(0, math.sqrt(3) * sigma) for x in v]
        yield "noise x2", seed, t, w
    if not curve.cycle_data:
        for keep in (2, 4):
            yield f"sampling 1/{keep}", None, t[::keep], v[::keep]
    yield "scale x1000", None, t, [x * 1000 for x in v]
    yield "offset +1000 A", None, t, [x + 1000 * amplitude for x in v]
    yield "offset -2 max", None, t, [x - 2 * max(v) for x in v]
    if positive:
        low, top = curve.low(), max(v)
        k = next(i for i, x in enumerate(v) if x >= low + 0.95 * (top - low) and t[i] >= NORM_TIME)
        w = [x if i <= k else low + (x - low) * (1 - 0.3 * (t[i] - t[k]) / (t[-1] - t[k]))
             for i, x in enumerate(v)]
        yield "falling plateau", None, t, w
        onset = next(i for i in curve.window() if v[i] - low > 0.05 * (top - low))
        shift = t[onset] - NORM_TIME + (t[1] - t[0])
        kept = [i for i in range(n) if t[i] - shift >= t[0] - 1e-9]
        yield "early rise", None, [t[i] - shift for i in kept], [v[i] for i in kept]


def analyse(program, files):
    """{file name: (call, flags, {method: ttp})} for the channel each file changed."""
    results = {}
    with tempfile.TemporaryDirectory() as empty:
        for start in range(0, len(files), BATCH):
            batch = files[start:start + BATCH]
            command = [str(program), "analyze", "--json", "--set", "Columns=" + COLUMNS,
                       "--set", "PosTime=120", "--set", "AutoThreshold=1"] + \
                [str(p) for p, _ in batch]
            done = subprocess.run(command, capture_output=True, text=True, check=False, cwd=empty)
            channels = dict((str(p), ch) for p, ch in batch)
            for line in done.stdout.splitlines():
                run = json.loads(line)
                ch = channels[run["file"]].lower()
                results[run["file"]] = (run["call_" + ch], run["flags_" + ch],
                                        run["ttp_methods_" + ch])
    return results


def minutes_per_decade(curves, reference):
    """Per data set and method: the slope of TTP against log10 concentration (its size)."""
    slopes = {}
    for prefix in ("hda_", "rnasep_"):
        for m in METHODS:
            pts = [(math.log10(c.concentration), reference[c][2][m]) for c in curves
                   if c.run.startswith(prefix) and c.kind == "std" and reference[c][0] == "positive"
                   and reference[c][2][m] is not None]
            if len(pts) < 2:
                continue
            mx = statistics.fmean(x for x, _ in pts)
            my = statistics.fmean(y for _, y in pts)
            sxx = sum((x - mx) ** 2 for x, _ in pts)
            slopes[(prefix, m)] = abs(sum((x - mx) * (y - my) for x, y in pts) / sxx)
    return slopes


def measure(program, folder, curves, quick, work):
    """{artefact: figures} for one build of the program."""
    originals = []
    for k, c in enumerate(curves):
        path = work / f"ref{k:03d}.csv"
        write_run(path, with_channel(folder, c, c.times, c.values))
        originals.append((path, c.channel))
    ref_results = analyse(program, originals)
    reference = {c: ref_results[str(p)] for c, (p, _) in zip(curves, originals)}
    scale = minutes_per_decade(curves, reference)

    typical = {}
    for prefix in ("hda_", "rnasep_"):
        amps = [c.amplitude() for c in curves if c.run.startswith(prefix)
                and reference[c][0] == "positive"]
        typical[prefix] = statistics.median(amps)

    files, meta = [], {}
    for k, c in enumerate(curves):
        prefix = "hda_" if c.run.startswith("hda_") else "rnasep_"
        positive = reference[c][0] == "positive"
        for j, (name, detail, t, v) in enumerate(artefacts(c, typical[prefix], positive, quick)):
            path = work / f"c{k:03d}_{j:05d}.csv"
            write_run(path, with_channel(folder, c, t, v))
            files.append((path, c.channel))
            meta[str(path)] = (c, name, detail, prefix)
    results = analyse(program, files)

    table = {}
    for path, (c, name, detail, prefix) in meta.items():
        row = table.setdefault(name, {"rows": 0, "neg_to_pos": 0, "pos_lost": 0,
                                      "early_flagged": 0, "shift": {m: 0.0 for m in METHODS},
                                      "worst": {m: None for m in METHODS}, "turned": []})
        row["rows"] += 1
        call0, _, ttp0 = reference[c]
        call, flags, ttp = results.get(path, ("missing", [], {}))
        if call0 == "negative" and call == "positive":
            row["neg_to_pos"] += 1
            row["turned"].append(f"{c.run} {c.channel} at {detail}")
        if call0 == "positive" and call != "positive":
            row["pos_lost"] += 1
        if name == "early rise":
            if call == "positive" and ("ttp-at-window-start" in flags or "early-rise" in flags):
                row["early_flagged"] += 1
            continue
        if call0 != "positive" or call != "positive":
            continue
        for m in METHODS:
            if ttp0.get(m) is None or ttp.get(m) is None or (prefix, m) not in scale:
                continue
            shift = abs(ttp[m] - ttp0[m]) / scale[(prefix, m)]
            if shift > row["shift"][m]:
                row["shift"][m] = shift
                row["worst"][m] = f"{c.run} {c.channel} at {detail}"
    return table, scale


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("realdata", nargs="?", default="../shared/realdata")
    parser.add_argument("--program", default="build/release/quelt-analysis")
    parser.add_argument("--before", help="another build of the program, shown beside it")
    parser.add_argument("--quick", action="store_true", help="every sixth baseline position")
    parser.add_argument("--worst", action="store_true", help="name the curve of each largest shift")
    args = parser.parse_args()
    folder = Path(args.realdata).resolve()
    if not (folder / "truth.csv").is_file() or not (folder / "runs").is_dir():
        print(f"artefact_check: no truth.csv and runs/ in {folder}", file=sys.stderr)
        return 2
    programs = [("after", Path(args.program).resolve())]
    if args.before:
        programs.insert(0, ("before", Path(args.before).resolve()))
    for _, p in programs:
        if not p.is_file():
            print(f"artefact_check: no program at {p} (build it first)", file=sys.stderr)
            return 2

    curves = load_curves(folder)
    tables = {}
    with tempfile.TemporaryDirectory() as work:
        for label, program in programs:
            tables[label], scale = measure(program, folder, curves, args.quick, Path(work))

    labels = [label for label, _ in programs]
    order = list(tables[labels[-1]])
    head = f"{'artefact':<18} {'rows':>5}  {'neg->pos':>{6 * len(labels)}}  " \
           f"{'pos lost':>{6 * len(labels)}}  " + \
           "  ".join(f"{SHORT[m] + ' shift':>{7 * len(labels)}}" for m in METHODS)
    print(head)
    print(" " * 26 + "  ".join(" ".join(f"{l[:6]:>6}" for l in labels) for _ in range(2)) + "  " +
          "  ".join(" ".join(f"{l[:6]:>6} " for l in labels) for _ in METHODS))
    for name in order:
        rows = tables[labels[-1]][name]["rows"]
        cells = [" ".join(f"{tables[l][name]['neg_to_pos']:>6}" for l in labels),
                 " ".join(f"{tables[l][name]['pos_lost']:>6}" for l in labels)]
        for m in METHODS:
            cells.append(" ".join(f"{tables[l][name]['shift'][m]:>7.3f}" for l in labels))
        extra = ""
        if name == "early rise":
            extra = "  flagged: " + ", ".join(f"{l} {tables[l][name]['early_flagged']}"
                                              for l in labels)
        print(f"{name:<18} {rows:>5}  " + "  ".join(cells) + extra)
        if args.worst:
            for turned in tables[labels[-1]][name]["turned"][:5]:
                print(f"    turned positive: {turned}")
            for m in METHODS:
                w = tables[labels[-1]][name]["worst"][m]
                if w:
                    print(f"    {SHORT[m]} worst: {w}")
    print("Columns " + COLUMNS + ", Pos End Time 120, Auto on, every other setting as in a fresh "
          "start. Shifts in decades (0.15 = the goal for the peak methods, LI and DP): minutes per "
          "decade " + ", ".join(f"{p[:-1]} {SHORT[m]} {s:.2f}" for (p, m), s in sorted(scale.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
