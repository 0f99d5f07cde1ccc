#!/usr/bin/python3
"""The default analysis of one MQ741 run, written the way one would write it with NumPy and SciPy.

This is the reference side of the benchmark comparison. It does the same work as
`quelt-analysis analyze` with the program's defaults on a 4-column "MQ741" run
(column format "950,4|0:1,2,4,1,3,4": time in 0.95 s units, A, B, temperature):

  load      the data lines (exactly 4 numbers, at most 32,000 lines), natural cubic spline
            (scipy.interpolate.CubicSpline, bc_type='natural') of A, B and the temperature of
            each channel onto the 0.5 s grid, first/last in-span sample held outwards
  filter    phase-normalised Bessel low-pass, order 5, cut-off 1/60 Hz at fs = 2 Hz, as second-order
            sections (scipy.signal.bessel + sosfilt), primed with P = 250 copies of the first
            sample, then shifted 75 samples earlier (delay compensation)
  crop      from the first sample whose filtered temperature reaches 40 °C
  analyse   no decimation, central differences (ends use the end sample as neighbour), normalised
            and relative curves at the Norm (5 min) and Pos (60 min) samples, flatness sums
  search    "Differential peak": first maximum of the derivative found by a 240-sample
            least-squares quadratic (a Savitzky–Golay slope, window sums by FFT correlation),
            height >= 0, inside 5 .. 60 min;
            or, with --search normalized, the first normalised sample >= --value inside the window

Output: one JSON line with the TTPs (minutes), the sample counts and, with --repeat R, the median and
minimum wall time (time.perf_counter) and CPU time (time.process_time) of each stage over R
repetitions after one warm-up run; "compute" is resample to search, "whole" adds reading the file.

Usage: scipy_pipeline.py RUN.csv [--repeat R] [--search peak|normalized] [--value V]
"""

from __future__ import annotations

import argparse
import json
import statistics
import sys
import time

import numpy as np
from scipy import interpolate, signal

# The program's defaults (see the user guide).
CAPACITY = 32000
COLUMNS = 4
TIME_BASE_S = 0.95  # column-format time scale 950 ms
INT_TIME_S = 0.5
FILTER_WINDOW_S = 60.0
FILTER_ORDER = 5
START_TEMP_C = 40.0
NORM_TIME_MIN = 5.0
POS_TIME_MIN = 60.0
PEAK_WIDTH_MIN = 8.0


def read_run(path: str) -> np.ndarray:
    """Data lines of the run: 4 comma-separated numbers; the header line is skipped."""
    data = np.loadtxt(path, delimiter=",", skiprows=1, max_rows=CAPACITY, ndmin=2)
    if data.shape[1] != COLUMNS or data.shape[0] < 10:
        raise ValueError("Insufficient data (<10) or wrong number of columns")
    return data


def resample(data: np.ndarray):
    """Natural cubic spline of every series onto the uniform grid, held outside the time span."""
    q = TIME_BASE_S / INT_TIME_S
    x = data[:, 0]
    if np.any(np.diff(x) <= 0):
        raise ValueError("Time data indeces are not sequential and unique")
    grid_steps = max(0.0, x[-1]) * q
    if grid_steps + 1 > CAPACITY:
        grid_steps = CAPACITY - 1
    n = int(np.floor(grid_steps)) + 1
    # A, B, temperature of A, temperature of B (both channels share the temperature column).
    y = data[:, [1, 2, 3, 3]]
    a = int(np.clip(np.ceil(x[0] * q), 0, n - 1))
    b = max(int(np.clip(np.floor(x[-1] * q), 0, n - 1)), a)
    series = np.empty((n, 4))
    inside = np.arange(a, b + 1) / q
    series[a : b + 1] = interpolate.CubicSpline(x, y, bc_type="natural")(inside)
    series[:a] = series[a]
    series[b + 1 :] = series[b]
    minutes = np.arange(n) * INT_TIME_S / 60.0
    return minutes, series


def bessel_sections():
    return signal.bessel(FILTER_ORDER, 1.0 / FILTER_WINDOW_S, "low", norm="phase", output="sos",
                         fs=1.0 / INT_TIME_S)


def filter_series(minutes: np.ndarray, series: np.ndarray, sos: np.ndarray):
    """Primed Bessel low-pass of every series, then the delay compensation."""
    prime_length = min(int(FILTER_WINDOW_S / INT_TIME_S * FILTER_ORDER / 4 + 100), CAPACITY)
    delay = int(FILTER_WINDOW_S / INT_TIME_S * FILTER_ORDER / 8)
    n = series.shape[0]
    zi = np.zeros((sos.shape[0], 2, series.shape[1]))
    prime = np.broadcast_to(series[0], (prime_length, series.shape[1]))
    _, zi = signal.sosfilt(sos, prime, axis=0, zi=zi)
    filtered, _ = signal.sosfilt(sos, series, axis=0, zi=zi)
    d = min(delay, n)
    return minutes[: n - d], filtered[d:]


def crop(minutes: np.ndarray, filtered: np.ndarray):
    """Each channel from the first sample whose temperature reaches the start temperature."""
    n = filtered.shape[0]
    rows = []
    for fluorescence, temperature in ((0, 2), (1, 3)):
        reached = np.flatnonzero(filtered[:, temperature] >= START_TEMP_C)
        start = min(int(reached[0]) if reached.size else n, n - 1)  # at least one sample is left
        rows.append(filtered[start:, [fluorescence, temperature]])
    m = max(r.shape[0] for r in rows)
    cropped = np.empty((m, 4))
    for c, r in enumerate(rows):
        # Shorter channels repeat their last value up to the common length.
        cropped[: r.shape[0], [c, c + 2]] = r
        cropped[r.shape[0] :, [c, c + 2]] = r[-1]
    return minutes[:m], cropped


def analyse(minutes: np.ndarray, cropped: np.ndarray):
    """Central differences, normalisation values, normalised and relative curves, flatness."""
    dt = INT_TIME_S
    diff = np.empty_like(cropped)
    diff[1:-1] = (cropped[2:] - cropped[:-2]) / (2 * dt)
    diff[0] = (cropped[1] - cropped[0]) / (2 * dt)
    diff[-1] = (cropped[-1] - cropped[-2]) / (2 * dt)
    count = cropped.shape[0]

    def sample_at(minutes_wanted: float) -> int:
        i = 60 * minutes_wanted / INT_TIME_S
        i = int(i) if count > i else count - 1
        later = np.flatnonzero(minutes >= minutes[i])
        return int(later[0]) if later.size else count - 1

    ns, ps = sample_at(NORM_TIME_MIN), sample_at(POS_TIME_MIN)
    fluorescence = cropped[:, :2]
    norm_value, pos_value = fluorescence[ns], fluorescence[ps]
    normalised = fluorescence * (1.0 / norm_value)
    relative = (fluorescence - norm_value) / (pos_value - norm_value)
    flatness = diff[ps:, :2].sum(axis=0)
    return diff, normalised, relative, flatness


def quadratic_window_peaks(x: np.ndarray, width: int, threshold: float):
    """Maxima of a sliding least-squares quadratic: the slope's zero between window centres."""
    if x.size < width + 1:
        return []
    half = (width - 1) / 2.0
    v = np.arange(width) - half
    sum_v2, sum_v4 = np.sum(v**2), np.sum(v**4)
    level = x[0]
    y = x - level
    # FFT explicitly: for a 240-sample window over 30,000 samples, method="auto" picks the direct
    # sum at six times the cost.
    t0 = signal.correlate(y, np.ones(width), mode="valid", method="fft")
    t1 = signal.correlate(y, v, mode="valid", method="fft")
    t2 = signal.correlate(y, v * v, mode="valid", method="fft")
    slope = t1 / sum_v2
    s = np.flatnonzero((slope[:-1] > 0) & (slope[1:] <= 0)) + 1
    location = s - 1 + half + slope[s - 1] / (slope[s - 1] - slope[s])
    det = width * sum_v4 - sum_v2**2
    a = (sum_v4 * t0[s] - sum_v2 * t2[s]) / det
    c = (width * t2[s] - sum_v2 * t0[s]) / det
    dv = location - (s + half)
    amplitude = level + a + slope[s] * dv + c * dv * dv
    keep = amplitude >= threshold
    return list(zip(location[keep], amplitude[keep]))


def search(minutes, diff, normalised, method: str, value: float):
    """TTP of A and B in minutes (None when not found)."""
    width = PEAK_WIDTH_MIN * 15.0 / INT_TIME_S
    width = 3 if not width >= 3 else min(width, diff.shape[0] - 1)
    width = int(width)
    ttps = []
    for channel in (0, 1):
        found = None
        if method == "peak":
            for location, _ in quadratic_window_peaks(diff[:, channel], width, value):
                i = int(np.floor(location + 0.5))
                if 0 <= i < minutes.size and NORM_TIME_MIN <= minutes[i] <= POS_TIME_MIN:
                    found = float(minutes[i])
                    break
        else:
            hits = np.flatnonzero((normalised[:, channel] >= value) & (minutes >= NORM_TIME_MIN)
                                  & (minutes <= POS_TIME_MIN))
            found = float(minutes[hits[0]]) if hits.size else None
        ttps.append(found)
    return ttps


class StageClock:
    """Wall time (perf_counter) and CPU time (process_time) of each stage."""

    def __init__(self):
        self.wall, self.cpu = {}, {}
        self._mark = (time.perf_counter(), time.process_time())

    def lap(self, stage: str):
        now = (time.perf_counter(), time.process_time())
        self.wall[stage] = now[0] - self._mark[0]
        self.cpu[stage] = now[1] - self._mark[1]
        self._mark = (time.perf_counter(), time.process_time())

    def totals(self):
        for times in (self.wall, self.cpu):
            times["load"] = times["read"] + times["resample"]
            times["compute"] = sum(times[k] for k in ("resample", "filter", "crop", "analyse", "search"))
            times["whole"] = times["read"] + times["compute"]
        return self


def run_once(path: str, method: str, value: float):
    """The whole analysis, with the time of each stage."""
    clock = StageClock()
    data = read_run(path)
    clock.lap("read")
    minutes, series = resample(data)
    clock.lap("resample")
    f_minutes, filtered = filter_series(minutes, series, bessel_sections())
    clock.lap("filter")
    c_minutes, cropped = crop(f_minutes, filtered)
    clock.lap("crop")
    diff, normalised, _, _ = analyse(c_minutes, cropped)
    clock.lap("analyse")
    ttps = search(c_minutes, diff, normalised, method, value)
    clock.lap("search")
    result = {"file": path, "samples": series.shape[0], "cropped": cropped.shape[0],
              "ttp_a": ttps[0], "ttp_b": ttps[1]}
    return result, clock.totals()


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("run")
    parser.add_argument("--repeat", type=int, default=0,
                        help="time the analysis over this many repetitions")
    parser.add_argument("--search", choices=("peak", "normalized"), default="peak")
    parser.add_argument("--value", type=float, default=0.0, help="search value (default 0)")
    args = parser.parse_args(argv)

    result, _ = run_once(args.run, args.search, args.value)
    if args.repeat > 0:
        clocks = [run_once(args.run, args.search, args.value)[1] for _ in range(args.repeat)]
        result["repeat"] = args.repeat
        for name in ("wall", "cpu"):
            runs = [getattr(c, name) for c in clocks]
            result[name + "_median_s"] = {k: statistics.median(r[k] for r in runs) for k in runs[0]}
            result[name + "_min_s"] = {k: min(r[k] for r in runs) for k in runs[0]}
    print(json.dumps(result))
    return 0


if __name__ == "__main__":
    sys.exit(main())
