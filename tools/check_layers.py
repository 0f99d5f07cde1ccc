#!/usr/bin/env python3
"""The program's layers, checked on every #include of src/: a file may include its own folder's
headers and those of the layers below, never one above. The analysis core (the folders of rank
below 10) thus includes nothing of the window's panel, the session on it, the graphs, the report
or the command line.

    check_layers.py SRC_DIR    exit 1 and one line per include that goes up a layer
"""
import pathlib
import re
import sys

# Folder (as the include names it) -> rank. Equal ranks may include each other.
LAYERS = {
    "text": 0, "files": 0, "numeric": 0,
    "settings": 1, "data": 1,
    "pipeline": 2,
    "quant": 3,
    "plate": 3,
    "import": 4,
    "analysis": 5,
    "api": 6,
    # Above the core: the panel model, the window's session on it, its graphs, the command line
    # and the window's own view, then the report drawn with the window's toolkit.
    "panel": 10,
    "session": 11,
    "plot": 12,
    "app": 13,
    "panel/qt": 14,
    "report": 15,
}
CORE_TOP = 9
# The programs' entry points sit above every layer: they put the window and the report together.
ENTRY_POINTS = {"app/main.cpp", "app/window_main.cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path: str):
    """The layer of a path relative to src/ ("panel/qt/x.h" is panel/qt, "quant/y.h" quant)."""
    parts = path.split("/")
    if len(parts) >= 3 and "/".join(parts[:2]) in LAYERS:
        return "/".join(parts[:2])
    return parts[0] if parts[0] in LAYERS else None


def violations(src: pathlib.Path):
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp"):
            continue
        relative = file.relative_to(src).as_posix()
        own = layer_of(relative)
        if own is None or relative in ENTRY_POINTS:
            continue
        for number, line in enumerate(file.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = layer_of(match.group(1))
            if target is None or LAYERS[target] <= LAYERS[own]:
                continue
            kind = "a core file" if LAYERS[own] <= CORE_TOP else "a file"
            yield (f"{file.relative_to(src.parent)}:{number}: {kind} of {own}/ includes "
                   f"\"{match.group(1)}\" of the layer above, {target}/")


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = pathlib.Path(sys.argv[1])
    unknown = sorted(p.name for p in src.iterdir() if p.is_dir() and p.name not in LAYERS)
    if unknown:
        print(f"folders of src/ without a layer in {pathlib.Path(__file__).name}: "
              + ", ".join(unknown), file=sys.stderr)
        return 1
    found = list(violations(src))
    for v in found:
        print(v)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
