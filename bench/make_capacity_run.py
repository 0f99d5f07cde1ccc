#!/usr/bin/env python3
"""Write a run that fills the data store: 8 series x 32,000 samples, for the stage benchmarks.

Eight columns in the "MQ741 w/DI" layout (time, A, B, temperature, time, NA, NB, temperature),
read with the column format "500,8|0:1,2,4,1,3,4,5,6,8,5,7,8": with a time unit of 500 ms the
time column counts 0.5 s integration periods, so 32,000 lines 0, 1, ..., 31999 give a grid of
exactly 32,000 samples (266.7 minutes) and the loader shows its "too many rows" warning once.
The curves are the example model (examples/generate_examples.py): A onset 30 min, B onset
25 min, negatives without amplification. Deterministic; standard library only.

Usage: make_capacity_run.py PATH [--lines N]
"""

from __future__ import annotations

import argparse
import os
import sys
from dataclasses import replace

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples"))

import generate_examples as gen  # noqa: E402  (the shared model lives there)

COLUMN_FORMAT = "500,8|0:1,2,4,1,3,4,5,6,8,5,7,8"


def capacity_lines(lines: int):
    rng = gen.stream(gen.SEED, "capacity_run")
    channels = (replace(gen.MQ741_A, onset=30.0), replace(gen.MQ741_B, onset=25.0), gen.MQ741_NA,
                gen.MQ741_NB)
    yield "Time,Chan A,Chan B,Temp,Time,Chan NA,Chan NB,Temp"
    for k in range(lines):
        t = k * 0.5 / 60.0
        a, b, na, nb = (gen.counts(ch.value(t, rng)) for ch in channels)
        temp = gen.fixed(gen.temperature(t, rng), 2)
        yield ",".join([str(k), a, b, temp, str(k), na, nb, temp])


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("path")
    parser.add_argument("--lines", type=int, default=32000)
    args = parser.parse_args(argv)
    gen.write_text(args.path, capacity_lines(args.lines), "\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
