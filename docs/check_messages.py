#!/usr/bin/env python3
"""Checks that the user guide mentions every message the program can show.

The messages are read out of the sources, not listed here: every panel::messagePopup call (its title,
its text and the fixed pieces of its detail line), the titles of the file, folder and prompt
dialogs with the prompt's text, the questions and status notes, and the reasons the command line
gives for a usage error. A message built from pieces (a fixed text and a
file name, say) is checked piece by piece. A messagePopup whose text comes from somewhere this
script does not know how to follow makes the check fail, so that no new message slips past.

Each text must appear in docs/user_guide.md and, when pandoc is installed and docs/readme.rtf
exists, in the help document too (so a guide edited without regenerating readme.rtf fails).

Usage: python3 docs/check_messages.py [--root REPO] [--no-rtf] [--list]
Exit status 0 when every text is found, 1 when some are missing, 2 when the sources cannot be read.
"""

import argparse
import html
import re
import shutil
import subprocess
import sys
from pathlib import Path

TITLES = {"Error", "Warning", "Success", "About"}

# ---------------------------------------------------------------- reading C++ sources


def strip_comments(code):
    """Blanks out comments, keeping string literals, line breaks and offsets."""
    out = []
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            j = code.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", code[i:j]))
            i = j
        elif code.startswith('R"', i) and (i == 0 or not (code[i - 1].isalnum() or code[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', code[i:])
            end = code.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(code[i:j])
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and code[i - 1].isalnum())):
            j = i + 1
            while j < n and code[j] != c:
                j += 2 if code[j] == "\\" else 1
            out.append(code[i : j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def decode(body):
    """The text of a C++ string literal's body (the escapes the sources use)."""
    raw = body.encode("latin-1", "backslashreplace")
    out = bytearray()
    i = 0
    while i < len(raw):
        b = raw[i]
        if b != 0x5C or i + 1 == len(raw):
            out.append(b)
            i += 1
            continue
        nxt = chr(raw[i + 1])
        if nxt == "x":
            m = re.match(rb"[0-9a-fA-F]{1,2}", raw[i + 2 :])
            out.append(int(m.group(0), 16))
            i += 2 + len(m.group(0))
        else:
            out += {"n": b"\n", "t": b"\t", "r": b"\r"}.get(nxt, nxt.encode())
            i += 2
    return out.decode("utf-8")


def literal_runs(expression):
    """Pieces of fixed text in an expression: adjacent literals joined (also across '<<'),
    split wherever something else (a variable, a call, '+') comes between them."""
    runs, current, pos = [], None, 0
    for m in LITERAL.finditer(expression):
        between = expression[pos : m.start()]
        joined = current is not None and re.fullmatch(r"\s*(<<\s*)?", between)
        if joined:
            current += decode(m.group(1))
        else:
            if current is not None:
                runs.append(current)
            current = decode(m.group(1))
        pos = m.end()
    if current is not None:
        runs.append(current)
    return runs


def call_arguments(code, open_paren):
    """The top-level arguments of the call whose '(' is at open_paren, and the end offset."""
    depth, i, args, start = 0, open_paren, [], open_paren + 1
    while i < len(code):
        c = code[i]
        if c == '"':
            i = LITERAL.match(code, i).end()
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(code[start:i].strip())
                return args, i
        elif c == "," and depth == 1:
            args.append(code[start:i].strip())
            start = i + 1
        i += 1
    raise ValueError("unbalanced call")


def calls(code, name, member=False):
    """Argument lists of every call of `name` (a plain or qualified name, or with member=True a
    member function) in the code."""
    before = r"(?<=[.>])" if member else r"(?<![\w.])(?:[\w:]*::)?"
    for m in re.finditer(before + r"%s\s*\(" % re.escape(name), code):
        yield call_arguments(code, m.end() - 1)[0], code.count("\n", 0, m.start()) + 1


def returned_literals(code):
    """Fixed texts that `return` statements of the file give back."""
    texts = []
    for m in re.finditer(r"\breturn\s+(\"(?:[^;])*?);", code, re.S):
        texts += literal_runs(m.group(1))
    return texts


def function_body(code, name):
    m = re.search(r"\b%s\s*\([^)]*\)\s*\{" % re.escape(name), code)
    if not m:
        return ""
    depth, i = 0, m.end() - 1
    for i in range(m.end() - 1, len(code)):
        depth += {"{": 1, "}": -1}.get(code[i], 0)
        if depth == 0:
            break
    return code[m.end() : i]


# ---------------------------------------------------------------- where message texts come from


class Sources:
    def __init__(self, root):
        self.files = {}
        for path in sorted((root / "src").rglob("*")):
            if path.suffix in (".cpp", ".h") and path.is_file():
                self.files[path.relative_to(root).as_posix()] = strip_comments(path.read_text("utf-8"))

    def named(self, suffix):
        return [(p, c) for p, c in self.files.items() if p.endswith(suffix)]


def resolve_text(expression, path, code, sources):
    """The fixed texts a messagePopup's text argument can be, or None when not understood."""
    runs = literal_runs(expression)
    if runs:
        return runs
    name = expression.strip()
    # A constant of the same file.
    m = re.search(r"\b%s\s*=\s*((?:\s*\"(?:[^\"\\\n]|\\.)*\"|\s*[A-Z_]+)+)\s*;" % re.escape(name), code)
    if m:
        return literal_runs(m.group(1))
    # A helper that builds the text: its fixed pieces.
    call = re.fullmatch(r"(?:\w+::)*(\w+)\s*\(.*\)", name, re.S)
    if call:
        body = body_anywhere(call.group(1), code, sources)
        return literal_runs(body) or None
    # A variable handed in from elsewhere. Each case names where its texts are written.
    file = path.rsplit("/", 1)[-1]
    if file == "column_format.cpp" and name == "check.failure->text":
        check = column_check(sources)
        return [literal_runs(args[0])[0] for args in failures(check) if literal_runs(args[0])]
    if file in ("settings.cpp", "column_format.cpp") and name == "check.failure->text":
        check = column_check(sources)
        return [literal_runs(args[0])[0] for args in failures(check) if literal_runs(args[0])]
    if file == "run_analysis.cpp" and name == "problem->text":
        return problem_texts(sources) or None
    if file == "run_reading.cpp" and name == "openFailure":
        texts = []
        for args, _ in calls(code, "readFile"):
            texts += [t for a in args for t in literal_runs(a)]
        return texts or None
    if file in ("calibration_model.cpp", "calibration_run.cpp") and name == "reason":
        return returned_literals(body_anywhere("degenerateCalibrationData", code, sources))
    if file == "stage_guard.cpp" and name == "message":
        texts = []
        for p, c in sources.files.items():
            for args, _ in calls(c, "inputReady"):
                if len(args) == 4 and not p.endswith("stage_guard.cpp"):
                    texts += literal_runs(args[3])
        return texts or None
    if file.startswith("rdml_") and re.fullmatch(r"\w+(\.|->)text", name):
        return problem_texts(sources) or None
    if file == "run_loader.cpp" and name == "text":
        texts = []
        for helper in ("error", "warning"):
            for args, _ in calls(code, helper):
                texts += literal_runs(args[0]) if args and args[0].startswith('"') else []
        for args, _ in calls(code, "readFile"):
            texts += [t for a in args for t in literal_runs(a)]
        return texts or None
    return None


def failures(code):
    """Argument lists of the column-format check's failures: Failure{text, detail} and the
    helper that makes the failures of a column used twice."""
    found = []
    for m in re.finditer(r"\bFormatFailure\s*\{", code):
        found.append(call_arguments(code, m.end() - 1)[0])
    found += [args for args, _ in calls(code, "shared")]
    return found


def column_check(sources):
    """The column-format check, where its failures are written."""
    return next((c for p, c in sources.files.items() if p.endswith("import/column_map.cpp")), "")


def body_anywhere(name, code, sources):
    """The body of a function of this file, or else of any source file."""
    body = function_body(code, name)
    if body:
        return body
    for other in sources.files.values():
        body = function_body(other, name)
        if body:
            return body
    return ""


def detail_texts(expression, path, code, sources):
    """The fixed pieces a detail line can hold: its literals and those of the helpers it calls.
    A detail that is only a variable (a path, a reason from the system) has none to check."""
    texts = literal_runs(expression)
    for name in re.findall(r"(\w+)\s*\(", expression):
        texts += literal_runs(body_anywhere(name, code, sources))
    file = path.rsplit("/", 1)[-1]
    if file in ("settings.cpp", "column_format.cpp") and expression.strip() == "check.failure->detail":
        check = column_check(sources)
        for args in failures(check):
            for argument in args[1:]:
                texts += detail_texts(argument, "src/import/column_map.cpp", check, sources)
        texts += literal_runs(function_body(check, "shared"))
    return texts


def problem_texts(sources):
    """Fixed texts of every Problem the RDML reader, chooser and loader can give: Problem{...}
    anywhere, and the reader's fail(...)."""
    texts = []
    for path, code in sources.files.items():
        for m in re.finditer(r"\bProblem\s*\{", code):
            end = code.find("};", m.end())
            texts += literal_runs(code[m.end() : end if end > 0 else m.end()])
        if path.startswith("src/import/rdml_"):
            for args, _ in calls(code, "fail"):
                texts += [t for a in args for t in literal_runs(a)]
    return texts


def pieces(texts):
    """Fixed pieces worth looking for: without the punctuation that joins them to the variable
    parts around them, and long enough to mean something."""
    kept = []
    for text in texts:
        piece = text.strip(" '():\n")
        if len(piece) >= 6:
            kept.append(piece)
    return kept


def program_texts(sources):
    """(kind, text, where) for every text the program can show; problems for the ones not understood."""
    found, problems = [], []
    for path, code in sources.files.items():
        if path.startswith("src/panel/dialogs."):
            continue
        for args, line in calls(code, "messagePopup"):
            where = "%s:%d" % (path, line)
            # A message made as a value elsewhere (see below), shown as it is.
            if args and args[0].strip() == "m.title":
                continue
            if len(args) not in (2, 3):
                problems.append("%s: messagePopup with %d arguments" % (where, len(args)))
                continue
            if len(args) == 3:
                found += [("detail", t, where) for t in pieces(detail_texts(args[2], path, code, sources))]
            titles = literal_runs(args[0])
            if len(titles) != 1 or titles[0] not in TITLES:
                problems.append("%s: title %s is not one of %s" % (where, args[0], sorted(TITLES)))
            else:
                found.append(("title", titles[0], where))
            texts = resolve_text(args[1], path, code, sources)
            if not texts:
                problems.append("%s: cannot tell which text `%s` holds; teach docs/check_messages.py" % (where, args[1]))
                continue
            found += [("message", t, where) for t in pieces(texts)]
        # Messages the analysis returns as values: text::error(text, detail) and text::warning.
        for helper, title in (("error", "Error"), ("warning", "Warning")):
            for args, line in calls(code, "text::" + helper):
                where = "%s:%d" % (path, line)
                found.append(("title", title, where))
                texts = resolve_text(args[0], path, code, sources) if args else None
                if not texts:
                    problems.append("%s: cannot tell which text `%s` holds; teach docs/check_messages.py" % (where, args[0] if args else ""))
                    continue
                found += [("message", t, where) for t in pieces(texts)]
                if len(args) == 2:
                    found += [("detail", t, where) for t in pieces(detail_texts(args[1], path, code, sources))]
        # The loader's own helpers hand their detail on to messagePopup.
        if path.endswith("run_loader.cpp"):
            for helper in ("error", "warning"):
                for args, line in calls(code, helper):
                    if len(args) == 2:
                        where = "%s:%d" % (path, line)
                        found += [("detail", t, where) for t in pieces(detail_texts(args[1], path, code, sources))]
        # Details made in measured runs come from the loader's detail helpers.
        if path.endswith("load_details.cpp") or path.endswith("message_detail.cpp"):
            code_only = re.sub(r"^\s*#include[^\n]*", "", code, flags=re.M)
            found += [("detail", t, path) for t in pieces(literal_runs(code_only))]
        for args, line in calls(code, "confirm", member=True):
            where = "%s:%d" % (path, line)
            if len(args) == 3:
                found += [("dialog", t, where) for t in pieces(literal_runs(args[0]) + literal_runs(args[1]))]
                found += [("detail", t, where) for t in pieces(detail_texts(args[2], path, code, sources))]
        for args, line in calls(code, "status", member=True):
            where = "%s:%d" % (path, line)
            found += [("status", t, where) for t in pieces(literal_runs(args[0]) if args else [])]
        for dialog in ("openFile", "saveFile", "selectFolder", "prompt"):
            for args, line in calls(code, dialog, member=True):
                if not args or not args[0].startswith('"'):
                    continue
                where = "%s:%d" % (path, line)
                found.append(("dialog", literal_runs(args[0])[0], where))
                if dialog == "prompt" and len(args) > 1 and args[1].startswith('"'):
                    found.append(("dialog", literal_runs(args[1])[0], where))
        # Command-line usage errors, piece by piece.
        for name in ("UsageError", "usage"):
            for m in re.finditer(r"\b%s\s*[({]" % name, code):
                close = {"(": ")", "{": "}"}[code[m.end() - 1]]
                end = code.find(close + ";", m.end())
                for piece in pieces(literal_runs(code[m.end() : end if end > 0 else m.end()])):
                    found.append(("usage", piece, "%s:%d" % (path, code.count("\n", 0, m.start()) + 1)))
    # Why an RDML file cannot be read or a choice in it cannot be made: shown as a message or
    # given as a usage error.
    found += [("message", piece, "RDML problems") for piece in pieces(problem_texts(sources))]
    return found, problems


# ---------------------------------------------------------------- the documents


def normalise(text):
    return re.sub(r"\s+", " ", text).strip()


def guide_text(path):
    text = path.read_text("utf-8")
    text = text.replace("`", "")
    text = re.sub(r"\\([\\`*_{}\[\]()#+\-.!|<>\"'])", r"\1", text)  # markdown escapes
    return normalise(text)


def rtf_text(path):
    """The help document's text, through pandoc's RTF reader (HTML keeps table cells whole)."""
    result = subprocess.run(
        ["pandoc", "-f", "rtf", "-t", "html", "--wrap=none", str(path)],
        check=True, capture_output=True, text=True,
    )
    return normalise(html.unescape(re.sub(r"<[^>]+>", " ", result.stdout)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--no-rtf", action="store_true", help="check the guide only")
    parser.add_argument("--list", action="store_true", help="print every text found in the sources")
    options = parser.parse_args()

    try:
        sources = Sources(options.root)
        texts, problems = program_texts(sources)
        guide = guide_text(options.root / "docs" / "user_guide.md")
    except (OSError, ValueError) as error:
        print("check_messages: %s" % error, file=sys.stderr)
        return 2

    documents = [("docs/user_guide.md", guide)]
    rtf = options.root / "docs" / "readme.rtf"
    if not options.no_rtf and rtf.exists() and shutil.which("pandoc"):
        documents.append(("docs/readme.rtf", rtf_text(rtf)))

    unique = {}
    for kind, text, where in texts:
        unique.setdefault((kind, normalise(text)), where)
    if options.list:
        for (kind, text), where in sorted(unique.items()):
            print("%-8s %-28s %s" % (kind, where, text))

    missing = []
    for (kind, text), where in sorted(unique.items(), key=lambda item: item[1]):
        for name, document in documents:
            if text not in document:
                missing.append("%s: %s %r (from %s)" % (name, kind, text, where))
    for line in problems + missing:
        print(line)
    messages = sum(1 for kind, _ in unique if kind == "message")
    print(
        "%d message texts, %d details, %d titles, %d dialog texts, %d status notes and %d usage texts checked in %s: %s"
        % (
            messages,
            sum(1 for kind, _ in unique if kind == "detail"),
            sum(1 for kind, _ in unique if kind == "title"),
            sum(1 for kind, _ in unique if kind == "dialog"),
            sum(1 for kind, _ in unique if kind == "status"),
            sum(1 for kind, _ in unique if kind == "usage"),
            " and ".join(name for name, _ in documents),
            "all found" if not (problems or missing) else "%d missing, %d not understood" % (len(missing), len(problems)),
        )
    )
    return 0 if not (problems or missing) else 1


if __name__ == "__main__":
    sys.exit(main())
