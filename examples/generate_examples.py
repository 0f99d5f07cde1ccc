#!/usr/bin/env python3
"""Deterministic generator of the example QUELT runs in this folder.

Every run is a lagged logistic amplification on a drifting baseline with noise,

    F(t) = baseline + drift*t + amplitude / (1 + exp(-(t - onset)/width))
           + N(0, noise_sd) + N(0, mult_noise) * amplitude / (1 + exp(-(t - onset)/width))

sampled once per instrument reading, with a temperature that approaches the
hold temperature exponentially from room temperature,

    T(t) = hold - (hold - room) * exp(-t/tau) + N(0, temp_noise_sd).

Channel A (the sample) starts at onset_A = A_INTERCEPT - A_SLOPE * ln(concentration)
minutes, channel B (the internal control) at B_ONSET minutes; both onsets get a
small per-run scatter. The TTP ratio A/B therefore follows
ratio = gain * ln(concentration) + offset with a negative gain.

Only the Python 3 standard library is used. Fixed seeds, integer counts and fixed
decimal formats make every rerun byte-identical. See README.md beside this file.

Usage: python3 generate_examples.py [--out DIR] [--seed N] [--quiet]
"""

from __future__ import annotations

import argparse
import math
import os
import random
import sys
import zlib
from dataclasses import dataclass, replace
from typing import Iterable, Optional, Sequence

# ---------------------------------------------------------------------------
# Generating parameters (all documented in README.md)
# ---------------------------------------------------------------------------

SEED = 741  # master seed; every file draws from its own stream derived from it

# Calibration relation of the onsets (minutes, natural logarithm).
A_INTERCEPT = 45.0  # onset of A at a concentration of 1
A_SLOPE = 2.17  # minutes earlier per e-fold of concentration
B_ONSET = 25.0  # internal control, independent of the concentration
ONSET_SCATTER_SD = 0.1  # per-run scatter of each onset, minutes (rounded to 0.001 min)

# Instrument timing.
MQ741_TIME_UNIT_S = 0.95  # one MQ741 time unit (column format time scale 950 ms)
MQ741_READING_UNITS = 20  # one reading every 20 units = 19 s
EASYQ_READING_MIN = 1.0 / 3.0  # one EasyQ reading every 20 s
EASYQ_WELL_OFFSETS_MIN = (0.0, 1.0 / 12.0, 2.0 / 12.0, 3.0 / 12.0)  # A, B, NA, NB wells read 5 s apart
RUN_DURATION_MIN = 80.0

# Temperature (MQ741 only; EasyQ files have no temperature column).
ROOM_TEMP_C = 25.0
HOLD_TEMP_C = 65.0
HEAT_TAU_MIN = 1.25
TEMP_NOISE_SD_C = 0.04

# Program defaults the expectations refer to.
INT_TIME_S = 0.5  # "Integration time (mS)" 500
START_TEMP_C = 40.0  # "Start temp" 40
SATURATION = 1044479.0  # "Saturation value (raw)"

NEG_SUBTRACTION_SEARCH_VALUE = 5.0  # counts/s; amplification peaks are 90..1250 counts/s

CAL_CONCENTRATIONS = (1.0e1, 1.0e2, 1.0e3, 1.0e4, 1.0e5, 1.0e6)
UNKNOWN_CONCENTRATION = 3.0e3

PARSER_PROFILES = (
    ("Custom", ""),
    ("Add to temporary list", ""),
    ("MQ741", "950,4|0:1,2,4,1,3,4"),
    ("MQ741 w/DI", "950,8|0:1,2,4,1,3,4,5,6,8,5,7,8"),
    ("MQ741 w/DI (file)", "950,4|4:1,2,4,1,3,4,1,2,4,1,3,4"),
    ("MQ741 (1 reagent)", "950,4|0:1,2,4,1,0,4"),
    ("MQ741 (1 reagent) w/DI", "950,8|0:1,2,4,1,0,4,5,6,8,5,0,8"),
    ("MQ741 (1 reagent) w/DI (file)", "950,4|4:1,2,4,1,0,4,1,2,4,1,0,4"),
    ("EasyQ", "60000,5|0:2,3,0,4,5,0"),
    ("EasyQ w/DI", "60000,9|0:2,3,0,4,5,0,6,7,0,8,9,0"),
    ("EasyQ w/DI (file)", "60000,5|5:2,3,0,4,5,0,2,3,0,4,5,0"),
    ("EasyQ (1 reagent)", "60000,5|0:2,3,0,4,0,0"),
    ("EasyQ (1 reagent) w/DI", "60000,9|0:2,3,0,4,0,0,6,7,0,8,0,0"),
    ("EasyQ (1 reagent) w/DI (file)", "60000,5|5:2,3,0,4,0,0,2,3,0,4,0,0"),
)
PROFILE = dict(PARSER_PROFILES)


@dataclass(frozen=True)
class Channel:
    """One fluorescence channel; times in minutes, levels in raw counts."""

    baseline: float
    drift: float  # counts per minute; negative: the dye bleaches slowly
    amplitude: float  # 0 for a negative control
    onset: float  # logistic midpoint, minutes
    width: float  # logistic time constant, minutes
    noise_sd: float  # additive Gaussian noise, counts
    mult_noise: float  # relative Gaussian noise on the amplified part

    def value(self, t_min: float, rng: random.Random) -> float:
        z = (t_min - self.onset) / self.width
        rise = self.amplitude / (1.0 + math.exp(-z)) if z > -700.0 else 0.0
        noise = rng.gauss(0.0, self.noise_sd) + rng.gauss(0.0, self.mult_noise) * rise
        level = self.baseline + self.drift * t_min + rise + noise
        return min(max(level, 0.0), SATURATION)


# Channel templates per instrument. The concentration-dependent onset is filled in per run.
MQ741_A = Channel(18000.0, -25.0, 420000.0, 0.0, 1.4, 2.5, 0.0008)
MQ741_B = Channel(9500.0, -14.0, 260000.0, 0.0, 1.2, 1.6, 0.0008)
MQ741_NA = Channel(17400.0, -25.0, 0.0, 0.0, 1.4, 2.5, 0.0)
MQ741_NB = Channel(9200.0, -14.0, 0.0, 0.0, 1.2, 1.6, 0.0)
EASYQ_A = Channel(6000.0, -8.5, 95000.0, 0.0, 1.4, 0.8, 0.0008)
EASYQ_B = Channel(4200.0, -6.0, 65000.0, 0.0, 1.2, 0.6, 0.0008)
EASYQ_NA = Channel(5900.0, -8.5, 0.0, 0.0, 1.4, 0.8, 0.0)
EASYQ_NB = Channel(4100.0, -6.0, 0.0, 0.0, 1.2, 0.6, 0.0)
BASELINE_SPREAD = 0.08  # each run's baselines are scaled by a factor in 1 +/- this


# ---------------------------------------------------------------------------
# Deterministic helpers
# ---------------------------------------------------------------------------


def stream(seed: int, name: str) -> random.Random:
    """An independent random stream per file, stable across Python versions."""
    return random.Random(seed * 1_000_003 + zlib.crc32(name.encode("ascii")))


def counts(x: float) -> str:
    return str(int(math.floor(x + 0.5)))


def fixed(x: float, places: int) -> str:
    text = f"{x:.{places}f}"
    return "0." + "0" * places if text == "-0." + "0" * places else text


def conc_text(c: float) -> str:
    return f"{c:.10g}"


def write_text(path: str, lines: Iterable[str], eol: str) -> None:
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "w", encoding="ascii", newline="") as out:
        for line in lines:
            out.write(line + eol)


def temperature(t_min: float, rng: random.Random) -> float:
    level = HOLD_TEMP_C - (HOLD_TEMP_C - ROOM_TEMP_C) * math.exp(-t_min / HEAT_TAU_MIN)
    return level + rng.gauss(0.0, TEMP_NOISE_SD_C)


def nominal_onset_a(concentration: float) -> float:
    return A_INTERCEPT - A_SLOPE * math.log(concentration)


def crop_start_min() -> float:
    """Cropped time 0 of an MQ741 run: first 0.5 s grid sample whose noiseless temperature reaches 40 C."""
    t_reach_s = HEAT_TAU_MIN * 60.0 * math.log((HOLD_TEMP_C - ROOM_TEMP_C) / (HOLD_TEMP_C - START_TEMP_C))
    return math.ceil(t_reach_s / INT_TIME_S) * INT_TIME_S / 60.0


def ols(xs: Sequence[float], ys: Sequence[float]) -> tuple[float, float, float]:
    """Ordinary least squares y = gain*x + offset; returns gain, offset, R^2."""
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mx) ** 2 for x in xs)
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    gain = sxy / sxx
    offset = my - gain * mx
    sse = sum((y - (gain * x + offset)) ** 2 for x, y in zip(xs, ys))
    sst = sum((y - my) ** 2 for y in ys)
    return gain, offset, 1.0 - sse / sst


# ---------------------------------------------------------------------------
# Runs
# ---------------------------------------------------------------------------


@dataclass
class Run:
    """What one generated run file holds and what the program should find in it."""

    name: str  # path relative to the examples folder
    profile: str
    concentration: Optional[float]
    onset_a: Optional[float]
    onset_b: Optional[float]
    crop_start: float  # minutes of the run cut off by the cropping stage
    has_temperature: bool

    @property
    def ratio(self) -> Optional[float]:
        if self.onset_a is None or self.onset_b is None:
            return None
        return self.onset_a / self.onset_b

    def ttp(self, onset: Optional[float]) -> Optional[float]:
        return None if onset is None else onset - self.crop_start

    @property
    def expected_ratio(self) -> Optional[float]:
        a, b = self.ttp(self.onset_a), self.ttp(self.onset_b)
        return None if a is None or b is None else a / b


def draw_onsets(rng: random.Random, concentration: Optional[float], with_b: bool) -> tuple[Optional[float], Optional[float]]:
    onset_a = None
    if concentration is not None:
        onset_a = round(nominal_onset_a(concentration) + rng.gauss(0.0, ONSET_SCATTER_SD), 3)
    onset_b = round(B_ONSET + rng.gauss(0.0, ONSET_SCATTER_SD), 3) if with_b else None
    return onset_a, onset_b


def scaled(template: Channel, rng: random.Random, onset: Optional[float]) -> Channel:
    factor = 1.0 + rng.uniform(-BASELINE_SPREAD, BASELINE_SPREAD)
    return replace(template, baseline=round(template.baseline * factor, 1), onset=onset if onset is not None else 0.0)


def mq741_times() -> list[int]:
    last = int(RUN_DURATION_MIN * 60.0 / MQ741_TIME_UNIT_S)
    return list(range(0, last + 1, MQ741_READING_UNITS))


def unit_to_min(units: float) -> float:
    return units * MQ741_TIME_UNIT_S / 60.0


def mq741_rows(channels: Sequence[Optional[Channel]], rng: random.Random) -> list[list[str]]:
    """Rows of time, one value per channel (zeros for None), temperature."""
    rows = []
    for units in mq741_times():
        t = unit_to_min(units)
        row = [str(units)]
        for ch in channels:
            row.append(counts(ch.value(t, rng)) if ch is not None else "0")
        row.append(fixed(temperature(t, rng), 2))
        rows.append(row)
    return rows


def mq741_run(out: str, seed: int, name: str, concentration: Optional[float], two_channels: bool = True,
              negatives: bool = False, profile: str = "MQ741") -> Run:
    rng = stream(seed, name)
    onset_a, onset_b = draw_onsets(rng, concentration, two_channels)
    a = scaled(MQ741_A, rng, onset_a)
    b = scaled(MQ741_B, rng, onset_b) if two_channels else None
    rows = mq741_rows([a, b], rng)
    head = ["Time", "Chan A", "Chan B", "Temp"]
    if negatives:
        na = scaled(MQ741_NA, rng, None)
        nb = scaled(MQ741_NB, rng, None)
        neg_rows = mq741_rows([na, nb], rng)
        rows = [r + n for r, n in zip(rows, neg_rows)]
        head += ["Time", "Chan NA", "Chan NB", "Temp"]
    write_text(os.path.join(out, name), [",".join(head)] + [",".join(r) for r in rows], "\r\n")
    return Run(name, profile, concentration, onset_a, onset_b, crop_start_min(), True)


def mq741_negative_file(out: str, seed: int, name: str) -> None:
    rng = stream(seed, name)
    rows = mq741_rows([scaled(MQ741_NA, rng, None), scaled(MQ741_NB, rng, None)], rng)
    write_text(os.path.join(out, name), ["Time,Chan NA,Chan NB,Temp"] + [",".join(r) for r in rows], "\r\n")


def easyq_run(out: str, seed: int, name: str, concentration: float, negatives: bool, profile: str) -> Run:
    rng = stream(seed, name)
    onset_a, onset_b = draw_onsets(rng, concentration, True)
    wells = [scaled(EASYQ_A, rng, onset_a), scaled(EASYQ_B, rng, onset_b)]
    head = ["Reading", "Time A (min)", "Chan A", "Time B (min)", "Chan B"]
    if negatives:
        wells += [scaled(EASYQ_NA, rng, None), scaled(EASYQ_NB, rng, None)]
        head += ["Time NA (min)", "Chan NA", "Time NB (min)", "Chan NB"]
    readings = int(RUN_DURATION_MIN / EASYQ_READING_MIN + 1e-9) + 1
    lines = [",".join(head)]
    for k in range(readings):
        row = [str(k + 1)]
        for well, offset in zip(wells, EASYQ_WELL_OFFSETS_MIN):
            t = k * EASYQ_READING_MIN + offset
            row += [fixed(t, 4), fixed(well.value(t, rng), 1)]
        lines.append(",".join(row))
    write_text(os.path.join(out, name), lines, "\n")
    return Run(name, profile, concentration, onset_a, onset_b, 0.0, False)


# ---------------------------------------------------------------------------
# Calibration sequence and settings files
# ---------------------------------------------------------------------------


def write_cal(out: str, runs: Sequence[Run]) -> None:
    lines = ["Dilution series, one run per line: concentration (copies),run file beside this file"]
    lines += [f"{conc_text(run.concentration)},{os.path.basename(run.name)}" for run in runs]
    write_text(os.path.join(out, "dilution", "dilution.cal"), lines, "\n")


def ini_string(text: str) -> str:
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def ini_double(x: float) -> str:
    return "%.16g" % x


def write_ini(path: str, sections: Sequence[tuple[str, Sequence[tuple[str, str]]]]) -> None:
    lines: list[str] = []
    for section, items in sections:
        lines.append(f"[{section}]")
        lines += [f"{key} = {value}" for key, value in items]
        lines.append("")
    write_text(path, lines, "\r\n")


def parser_list() -> tuple[str, list[tuple[str, str]]]:
    """The full profile ring: a load empties the ring before reading this section."""
    items = []
    for i, (label, value) in enumerate(PARSER_PROFILES):
        items.append((f"Parser defaults,Label{i}", ini_string(label)))
        items.append((f"Parser defaults,Value{i}", ini_string(value)))
    return "InitList1", items


def write_settings(out: str, cal_runs: Sequence[Run], gain: float, offset: float) -> None:
    source = ("Setting source", [("Product ID", ini_string("QUELT_ANALYSIS_V1"))])
    folder = os.path.join(out, "settings")
    write_ini(os.path.join(folder, "intermediate_view.ini"), [
        source,
        ("Interface", [("View mode", "1")]),
        ("Init", [("Auto analysis", "1")]),
        parser_list(),
    ])
    write_ini(os.path.join(folder, "easyq.ini"), [
        source,
        ("Init", [("Current parser", ini_string(PROFILE["EasyQ"])), ("Auto analysis", "1")]),
        parser_list(),
    ])
    # Subtracting the negative flattens the baseline, so noise wiggles reach the default
    # peak threshold of 0; a small threshold keeps the search on the amplification peak.
    write_ini(os.path.join(folder, "negative_subtraction.ini"), [
        source,
        ("Init", [("Auto analysis", "1")]),
        parser_list(),
        ("Analysis", [("Subtract negative", "1")]),
        ("Search", [("Search value", ini_double(NEG_SUBTRACTION_SEARCH_VALUE))]),
    ])
    model = [("Gain", ini_double(gain)), ("Offset", ini_double(offset))]
    for row, run in enumerate(cal_runs, start=1):
        model.append((f"Calibration table1,{row}", ini_double(run.concentration)))
        model.append((f"Calibration table2,{row}", ini_double(run.ratio)))
    write_ini(os.path.join(folder, "calibrated_model.ini"), [
        source,
        ("Init", [("Current parser", ini_string(PROFILE["MQ741"])), ("Auto analysis", "1")]),
        parser_list(),
        ("Model", model),
    ])


# ---------------------------------------------------------------------------
# Expectations
# ---------------------------------------------------------------------------


def opt(x: Optional[float], places: int) -> str:
    return "" if x is None else fixed(x, places)


def write_expected(out: str, runs: Sequence[Run]) -> None:
    head = ("file,profile,concentration,onset_a_min,onset_b_min,crop_start_min,"
            "expected_ttp_a_min,expected_ttp_b_min,generating_ratio,expected_ratio")
    lines = [head]
    for r in runs:
        conc = "" if r.concentration is None else conc_text(r.concentration)
        lines.append(",".join([
            r.name, '"' + r.profile + '"', conc, opt(r.onset_a, 3), opt(r.onset_b, 3), fixed(r.crop_start, 4),
            opt(r.ttp(r.onset_a), 3), opt(r.ttp(r.onset_b), 3), opt(r.ratio, 6), opt(r.expected_ratio, 6)]))
    write_text(os.path.join(out, "expected.csv"), lines, "\n")


def summary(runs: Sequence[Run], cal: Sequence[Run], unknown: Run) -> list[str]:
    xs = [math.log(r.concentration) for r in cal]
    gain, offset, r2 = ols(xs, [r.ratio for r in cal])
    pgain, poffset, pr2 = ols(xs, [r.expected_ratio for r in cal])
    out = [
        f"nominal onsets: A = {A_INTERCEPT:g} - {A_SLOPE:g}*ln(c) min, B = {B_ONSET:g} min "
        f"(ratio = {-A_SLOPE / B_ONSET:.6f}*ln(c) + {A_INTERCEPT / B_ONSET:.6f})",
        f"crop start (temperature reaches {START_TEMP_C:g} C): {crop_start_min():.4f} min",
        f"generating fit (onset ratios):  gain = {gain:.6f}  offset = {offset:.6f}  R2 = {r2:.6f}",
        f"expected program fit (TTP ratios after cropping): gain = {pgain:.6f}  offset = {poffset:.6f}  R2 = {pr2:.6f}",
        f"unknown {unknown.name}: concentration {unknown.concentration:g}, generating ratio {unknown.ratio:.6f}, "
        f"expected ratio {unknown.expected_ratio:.6f}",
        f"  estimate with the expected program fit: {math.exp((unknown.expected_ratio - poffset) / pgain):.4g}",
        f"  estimate with calibrated_model.ini (generating fit): "
        f"{math.exp((unknown.expected_ratio - offset) / gain):.4g}",
        "file | conc | onset A | onset B | TTP A | TTP B | ratio (gen) | ratio (expected)",
    ]
    for r in runs:
        conc = "-" if r.concentration is None else conc_text(r.concentration)
        out.append(" | ".join([r.name, conc, opt(r.onset_a, 3) or "-", opt(r.onset_b, 3) or "-",
                               opt(r.ttp(r.onset_a), 3) or "-", opt(r.ttp(r.onset_b), 3) or "-",
                               opt(r.ratio, 6) or "-", opt(r.expected_ratio, 6) or "-"]))
    return out


README_BEGIN = "<!-- generated by generate_examples.py: begin -->"
README_END = "<!-- generated by generate_examples.py: end -->"


def expectation_tables(cal: Sequence[Run], unknown: Run, runs: Sequence[Run]) -> list[str]:
    """The README's table of what the program should find, kept in step with the files."""
    xs = [math.log(r.concentration) for r in cal]
    gain, offset, r2 = ols(xs, [r.ratio for r in cal])
    pgain, poffset, pr2 = ols(xs, [r.expected_ratio for r in cal])
    lines = [
        "| file | profile | concentration | onset A | onset B | expected TTP A | expected TTP B "
        "| generating ratio | expected ratio |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    for r in runs:
        conc = "-" if r.concentration is None else conc_text(r.concentration)
        cells = [f"`{r.name}`", r.profile, conc, opt(r.onset_a, 3) or "-", opt(r.onset_b, 3) or "-",
                 opt(r.ttp(r.onset_a), 3) or "-", opt(r.ttp(r.onset_b), 3) or "-", opt(r.ratio, 4) or "-",
                 opt(r.expected_ratio, 4) or "-"]
        lines.append("| " + " | ".join(cells) + " |")
    lines += [
        "",
        f"Crop start used for the expected TTPs of MQ741 runs: {crop_start_min():.4f} min.",
        "",
        "| calibration from the six dilution runs | gain | offset | R² |",
        "|---|---|---|---|",
        f"| nominal (A_SLOPE, A_INTERCEPT, B_ONSET) | {-A_SLOPE / B_ONSET:.6f} | {A_INTERCEPT / B_ONSET:.6f} | 1 |",
        f"| generating: OLS of onset ratios (in `settings/calibrated_model.ini`) | {gain:.6f} | {offset:.6f} "
        f"| {r2:.6f} |",
        f"| expected program fit: OLS of expected TTP ratios | {pgain:.6f} | {poffset:.6f} | {pr2:.6f} |",
        "",
        f"`{unknown.name}` holds {conc_text(unknown.concentration)} copies. Its expected TTP ratio "
        f"{unknown.expected_ratio:.4f} gives an estimate of "
        f"{math.exp((unknown.expected_ratio - poffset) / pgain):.0f} with the expected program fit and "
        f"{math.exp((unknown.expected_ratio - offset) / gain):.0f} with the model of "
        "`settings/calibrated_model.ini`; the difference from "
        f"{conc_text(unknown.concentration)} is the per-run onset scatter.",
    ]
    return lines


def update_readme(out: str, cal: Sequence[Run], unknown: Run, runs: Sequence[Run]) -> None:
    path = os.path.join(out, "README.md")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8", newline="") as f:
        text = f.read()
    begin, end = text.find(README_BEGIN), text.find(README_END)
    if begin < 0 or end < begin:
        return
    body = "\n".join([README_BEGIN, ""] + expectation_tables(cal, unknown, runs) + ["", ""])
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text[:begin] + body + text[end:])


def generate(out: str, seed: int) -> tuple[list[Run], list[Run], Run]:
    runs = [
        mq741_run(out, seed, "mq741_run.csv", 1.0e5),
        mq741_run(out, seed, "mq741_with_negatives.csv", 1.0e3, negatives=True, profile="MQ741 w/DI"),
        mq741_run(out, seed, "mq741_run_for_negfile.csv", 2.0e4, profile="MQ741 w/DI (file)"),
        mq741_run(out, seed, "mq741_one_reagent.csv", 1.0e4, two_channels=False, profile="MQ741 (1 reagent)"),
        easyq_run(out, seed, "easyq_run.csv", 5.0e2, negatives=False, profile="EasyQ"),
        easyq_run(out, seed, "easyq_with_negatives.csv", 5.0e4, negatives=True, profile="EasyQ w/DI"),
    ]
    mq741_negative_file(out, seed, "mq741_negative.csv")
    cal = [mq741_run(out, seed, f"dilution/dil_{c:.0e}".replace("e+0", "e") + ".csv", c)
           for c in CAL_CONCENTRATIONS]
    unknown = mq741_run(out, seed, "unknown_sample.csv", UNKNOWN_CONCENTRATION)
    runs += cal + [unknown]
    write_cal(out, cal)
    gain, offset, _ = ols([math.log(r.concentration) for r in cal], [r.ratio for r in cal])
    write_settings(out, cal, gain, offset)
    write_expected(out, runs)
    update_readme(out, cal, unknown, runs)
    return runs, cal, unknown


def main(argv: Optional[Sequence[str]] = None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)),
                        help="folder to write into (default: the folder of this script)")
    parser.add_argument("--seed", type=int, default=SEED, help=f"master seed (default {SEED})")
    parser.add_argument("--quiet", action="store_true", help="print nothing")
    args = parser.parse_args(argv)
    runs, cal, unknown = generate(args.out, args.seed)
    if not args.quiet:
        print("\n".join(summary(runs, cal, unknown)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
