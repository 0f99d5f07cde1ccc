#!/usr/bin/env python3
"""Every output of the command line over a corpus of runs, settings variants and commands,
written into one folder, so that two builds can be compared byte for byte:

    tools/output_snapshot.py --program OLD/quelt-analysis before/
    tools/output_snapshot.py --program NEW/quelt-analysis after/
    diff -r before/ after/

Each case is a folder holding the command (command.txt), its exit status, standard output,
standard error and every file it wrote (zipped RDML files unpacked, PDF reports as text).
REALDATA names the folder of the published runs (default ../shared/realdata when present).
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
EX = ROOT / "examples"

EASYQ = "ParserDefaults=EasyQ"
LARGE = 64 * 1024
# Moments of writing (RDML dates, report headers) differ from run to run.
MOMENTS = [(re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ"), b"YYYY-MM-DDThh:mm:ssZ"),
           (re.compile(rb"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4}"), b"YYYY-MM-DD hh:mm:ss +zzzz")]


def without_moments(data):
    for pattern, replacement in MOMENTS:
        data = pattern.sub(replacement, data)
    return data
VARIANTS = {
    "default": [],
    "order0": ["FilterOrder=0"],
    "order1": ["FilterOrder=1"],
    "order8": ["FilterOrder=8"],
    "search0": ["SearchType=0"],
    "search2": ["SearchType=2", "SearchVal=1.5"],
    "search3": ["SearchType=3", "SearchVal=0.5"],
    "auto": ["AutoThreshold=1"],
    "auto-search0": ["AutoThreshold=1", "SearchType=0"],
    "auto-search2": ["AutoThreshold=1", "SearchType=2"],
    "auto-search3": ["AutoThreshold=1", "SearchType=3"],
    "average": ["DecimationType=2", "DecimationRes=30"],
    "drop-nodelay": ["DecimationType=1", "DecimationRes=20", "DelayCompensation=0"],
    "window": ["NormTime=2", "PosTime=40", "PeakWidth=4", "ActualGain=0"],
}


def run_groups(realdata):
    """(name, settings before the variant, run files, negative file)"""
    mq = [EX / "mq741_run.csv", EX / "unknown_sample.csv"] + sorted((EX / "dilution").glob("*.csv"))
    groups = [
        ("mq741", [], mq, None),
        ("mq741-one", ["ParserDefaults=MQ741 (1 reagent)"], [EX / "mq741_one_reagent.csv"], None),
        ("mq741-di", ["ParserDefaults=MQ741 w/DI"], [EX / "mq741_with_negatives.csv"], None),
        ("mq741-file", ["ParserDefaults=MQ741 w/DI (file)"], [EX / "mq741_run_for_negfile.csv"],
         EX / "mq741_negative.csv"),
        ("easyq", [EASYQ], [EX / "easyq_run.csv"], None),
        ("easyq-di", ["ParserDefaults=EasyQ w/DI"], [EX / "easyq_with_negatives.csv"], None),
        ("realdata", [EASYQ], sorted((ROOT / "tests/data/realdata").glob("*.csv")) +
         sorted((ROOT / "tests/data/rdml/runs").glob("*.csv")), None),
    ]
    if realdata:
        groups.append(("shared", [EASYQ], sorted((realdata / "runs").glob("*.csv")), None))
    return groups


def settings_files():
    return sorted((EX / "settings").glob("*.ini"))


class Snapshot:
    def __init__(self, program, out, quick):
        self.program = str(Path(program).resolve())
        self.out = out
        self.quick = quick
        self.count = 0

    def case(self, name, args, wrote=()):
        """Runs the program with args in a fresh folder; keeps what it printed and wrote."""
        folder = self.out / name
        work = folder / "work"
        work.mkdir(parents=True)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        result = subprocess.run([self.program] + [str(a) for a in args], cwd=work, env=env,
                                capture_output=True, timeout=600)
        shown = [str(a).replace(str(ROOT), "ROOT") for a in args]
        (folder / "command.txt").write_text(" ".join(shown) + "\n")
        (folder / "status.txt").write_text(f"{result.returncode}\n")
        (folder / "stdout.txt").write_bytes(result.stdout.replace(str(ROOT).encode(), b"ROOT"))
        (folder / "stderr.txt").write_bytes(result.stderr.replace(str(ROOT).encode(), b"ROOT"))
        self.keep_written(work)
        self.count += 1

    def keep_written(self, work):
        for path in sorted(work.rglob("*")):
            if not path.is_file():
                continue
            if path.suffix == ".rdml" and zipfile.is_zipfile(path):
                with zipfile.ZipFile(path) as z:
                    for member in z.namelist():
                        target = path.with_name(path.name + "." + member.replace("/", "_"))
                        target.write_bytes(without_moments(z.read(member)))
                path.unlink()
            elif path.suffix == ".pdf":
                text = subprocess.run(["pdftotext", "-layout", str(path), "-"],
                                      capture_output=True).stdout
                path.with_suffix(".pdf.txt").write_bytes(without_moments(text))
                path.unlink()
            elif path.suffix in (".rdml", ".xml", ".json", ".csv", ".ini") and \
                    path.stat().st_size <= LARGE:
                path.write_bytes(without_moments(path.read_bytes()))
            elif path.stat().st_size > LARGE:
                # Stage files are megabytes each: their digest stands for them.
                digest = hashlib.sha256(path.read_bytes()).hexdigest()
                path.with_name(path.name + ".sha256").write_text(
                    f"{digest}  {path.stat().st_size} bytes\n")
                path.unlink()

    def analyses(self, realdata):
        for group, base, runs, negative in run_groups(realdata):
            variants = {"default": []} if self.quick else VARIANTS
            for variant, sets in variants.items():
                args = ["analyze", "--json", "--export", "export"]
                for s in base + sets:
                    args += ["--set", s]
                if negative:
                    args += ["--negative", negative]
                # Each run on its own, and the group in one call (settings carried from run to
                # run as the command line carries them).
                for run in runs:
                    self.case(f"analyze/{group}/{variant}/{run.parent.name}-{run.stem}", args + [run])
                self.case(f"analyze/{group}/{variant}/_all", args + runs)
                table = [a for a in args if a not in ("--json",)]
                self.case(f"table/{group}/{variant}", table[:1] + table[3:] + runs)

    def settings_variants(self):
        for ini in settings_files():
            runs = [EX / "mq741_run.csv", EX / "unknown_sample.csv", EX / "easyq_run.csv",
                    EX / "mq741_with_negatives.csv"]
            self.case(f"with-settings/{ini.stem}",
                      ["analyze", "--json", "--export", "export", "--settings", ini] + runs)
            self.case(f"settings/{ini.stem}", ["settings", "--settings", ini, "--save", "out.ini"])
        for variant, sets in VARIANTS.items():
            args = ["settings", "--save", "out.ini"]
            for s in sets:
                args += ["--set", s]
            self.case(f"settings/{variant}", args)

    def calibrations(self):
        cal = EX / "dilution" / "dilution.cal"
        for variant, sets in VARIANTS.items():
            args = ["calibrate", "--json", "--save-settings", "cal.ini"]
            for s in sets:
                args += ["--set", s]
            self.case(f"calibrate/{variant}", args + [cal])
        self.case("calibrate/table", ["calibrate", cal])
        self.case("estimate/calibrated",
                  ["analyze", "--json", "--settings", EX / "settings/calibrated_model.ini",
                   EX / "unknown_sample.csv"] + sorted((EX / "dilution").glob("*.csv")))

    def rdml(self, realdata):
        files = [ROOT / "tests/data/rdml/qpcr_rnasep_standards.rdml"]
        for f in files:
            self.case(f"rdml/list-{f.stem}", ["rdml", "--json", f])
            self.case(f"rdml/table-{f.stem}", ["rdml", f])
            variants = {"default": [], "auto": ["AutoThreshold=1"], "search0": ["SearchType=0"],
                        "auto-search2": ["AutoThreshold=1", "SearchType=2"]}
            for variant, sets in variants.items():
                args = ["analyze", "--json", "--set", "ParserDefaults=EasyQ (1 reagent)"]
                for s in sets:
                    args += ["--set", s]
                self.case(f"rdml/analyze-{variant}",
                          args + ["--export", "export", "--export-rdml", "out.rdml", "--rdml", f,
                                  "--target-a", "RNase P"])
                self.case(f"rdml/analyze-table-{variant}",
                          [a for a in args if a != "--json"] + ["--rdml", f, "--target-a",
                                                                "RNase P"])
            self.case("rdml/calibrate",
                      ["calibrate", "--json", "--set", "ParserDefaults=EasyQ", "--rdml", f,
                       "--target-a", "RNase P", "--target-b", "RNase P"])
            self.case("rdml/calibrate-table",
                      ["calibrate", "--set", "ParserDefaults=EasyQ", "--rdml", f,
                       "--target-a", "RNase P", "--target-b", "RNase P"])
        self.case("rdml/export-runs", ["analyze", "--json", "--export-rdml", "runs.rdml",
                                       EX / "mq741_run.csv", EX / "unknown_sample.csv"])

    def reports(self):
        self.case("report/mq741", ["report", "--out", "reports", "--settings",
                                   EX / "settings/calibrated_model.ini", EX / "mq741_run.csv",
                                   EX / "unknown_sample.csv"])
        self.case("report/rdml", ["report", "--out", "reports", "--set",
                                  "ParserDefaults=EasyQ (1 reagent)", "--rdml",
                                  ROOT / "tests/data/rdml/qpcr_rnasep_standards.rdml",
                                  "--target-a", "RNase P", "--reactions", "A1,B3"])

    def bad_inputs(self):
        bad = ROOT / "tests/data/bad_input"
        for f in sorted(bad.glob("*.csv")):
            self.case(f"bad/run-{f.stem}", ["analyze", "--json", f])
        for f in sorted(bad.glob("*.cal")):
            self.case(f"bad/cal-{f.stem}", ["calibrate", "--json", f])
        for f in sorted(bad.glob("*.ini")):
            self.case(f"bad/ini-{f.stem}", ["analyze", "--json", "--settings", f,
                                            EX / "mq741_run.csv"])
        self.case("bad/missing", ["analyze", "--json", "no_such_run.csv", EX / "mq741_run.csv"])
        self.case("bad/usage", ["analyze", "--set", "NoSuchControl=1", EX / "mq741_run.csv"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--program", required=True, help="the quelt-analysis to run")
    parser.add_argument("--realdata", default=str(ROOT.parent / "shared/realdata"))
    parser.add_argument("--quick", action="store_true", help="the default settings only")
    parser.add_argument("out", help="the folder to write (must not exist)")
    args = parser.parse_args()
    out = Path(args.out)
    if out.exists():
        sys.exit(f"{out} exists")
    realdata = Path(args.realdata)
    realdata = realdata if (realdata / "runs").is_dir() else None
    snap = Snapshot(args.program, out, args.quick)
    snap.analyses(realdata)
    snap.settings_variants()
    snap.calibrations()
    snap.rdml(realdata)
    if not args.quick:
        snap.reports()
    snap.bad_inputs()
    print(f"{snap.count} cases in {out}")


if __name__ == "__main__":
    main()
