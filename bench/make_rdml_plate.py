#!/usr/bin/env python3
"""Write a 384-well qPCR plate as an RDML file, for timing `analyze --rdml` and `plate`.

294 reactions of 50 cycles over four targets (87, 87, 60 and 60 wells), as a 384-well dilution
plate holds them: per target standards in triplicate from 1e8 down to 10 copies, no-template
controls and unknowns. Sigmoid curves with a slope of -3.32 cycles per tenfold and a little
noise. Deterministic; standard library only.

Usage: make_rdml_plate.py OUT.rdml
"""

from __future__ import annotations

import argparse
import math
import random
import zipfile

TARGETS = [("GAPDH", 87), ("ACTB", 87), ("RNaseP", 60), ("MS2", 60)]
CYCLES = 50
ROWS = "ABCDEFGHIJKLMNOP"


def wells():
    for row in ROWS:
        for column in range(1, 25):
            yield f"{row}{column}"


def samples_of(count):
    """(sample id, type, quantity) for `count` wells of one target."""
    out = []
    for level in range(8, 0, -1):
        out += [(f"STD_1e{level}", "std", 10.0**level)] * 3
    out += [("NTC", "ntc", None)] * 3
    k = 0
    while len(out) < count:
        out.append((f"U{k // 3 + 1}", "unkn", None))
        k += 1
    return out[:count]


def curve(quantity, rng):
    cq = 40.0 - 3.32 * math.log10(quantity) if quantity else 38.0 + rng.random() * 30.0
    base, height = 0.5 + rng.random() * 0.05, 2.0
    return [base + height / (1.0 + math.exp(-(c - cq) / 1.6)) + rng.gauss(0, 0.002)
            for c in range(1, CYCLES + 1)]


def document(rng):
    parts = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
             '<rdml xmlns="http://www.rdml.org" version="1.2">']
    plate = []
    positions = wells()
    for target, count in TARGETS:
        for sample, kind, quantity in samples_of(count):
            plate.append((next(positions), target, sample, kind, quantity))
    seen = {}
    for _, _, sample, kind, quantity in plate:
        seen[sample] = (kind, quantity)
    for sample, (kind, quantity) in seen.items():
        q = (f"<quantity><value>{quantity}</value><unit>cop</unit></quantity>"
             if quantity else "")
        parts.append(f'<sample id="{sample}"><type>{kind}</type>{q}</sample>')
    for target, _ in TARGETS:
        parts.append(f'<target id="{target}"><type>toi</type><dyeId>FAM</dyeId></target>')
    parts.append('<dye id="FAM"/>')
    parts.append('<experiment id="Plate"><run id="Run1"><pcrFormat><rows>16</rows>'
                 '<columns>24</columns><rowLabel>ABC</rowLabel><columnLabel>123</columnLabel>'
                 '</pcrFormat>')
    for well, target, sample, _, quantity in plate:
        number = ROWS.index(well[0]) * 24 + int(well[1:])
        points = "".join(f"<adp><cyc>{c}</cyc><fluor>{f:.6f}</fluor></adp>"
                         for c, f in enumerate(curve(quantity, rng), start=1))
        parts.append(f'<react id="{number}"><sample id="{sample}"/><data><tar id="{target}"/>'
                     f"{points}</data></react>")
    parts.append("</run></experiment></rdml>")
    return "\n".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    out = parser.parse_args().out
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("rdml_data.xml", document(random.Random(384)))


if __name__ == "__main__":
    main()
