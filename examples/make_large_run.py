#!/usr/bin/env python3
"""Write one large 4-column MQ741 run ("950,4|0:1,2,4,1,3,4") for benchmarks.

The default is the loader's limit: 32,000 data lines after one header line, one
reading every 0.5 time units (0.475 s), so the last time is 15999.5 units and the
0.5 s grid holds 30,400 samples, inside the 32,000-sample capacity. A file with
32,000 data lines makes the loader show its "too many rows" warning once and load
all of them; use --lines 31999 for a file that loads without it.

Same model and noise as generate_examples.py (channel A onset 30 min, channel B
onset 25 min), deterministic for a given --seed. Standard library only. The
output is not committed: write it wherever the benchmark wants it.

Usage: python3 make_large_run.py PATH [--lines N] [--step-units U] [--seed S]
"""

from __future__ import annotations

import argparse
import os
import sys
from dataclasses import replace

sys.dont_write_bytecode = True  # leave no cache folder in the examples
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import generate_examples as gen  # noqa: E402  (the shared model lives there)


def large_run_lines(lines: int, step_units: float, seed: int):
    rng = gen.stream(seed, "large_run")
    a = replace(gen.MQ741_A, onset=30.0)
    b = replace(gen.MQ741_B, onset=25.0)
    yield "Time,Chan A,Chan B,Temp"
    for k in range(lines):
        units = k * step_units
        t = gen.unit_to_min(units)
        yield ",".join([gen.fixed(units, 3), gen.counts(a.value(t, rng)), gen.counts(b.value(t, rng)),
                        gen.fixed(gen.temperature(t, rng), 2)])


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("path", help="file to write")
    parser.add_argument("--lines", type=int, default=32000, help="data lines (default 32000)")
    parser.add_argument("--step-units", type=float, default=0.5,
                        help="time units (0.95 s each) between readings (default 0.5)")
    parser.add_argument("--seed", type=int, default=gen.SEED, help=f"seed (default {gen.SEED})")
    args = parser.parse_args(argv)
    if args.lines < 1 or not args.step_units > 0.0:
        parser.error("--lines must be at least 1 and --step-units greater than 0")
    gen.write_text(args.path, large_run_lines(args.lines, args.step_units, args.seed), "\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
