#!/usr/bin/env python3
"""The layer check finds an include that goes up a layer, and passes a tree that has none."""
import pathlib
import subprocess
import sys
import tempfile

TOOL = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"

CASES = [
    # (files of src/ and their text, whether the check must fail, a piece of its report)
    ({"quant/a.cpp": '#include "app/command_line.h"\n'}, True, "a core file of quant/"),
    ({"import/b.h": '#include "panel/toolkit.h"\n'}, True, "\"panel/toolkit.h\""),
    ({"analysis/c.cpp": '#  include "session/data_store.h"\n'}, True, "session/"),
    ({"panel/d.cpp": '#include "panel/qt/window.h"\n'}, True, "a file of panel/"),
    ({"quant/e.cpp": '#include "numeric/fit.h"\n#include <app/x.h>\n// #include "app/y.h"\n'},
     False, ""),
    ({"app/f.cpp": '#include "analysis/run_analysis.h"\n#include "session/run_loader.h"\n'},
     False, ""),
    ({"newfolder/g.cpp": "\n"}, True, "without a layer"),
]


def main() -> int:
    failures = 0
    for files, must_fail, piece in CASES:
        with tempfile.TemporaryDirectory() as scratch:
            src = pathlib.Path(scratch) / "src"
            for name, text in files.items():
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text(text)
            run = subprocess.run([sys.executable, str(TOOL), str(src)], capture_output=True,
                                 text=True)
            report = run.stdout + run.stderr
            if (run.returncode != 0) != must_fail or piece not in report:
                print(f"{sorted(files)}: exit {run.returncode}, report: {report!r}")
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
