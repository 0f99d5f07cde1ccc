#!/usr/bin/python3
"""Run the benchmarks, compare with the NumPy/SciPy pipeline and write the table into bench/README.md.

Steps (each figure's command is written beside it in the README):
  1. the stage benchmarks (quelt_bench_stages) with repetitions: median CPU and wall time per stage,
     run and size; the other bench programs with repetitions, their medians kept in a second table
  2. the SciPy pipeline (bench/scipy_pipeline.py) on the same runs, timed per stage in-process
  3. the TTPs of `quelt-analysis analyze --json` against the SciPy pipeline's: within one sample,
     or the comparison is refused
  4. compute time, alternating: the Google Benchmark whole-analysis figure against the script's own
     timing of read + analysis, round after round; the median of the per-round ratios
  5. whole processes, alternating: `quelt-analysis analyze --json RUN` against
     `python3 scipy_pipeline.py RUN`, wall and CPU time of each child; the median ratio
  6. the batch goals with hyperfine: one 32,000-line run, 100 typical runs in one call
  7. the peak memory of the command line (/usr/bin/time -v)

CPU time is the figure to trust on a shared machine: the load average is recorded before and after.
The SciPy side runs with OPENBLAS_NUM_THREADS=1 (the program runs one thread) and glibc's heap told to
keep freed memory (HEAP_REUSE below); one row shows it with the default heap settings.

Usage: compare.py [--build build/bench] [--rounds 7] [--repetitions 5] [--quick] [--no-readme]
"""

from __future__ import annotations

import argparse
import json
import os
import re
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
PYTHON = "/usr/bin/python3"  # Debian's, with python3-numpy and python3-scipy
SCRIPT = HERE / "scipy_pipeline.py"
SAMPLE_MIN = 0.5 / 60  # one grid sample in minutes
BEGIN, END = "<!-- make bench: begin -->", "<!-- make bench: end -->"
RUN_NAMES = {0: "typical", 1: "large", 2: "capacity"}
STAGES = ["Load", "Filter", "Crop", "Analyze", "Search", "Redraw", "WholeAnalysis"]
SCIPY_STAGE = {"Load": "load", "Filter": "filter", "Crop": "crop", "Analyze": "analyse",
               "Search": "search", "WholeAnalysis": "whole"}
OTHER_BENCHES = ["quelt_bench_numeric", "quelt_bench_import", "quelt_bench_pipeline",
                 "quelt_bench_plate", "quelt_bench_plot", "quelt_bench_gui", "quelt_bench_plate_window",
                 "quelt_bench_report"]


def rel(path) -> str:
    try:
        return str(Path(path).resolve().relative_to(ROOT))
    except ValueError:
        return str(path)


def command_text(cmd) -> str:
    shown = [c for c in cmd if not str(c).startswith(("--benchmark_out", "--benchmark_report"))]
    return " ".join(shlex.quote(rel(c) if os.path.isabs(str(c)) else str(c)) for c in shown)


def log(text: str) -> None:
    print(text, file=sys.stderr, flush=True)


def load_average() -> str:
    return "/".join(f"{x:.2f}" for x in os.getloadavg())


# glibc hands NumPy's large temporaries (a 30,000 x 4 array is 1 MB) back to the system at every
# free and maps fresh pages for the next one; on this virtual machine a page fault costs ~15 µs, which
# more than doubles the SciPy pipeline's time. These settings keep freed memory in the heap for reuse,
# as a machine with cheap page faults would in effect: the fair, conservative side of the comparison.
HEAP_REUSE = {"MALLOC_MMAP_THRESHOLD_": "33554432", "MALLOC_TRIM_THRESHOLD_": "268435456",
              "MALLOC_TOP_PAD_": "67108864"}


def scipy_env(heap_reuse: bool = True):
    env = dict(os.environ)
    env["OPENBLAS_NUM_THREADS"] = "1"
    if heap_reuse:
        env.update(HEAP_REUSE)
    return env


def env_text(heap_reuse: bool = True) -> str:
    return " ".join(f"{k}={v}" for k, v in scipy_env(heap_reuse).items() if k not in os.environ
                    or os.environ[k] != v)


def run_child(cmd, cwd, env=None):
    """Runs a command to its end: (wall seconds, stdout)."""
    start = time.perf_counter()
    proc = subprocess.run([str(c) for c in cmd], cwd=cwd, env=env, capture_output=True, text=True)
    wall = time.perf_counter() - start
    if proc.returncode not in (0, 1):
        raise RuntimeError(f"{command_text(cmd)} failed ({proc.returncode}): {proc.stderr.strip()}")
    return wall, proc.stdout


def run_child_rusage(cmd, cwd, env=None):
    """Wall and CPU time (user + system) of one child, from its own resource usage."""
    start = time.perf_counter()
    proc = subprocess.Popen([str(c) for c in cmd], cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode not in (0, 1):
        raise RuntimeError(f"{command_text(cmd)} failed ({proc.returncode})")
    return wall, usage.ru_utime + usage.ru_stime


# ---------------------------------------------------------------------------------------------
# Google Benchmark


def google_benchmark(binary: Path, repetitions: int, extra=(), min_time=None):
    """Runs one bench program; {name: {"cpu": s, "real": s, "bytes_per_second": B/s, ...}} medians."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        out_path = out.name
    cmd = [binary, f"--benchmark_repetitions={repetitions}", "--benchmark_report_aggregates_only=true",
           f"--benchmark_out={out_path}", "--benchmark_out_format=json", *extra]
    if min_time is not None:
        cmd.append(f"--benchmark_min_time={min_time}")
    proc = subprocess.run([str(c) for c in cmd], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True)
    if proc.returncode != 0:
        raise RuntimeError(f"{command_text(cmd)} failed: {proc.stderr.strip()}")
    with open(out_path) as f:
        report = json.load(f)
    os.unlink(out_path)
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    results = {}
    for b in report["benchmarks"]:
        if b.get("error_occurred"):
            results[b.get("run_name", b["name"])] = {"error": b.get("error_message", "error")}
            continue
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        unit = scale[b.get("time_unit", "ns")]
        results[name] = {"cpu": b["cpu_time"] * unit, "real": b["real_time"] * unit,
                         "bytes_per_second": b.get("bytes_per_second"),
                         "items_per_second": b.get("items_per_second"),
                         "samples": b.get("samples"), "label": b.get("label", "")}
    return results, cmd


# ---------------------------------------------------------------------------------------------
# The two pipelines on one run


def quelt_analyze(quelt: Path, runs, workdir, extra=()):
    _, out = run_child([quelt, "analyze", "--json", *extra, *runs], cwd=workdir)
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def scipy_pipeline(run: Path, repeat: int, workdir, heap_reuse: bool = True):
    _, out = run_child([PYTHON, SCRIPT, run, "--repeat", str(repeat)], cwd=workdir,
                       env=scipy_env(heap_reuse))
    return json.loads(out)


def check_same_ttps(quelt_result, scipy_result):
    """Both pipelines must find both TTPs, within one grid sample of each other."""
    rows = []
    for key in ("ttp_a", "ttp_b"):
        q, s = quelt_result.get(key), scipy_result.get(key)
        if q is None or s is None or abs(q - s) > SAMPLE_MIN + 1e-9:
            raise SystemExit(f"compare.py: the pipelines disagree on {key}: quelt-analysis {q}, "
                             f"SciPy {s}; the comparison would not be honest")
        rows.append((key, q, s, (q - s) / SAMPLE_MIN))
    return rows


# ---------------------------------------------------------------------------------------------


def simd_setting(build: Path) -> str:
    """QUELT_SIMD as the bench build was configured: "on" (the default) or "off"."""
    cache = build / "CMakeCache.txt"
    text = cache.read_text() if cache.exists() else ""
    return "off (QUELT_SIMD=OFF)" if "QUELT_SIMD:BOOL=OFF" in text else "on"


def fmt_time(seconds) -> str:
    if seconds is None:
        return "-"
    if seconds >= 1:
        return f"{seconds:.2f} s"
    if seconds >= 1e-3:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds * 1e6:.1f} µs"


def fmt_rate(bps) -> str:
    if not bps:
        return "-"
    return f"{bps / 1e6:,.0f} MB/s" if bps >= 1e7 else f"{bps / 1e6:.1f} MB/s"


def hyperfine(cmd_text: str, runs: int, workdir: Path, warmup: int = 2, env=None):
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        out_path = out.name
    cmd = ["hyperfine", "-N", "--warmup", str(warmup), "--runs", str(runs), "--export-json",
           out_path, cmd_text]
    subprocess.run(cmd, check=True, cwd=workdir, stdout=subprocess.DEVNULL, env=env)
    with open(out_path) as f:
        r = json.load(f)["results"][0]
    os.unlink(out_path)
    return {"median": r["median"], "mean": r["mean"], "min": r["min"], "user": r["user"],
            "system": r["system"]}, cmd[:-3] + ["…", cmd_text]


def peak_memory_kb(cmd, workdir: Path) -> int:
    proc = subprocess.run(["/usr/bin/time", "-v", *[str(c) for c in cmd]], cwd=workdir,
                          capture_output=True, text=True)
    match = re.search(r"Maximum resident set size \(kbytes\): (\d+)", proc.stderr)
    if not match:
        raise RuntimeError("no peak memory from /usr/bin/time -v")
    return int(match.group(1))


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(ROOT / "build" / "bench"))
    parser.add_argument("--rounds", type=int, default=7, help="alternating rounds (default 7)")
    parser.add_argument("--repetitions", type=int, default=5, help="Google Benchmark repetitions")
    parser.add_argument("--scipy-repeat", type=int, default=15, help="SciPy timing repetitions")
    parser.add_argument("--quick", action="store_true", help="fewer rounds, for a first look")
    parser.add_argument("--no-readme", action="store_true", help="print the table only")
    args = parser.parse_args(argv)
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")  # the window bench draws off screen
    if args.quick:
        args.rounds, args.repetitions, args.scipy_repeat = 3, 3, 5

    build = Path(args.build).resolve()
    data = build / "bench" / "data"
    quelt = build / "quelt-analysis"
    stages_bin = build / "bench" / "quelt_bench_stages"
    for needed in (quelt, stages_bin, data / "large_run.csv", data / "typical_run.csv"):
        if not needed.exists():
            raise SystemExit(f"compare.py: {needed} is missing; build the bench preset first")
    large, typical = data / "large_run.csv", data / "typical_run.csv"
    workdir = Path(tempfile.mkdtemp(prefix="quelt-bench-"))  # no default.ini: program defaults
    load_before = load_average()
    started = time.strftime("%Y-%m-%d %H:%M")

    # 1. Stage benchmarks and the other programs.
    log("stage benchmarks ...")
    stages, stages_cmd = google_benchmark(stages_bin, args.repetitions)
    others = {}
    for name in OTHER_BENCHES:
        binary = build / "bench" / name
        if binary.exists():
            log(f"{name} ...")
            others[name] = google_benchmark(binary, args.repetitions)

    # 2. and 3. The SciPy pipeline per stage, and the TTP check.
    log("SciPy pipeline per stage, TTP check ...")
    scipy = {"typical": scipy_pipeline(typical, args.scipy_repeat, workdir),
             "large": scipy_pipeline(large, args.scipy_repeat, workdir)}
    checks = []
    for name, run in (("typical", typical), ("large", large)):
        q = quelt_analyze(quelt, [run], workdir)[0]
        checks += [(name, *row) for row in check_same_ttps(q, scipy[name])]

    # 4. Compute time, alternating.
    log("compute time, alternating ...")
    whole_filter = "--benchmark_filter=BM_WholeAnalysis/run:1$"
    compute_rounds = []
    for _ in range(args.rounds):
        cpp, cpp_cmd = google_benchmark(stages_bin, 1, [whole_filter], min_time=0.5)
        cpp = next(iter(cpp.values()))
        py = scipy_pipeline(large, 5, workdir)
        py_default = scipy_pipeline(large, 5, workdir, heap_reuse=False)
        compute_rounds.append({"cpp_cpu": cpp["cpu"], "cpp_wall": cpp["real"],
                               "py_cpu": py["cpu_median_s"]["whole"],
                               "py_wall": py["wall_median_s"]["whole"],
                               "py_cpu_no_read": py["cpu_median_s"]["compute"],
                               "py_default_cpu": py_default["cpu_median_s"]["whole"]})
    py_cmd = [PYTHON, SCRIPT, large, "--repeat", "5"]

    # 5. Whole processes, alternating.
    log("whole processes, alternating ...")
    process_rounds = []
    quelt_cmd = [quelt, "analyze", "--json", large]
    scipy_cmd = [PYTHON, SCRIPT, large]
    env = scipy_env()
    for _ in range(args.rounds):
        qw, qc = run_child_rusage(quelt_cmd, workdir, env)
        sw, sc = run_child_rusage(scipy_cmd, workdir, env)
        process_rounds.append({"q_wall": qw, "q_cpu": qc, "s_wall": sw, "s_cpu": sc})

    # 6. Batch goals with hyperfine.
    log("hyperfine ...")
    hf_runs = max(10, args.rounds * 3)
    one_run, one_cmd = hyperfine(f"{quelt} analyze --json {large}", hf_runs, workdir)
    hundred_args = " ".join([str(typical)] * 100)
    hundred, hundred_cmd = hyperfine(f"{quelt} analyze --json {hundred_args}", max(5, args.rounds),
                                     workdir, warmup=1)
    scipy_hf, scipy_hf_cmd = hyperfine(f"{PYTHON} {SCRIPT} {large}", max(5, args.rounds), workdir,
                                       env=scipy_env())
    start_only, _ = hyperfine(f"{quelt} --version", hf_runs, workdir)

    # 7. Peak memory.
    log("peak memory ...")
    memory = {
        "one 32,000-line run": peak_memory_kb(quelt_cmd, workdir),
        "100 typical runs": peak_memory_kb([quelt, "analyze", "--json", *[typical] * 100], workdir),
    }
    if (data / "capacity_run.csv").exists():
        memory["8 series × 32,000 samples"] = peak_memory_kb(
            [quelt, "analyze", "--json", "--set", "Columns=500,8|0:1,2,4,1,3,4,5,6,8,5,7,8",
             data / "capacity_run.csv"], workdir)
    load_after = load_average()

    # The report.
    def ratio_cell(run_name, stage):
        if run_name not in scipy or stage not in SCIPY_STAGE:
            return "-"
        key = SCIPY_STAGE[stage]
        cpp = stages.get(f"BM_{stage}/run:{ {'typical': 0, 'large': 1}[run_name]}")
        if not cpp or "cpu" not in cpp or cpp["cpu"] <= 0:
            return "-"
        return f"{scipy[run_name]['cpu_median_s'][key] / cpp['cpu']:.1f}×"

    lines = [BEGIN, "", f"Measured {started} on {os.cpu_count()} shared cores, load average (1/5/15 min) "
             f"{load_before} before and {load_after} after, fast paths {simd_setting(build)}. CPU "
             "time is the figure to trust here; wall time is what the load left of it.", ""]
    lines += ["### Stages (`quelt_bench_stages`)", "",
              "| stage | run | samples | median CPU | median wall | throughput | SciPy CPU | ratio to SciPy |",
              "|---|---|---:|---:|---:|---:|---:|---:|"]
    for stage in STAGES:
        for index, run_name in RUN_NAMES.items():
            b = stages.get(f"BM_{stage}/run:{index}")
            if b is None:
                continue
            if "error" in b:
                lines.append(f"| {stage} | {run_name} | - | {b['error']} | | | | |")
                continue
            scipy_cpu = (scipy[run_name]["cpu_median_s"][SCIPY_STAGE[stage]]
                         if run_name in scipy and stage in SCIPY_STAGE else None)
            lines.append(f"| {stage} | {run_name} | {int(b['samples'] or 0):,} | {fmt_time(b['cpu'])} | "
                         f"{fmt_time(b['real'])} | {fmt_rate(b['bytes_per_second'])} | "
                         f"{fmt_time(scipy_cpu)} | {ratio_cell(run_name, stage)} |")
    lines += ["", f"Command: `{command_text(stages_cmd)}` (medians of the repetitions); SciPy: "
              f"`{env_text()} {command_text([PYTHON, SCRIPT, 'RUN', '--repeat', args.scipy_repeat])}` "
              "(median `cpu_median_s` per stage; its load is reading plus resampling, its whole is "
              "reading plus every stage). Stages other than the whole analysis leave out the plot refresh; "
              "Redraw is one full `PlotData` with four layers. The capacity run has no SciPy counterpart "
              "(the script reads the 4-column layout).", ""]

    lines += ["### Same TTPs", "", "| run | TTP | quelt-analysis (min) | SciPy (min) | difference (samples) |",
              "|---|---|---:|---:|---:|"]
    for run_name, key, q, s, d in checks:
        lines.append(f"| {run_name} | {key} | {q:.6f} | {s:.6f} | {d:+.2f} |")
    lines += ["", f"Command: `{command_text([quelt, 'analyze', '--json', 'RUN'])}` against the script's "
              "`ttp_a`, `ttp_b`; `make bench` stops when they differ by more than one sample.", ""]

    def median(rounds, key, over=None):
        return statistics.median(r[key] / r[over] if over else r[key] for r in rounds)

    ratio_cpu = median(compute_rounds, "py_cpu", "cpp_cpu")
    ratio_wall = median(compute_rounds, "py_wall", "cpp_wall")
    ratio_no_read = median(compute_rounds, "py_cpu_no_read", "cpp_cpu")
    ratio_default = median(compute_rounds, "py_default_cpu", "cpp_cpu")
    py_default_cpu, py_no_read = (median(compute_rounds, k) for k in ("py_default_cpu", "py_cpu_no_read"))
    cpp_cpu, cpp_wall = (median(compute_rounds, k) for k in ("cpp_cpu", "cpp_wall"))
    py_cpu, py_wall = (median(compute_rounds, k) for k in ("py_cpu", "py_wall"))
    proc_cpu = median(process_rounds, "s_cpu", "q_cpu")
    proc_wall = median(process_rounds, "s_wall", "q_wall")
    q_wall, q_cpu = (median(process_rounds, k) for k in ("q_wall", "q_cpu"))
    s_wall, s_cpu = (median(process_rounds, k) for k in ("s_wall", "s_cpu"))

    lines += ["### Side by side on the 32,000-line run", "",
              "| comparison | quelt-analysis | SciPy pipeline | median ratio (SciPy ÷ quelt) |",
              "|---|---:|---:|---:|",
              f"| compute, CPU (read + whole analysis) | {fmt_time(cpp_cpu)} | {fmt_time(py_cpu)} | {ratio_cpu:.1f}× |",
              f"| compute, wall | {fmt_time(cpp_wall)} | {fmt_time(py_wall)} | {ratio_wall:.1f}× |",
              f"| compute, CPU, SciPy without reading the file | {fmt_time(cpp_cpu)} | {fmt_time(py_no_read)} | {ratio_no_read:.1f}× |",
              f"| compute, CPU, SciPy with glibc's default heap settings | {fmt_time(cpp_cpu)} | {fmt_time(py_default_cpu)} | {ratio_default:.1f}× |",
              f"| whole process, CPU | {fmt_time(q_cpu)} | {fmt_time(s_cpu)} | {proc_cpu:.1f}× |",
              f"| whole process, wall | {fmt_time(q_wall)} | {fmt_time(s_wall)} | {proc_wall:.1f}× |",
              "", f"{args.rounds} alternating rounds, median of the per-round ratios. Compute: "
              f"`{command_text(cpp_cmd)}` (one figure per round) against `{env_text()} "
              f"{command_text(py_cmd)}` (`cpu_median_s.whole`, `wall_median_s.whole`; the default-heap "
              "row without the `MALLOC_` settings). Whole process: "
              f"`{command_text(quelt_cmd)}` against `{command_text(scipy_cmd)}`, both with the same "
              "environment, user + system time of each child from `wait4`.", ""]

    def goal_row(what, measured_text, ok):
        return f"| {what} | {measured_text} | {'met' if ok else '**not met**'} |"

    whole = stages.get("BM_WholeAnalysis/run:1", {})
    redraw = stages.get("BM_Redraw/run:2", {})
    window = others.get("quelt_bench_gui", ({}, None))[0]
    window_full = window.get("BM_SyncAndReplot/32000", {})
    window_typical = window.get("BM_SyncAndReplot/5000", {})
    report = others.get("quelt_bench_report", ({}, None))[0].get("BM_WriteReport/1", {})
    peak_mb = max(memory.values()) / 1024
    lines += ["### Goals", "", "| goal | measured | |", "|---|---|---|",
              goal_row("whole analysis of a 32,000-line run under 5 ms of CPU",
                       f"{fmt_time(whole.get('cpu'))} CPU, {fmt_time(whole.get('real'))} wall",
                       whole.get("cpu", 1) < 0.005),
              goal_row("full redraw at capacity (8 × 32,000, four layers) under 100 ms",
                       f"window: {fmt_time(window_full.get('real'))} wall, "
                       f"{fmt_time(window_full.get('cpu'))} CPU; panel model alone: "
                       f"{fmt_time(redraw.get('cpu'))} CPU" if window_full else
                       f"panel model: {fmt_time(redraw.get('cpu'))} CPU, "
                       f"{fmt_time(redraw.get('real'))} wall (window bench not built)",
                       (window_full or redraw).get("real", 1) < 0.100),
              goal_row("window redraw of a typical run (5,000 samples) under 20 ms",
                       f"{fmt_time(window_typical.get('real'))} wall, "
                       f"{fmt_time(window_typical.get('cpu'))} CPU" if window_typical else
                       "window bench not built", window_typical.get("real", 1) < 0.020),
              goal_row("PDF report of a typical run (record, drawing, file written) under 0.5 s",
                       f"{fmt_time(report.get('real'))} wall, {fmt_time(report.get('cpu'))} CPU"
                       if report else "report bench not built", report.get("real", 1) < 0.5),
              goal_row("peak memory of the command line under 80 MB", f"{peak_mb:.1f} MB", peak_mb < 80),
              goal_row("one 32,000-line run under 50 ms wall through `quelt-analysis analyze`",
                       f"{fmt_time(one_run['median'])} median wall, {fmt_time(one_run['user'] + one_run['system'])} "
                       f"CPU; process start alone {fmt_time(start_only['median'])}", one_run["median"] < 0.050),
              goal_row("100 typical runs in one call under 15 ms each",
                       f"{fmt_time(hundred['median'] / 100)} per run (median wall)", hundred["median"] / 100 < 0.015),
              ""]

    lines += ["### Batch goals (hyperfine)", "", "| what | median wall | mean | min | user + sys |",
              "|---|---:|---:|---:|---:|",
              f"| `analyze` one 32,000-line run | {fmt_time(one_run['median'])} | {fmt_time(one_run['mean'])} | "
              f"{fmt_time(one_run['min'])} | {fmt_time(one_run['user'] + one_run['system'])} |",
              f"| `analyze` 100 typical runs in one call, per run | {fmt_time(hundred['median'] / 100)} | "
              f"{fmt_time(hundred['mean'] / 100)} | {fmt_time(hundred['min'] / 100)} | "
              f"{fmt_time((hundred['user'] + hundred['system']) / 100)} |",
              f"| `quelt-analysis --version` (process start and exit, no analysis) | {fmt_time(start_only['median'])} | "
              f"{fmt_time(start_only['mean'])} | {fmt_time(start_only['min'])} | "
              f"{fmt_time(start_only['user'] + start_only['system'])} |",
              f"| SciPy script, one 32,000-line run | {fmt_time(scipy_hf['median'])} | {fmt_time(scipy_hf['mean'])} | "
              f"{fmt_time(scipy_hf['min'])} | {fmt_time(scipy_hf['user'] + scipy_hf['system'])} |",
              "", f"Commands: `{command_text(one_cmd[:-2])} '{rel(quelt)} analyze --json {rel(large)}'`; the same with "
              f"`{rel(typical)}` given 100 times (the same file: the figure is per run in one process); "
              f"`hyperfine -N … '{rel(quelt)} --version'`; `{env_text()} hyperfine -N … '{PYTHON} {rel(SCRIPT)} {rel(large)}'`. The program's rows "
              "run in the plain environment.", ""]

    lines += ["### Peak memory of the command line", "", "| `quelt-analysis analyze --json` | maximum resident set |",
              "|---|---:|"]
    for what, kb in memory.items():
        lines.append(f"| {what} | {kb / 1024:.1f} MB |")
    lines += ["", "Command: `/usr/bin/time -v build/bench/quelt-analysis analyze --json RUN…` "
              "(\"Maximum resident set size\"); the capacity run with "
              "`--set 'Columns=500,8|0:1,2,4,1,3,4,5,6,8,5,7,8'`.", ""]

    if others:
        lines += ["### Other bench programs", "", "| program | benchmark | median CPU | median wall | throughput |",
                  "|---|---|---:|---:|---:|"]
        for prog, (results, cmd) in others.items():
            for name, b in results.items():
                if "error" in b:
                    lines.append(f"| {prog} | {name} | {b['error']} | | |")
                    continue
                rate = fmt_rate(b["bytes_per_second"]) if b["bytes_per_second"] else (
                    f"{b['items_per_second'] / 1e6:,.1f} M items/s" if b["items_per_second"] else "-")
                lines.append(f"| {prog} | {name} | {fmt_time(b['cpu'])} | {fmt_time(b['real'])} | {rate} |")
        lines += ["", f"Command: `build/bench/bench/PROGRAM --benchmark_repetitions={args.repetitions} "
                  "--benchmark_report_aggregates_only=true` (medians).", ""]
    lines.append(END)
    table = "\n".join(lines)

    print(table)
    if not args.no_readme:
        readme = HERE / "README.md"
        text = readme.read_text() if readme.exists() else f"# Benchmarks\n\n{BEGIN}\n{END}\n"
        if BEGIN in text and END in text:
            text = text[: text.index(BEGIN)] + table + text[text.index(END) + len(END):]
        else:
            text += "\n" + table + "\n"
        readme.write_text(text)
        log(f"written: {rel(readme)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
