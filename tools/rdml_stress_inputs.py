#!/usr/bin/env python3
"""Writes the worst RDML inputs of each family the program must stand, for measuring its peak
memory and time on them (the figures of the RDML chapter's "Safe reading" and "Writing RDML"):

    deep.rdml       a 2 KB zip: 40,000 elements nested inside each other, then one reaction
    tiny.rdml       a 256 KB zip: 256 MiB of tiny empty elements, then one reaction
    reactions.rdml  10,000 reactions with a sample each, every one with 40 points of target T
    large.xml       a 150 MiB plain document: 96 wells of two targets with 15,130 points each,
                    and well 1 with an amplification curve to analyse and write back

Each file holds one readable reaction ("1", target "T", 40 cycles), so that the commands

    quelt-analysis rdml FILE
    quelt-analysis analyze --set 'ParserDefaults=EasyQ (1 reagent)' --set SearchVal=0.005 \\
        --rdml FILE --target-a T [--reactions 1] --export-rdml OUT.rdml --json

list it, analyse it and write it back. Measure with /usr/bin/time -v (Maximum resident set size,
Elapsed). The inputs are made, never committed: python3 tools/rdml_stress_inputs.py OUTDIR
"""

import argparse
import math
import zipfile
from pathlib import Path

HEAD = '<?xml version="1.0" encoding="UTF-8"?>\n<rdml xmlns="http://www.rdml.org" version="1.3">'
TARGET = '<target id="T"><type>toi</type><dyeId id="FAM"/></target>'


def curve(onset=24.0, cycles=40):
    points = "".join(
        "<adp><cyc>%d</cyc><fluor>%.6g</fluor></adp>" % (c, 1 + 10 / (1 + math.exp(-(c - onset) / 1.5)))
        for c in range(1, cycles + 1))
    return '<data><tar id="T"/>' + points + "</data>"


def reaction(id_, sample="S", data=None):
    return '<react id="%s"><sample id="%s"/>%s</react>' % (id_, sample, data or curve())


def plate(reactions):
    return ('<experiment id="E"><run id="R"><pcrFormat><rows>1</rows><columns>1</columns>'
            "<rowLabel>123</rowLabel><columnLabel>123</columnLabel></pcrFormat>"
            + reactions + "</run></experiment>")


def zipped(path, text):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        archive.writestr("rdml_data.xml", text)


def deep(path, levels=40000):
    zipped(path, HEAD + '<sample id="S"><type>unkn</type></sample>' + TARGET + "<x>" * levels
           + "</x>" * levels + plate(reaction(1)) + "</rdml>")


def tiny(path, size=256 << 20):
    tail = '<sample id="S"><type>unkn</type></sample>' + TARGET + plate(reaction(1)) + "</rdml>"
    count = (size - len(HEAD) - len(tail)) // 4
    zipped(path, HEAD + "<a/>" * count + tail)


def reactions(path, count=10000):
    samples = "".join('<sample id="S%d"><type>unkn</type></sample>' % i for i in range(1, count + 1))
    wells = "".join(reaction(i, "S%d" % i, curve(16 + (i % 17))) for i in range(1, count + 1))
    zipped(path, HEAD + samples + TARGET + plate(wells) + "</rdml>")


def large(path, wells=96, points=15130):
    with open(path, "w", encoding="utf-8") as out:
        out.write(HEAD + '<sample id="S"><type>unkn</type></sample>' + TARGET
                  + '<target id="U"><type>ref</type><dyeId id="HEX"/></target>'
                  + '<experiment id="E"><run id="R">' + reaction(1))
        for well in range(2, wells + 1):
            out.write('<react id="%d"><sample id="S"/>' % well)
            for target in ("T", "U"):
                out.write('<data><tar id="%s"/>' % target)
                out.write("".join("<adp><cyc>%.4f</cyc><fluor>%.6f</fluor></adp>"
                                  % (i / 400, 1000 + (i * 7919 % 10007) / 10007) for i in range(points)))
                out.write("</data>")
            out.write("</react>")
        out.write("</run></experiment></rdml>")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", type=Path)
    parser.add_argument("--only", nargs="*", choices=["deep", "tiny", "reactions", "large"])
    args = parser.parse_args()
    args.folder.mkdir(parents=True, exist_ok=True)
    makers = {"deep": (deep, "deep.rdml"), "tiny": (tiny, "tiny.rdml"),
              "reactions": (reactions, "reactions.rdml"), "large": (large, "large.xml")}
    for name in args.only or makers:
        make, file = makers[name]
        make(args.folder / file)
        print(args.folder / file, (args.folder / file).stat().st_size, "bytes")


if __name__ == "__main__":
    main()
