#!/usr/bin/env python3
"""The manual page quelt-analysis(1), made from the user guide's chapter "The command line".

The guide is the one source: the page's synopsis, commands, options, output, exit status, files
and examples are that chapter, rearranged in the order of a manual page, its tables turned into
lists, and links to other chapters left as plain text. pandoc writes the roff.

  python3 docs/manpage.py build [--root REPO]
      writes docs/quelt-analysis.1 (needs pandoc; `make docs` runs it)
  python3 docs/manpage.py check --program PATH [--root REPO]
      fails when the page is older than the guide, or when an option, a command or an exit status
      that `PATH --help` names is not an entry of the page (no pandoc needed)

Exit status 0 when the page was written or passes the check, 1 when the check finds a fault, 2 when
the guide cannot be read in the expected shape.
"""

import argparse
import hashlib
import re
import shutil
import subprocess
import sys
from pathlib import Path

CHAPTER = "The command line"
PAGE = Path("docs/quelt-analysis.1")
STAMP = ".\\\" Made by docs/manpage.py from the chapter of docs/user_guide.md, digest "
# Sections of the chapter that become sections of the page, in the page's order (EXAMPLES last, as
# manual pages have it); the chapter's opening gives NAME, SYNOPSIS, DESCRIPTION, COMMANDS, OPTIONS.
SECTION_ORDER = ["Output", "Export folders", "Exit status", "Files", "Examples"]


class GuideShapeError(Exception):
    pass


def split_headings(lines, marker):
    """(heading, body lines) pairs at headings starting with marker, skipping code blocks; the
    lines before the first heading come first with heading None."""
    parts, heading, body, in_code = [], None, [], False
    for line in lines:
        if line.startswith("```"):
            in_code = not in_code
        if not in_code and line.startswith(marker):
            parts.append((heading, body))
            heading, body = line[len(marker):].strip(), []
        else:
            body.append(line)
    parts.append((heading, body))
    return parts


def blocks(lines):
    """Paragraphs, tables and code blocks of a markdown body, each a list of lines."""
    out, current, in_code = [], [], False
    for line in lines:
        if line.startswith("```"):
            current.append(line)
            in_code = not in_code
            if not in_code:
                out.append(current)
                current = []
            continue
        if not in_code and not line.strip():
            if current:
                out.append(current)
            current = []
        else:
            current.append(line)
    if current:
        out.append(current)
    return out


def is_table(block):
    return block[0].startswith("|")


def is_code(block):
    return block[0].startswith("```")


def table_as_list(block):
    """A two-column table as a definition list: the first cell is the entry, the second its text."""
    out = []
    for row in block[2:]:
        cells = [c.strip() for c in re.split(r"(?<!\\)\|", row.strip())[1:-1]]
        if len(cells) != 2:
            raise GuideShapeError(f"a table row without two cells: {row}")
        out += [cells[0], ":   " + cells[1], ""]
    return out


def plain_links(text):
    """Links to other chapters of the guide as plain text: the page has no anchors."""
    return re.sub(r"\[([^\]]+)\]\(#[^)]*\)", r"\1", text)


def render(body_blocks):
    lines = []
    for block in body_blocks:
        lines += table_as_list(block) if is_table(block) else block + [""]
    return lines


def guide_chapters(root):
    text = (root / "docs/user_guide.md").read_text(encoding="utf-8")
    return text, dict(split_headings(text.splitlines(), "# ")[1:])


def summary_line(guide_text):
    """The guide's subtitle, "*Time to positivity, ... runs. This guide ...*": its first sentence."""
    m = re.search(r"^\*([^*.]+)\.", guide_text, re.M)
    if not m:
        raise GuideShapeError("the guide's italic subtitle is missing")
    return m.group(1)[0].lower() + m.group(1)[1:]


def project_version(root):
    m = re.search(r"project\([^)]*VERSION\s+([0-9.]+)", (root / "CMakeLists.txt").read_text())
    if not m:
        raise GuideShapeError("CMakeLists.txt names no project version")
    return m.group(1)


def page_markdown(root):
    """The markdown pandoc turns into the page."""
    guide_text, chapters = guide_chapters(root)
    if CHAPTER not in chapters or "What the program does" not in chapters:
        raise GuideShapeError(f"the guide has no chapter '{CHAPTER}'")
    opening, *sections = split_headings(chapters[CHAPTER], "## ")
    sections = dict(sections)
    parts = blocks(opening[1])
    tables = [i for i, b in enumerate(parts) if is_table(b)]
    codes = [i for i, b in enumerate(parts) if is_code(b)]
    if len(tables) < 2 or not codes or not codes[0] < tables[0]:
        raise GuideShapeError(f"'{CHAPTER}' does not open with a synopsis, commands and options")
    synopsis, commands, options = codes[0], tables[0], tables[1]
    missing = [name for name in SECTION_ORDER if name not in sections]
    if missing or len(sections) != len(SECTION_ORDER):
        raise GuideShapeError(f"'{CHAPTER}' has the sections {list(sections)}, not {SECTION_ORDER}")

    md = ["# NAME", "", f"quelt-analysis, quelt-analysis-window - {summary_line(guide_text)}", ""]
    md += ["# SYNOPSIS", ""] + parts[synopsis] + [""]
    md += ["# DESCRIPTION", ""] + blocks(chapters["What the program does"])[0] + [""]
    md += render(parts[:synopsis] + parts[synopsis + 1 : commands])
    md += ["# COMMANDS", ""] + render(parts[commands : options])
    md += ["# OPTIONS", ""] + render(parts[options:])
    for name in SECTION_ORDER:
        md += ["# " + name.upper(), ""] + render(blocks(sections[name]))
    md += ["# SEE ALSO", "",
           "The user guide, /usr/share/doc/quelt-analysis/user_guide.md (also Help > Contents in the "
           "window, and the help document readme.rtf beside it), of which this page is the chapter "
           f'"{CHAPTER}"; the example runs in /usr/share/doc/quelt-analysis/examples/.', ""]
    return plain_links("\n".join(md))


def pandoc_arguments(root):
    version = project_version(root)
    return ["-s", "-f", "markdown-smart", "-t", "man", "-M", "title=QUELT-ANALYSIS",
            "-M", "section=1", "-M", "header=QUELT Analysis", "-M", f"footer=quelt-analysis {version}"]


def digest(root):
    source = "\n".join(pandoc_arguments(root)) + "\n" + page_markdown(root)
    return hashlib.sha256(source.encode("utf-8")).hexdigest()


def build(root):
    if not shutil.which("pandoc"):
        print("manpage.py: pandoc is needed to write the page", file=sys.stderr)
        return 2
    roff = subprocess.run(["pandoc", *pandoc_arguments(root)], input=page_markdown(root),
                          capture_output=True, text=True, check=True).stdout
    lines = roff.splitlines()
    # A preprocessor line ('\" t) has to stay the first.
    at = 1 if lines and lines[0].startswith("'\\\"") else 0
    lines.insert(at, STAMP + digest(root))
    (root / PAGE).write_text("\n".join(lines) + "\n", encoding="utf-8")
    return 0


# ---------------------------------------------------------------- checking the page


def roff_text(line):
    line = re.sub(r"\\f(\[[^\]]*\]|\(..|.)", "", line)
    return line.replace("\\-", "-").replace("\\(aq", "'").replace("\\[aq]", "'").replace("\\ ", " ")


def page_entries(page_text):
    """{section: [entry, ...]}: the entries (.TP items) of each section of the page."""
    entries, section, lines = {}, None, page_text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            section = roff_text(line[3:].strip().strip('"'))
            entries[section] = []
        elif line.startswith(".TP") and i + 1 < len(lines) and section:
            entries[section].append(roff_text(lines[i + 1]).strip())
    return entries


def help_facts(program):
    text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text))
    options |= {m for m in re.findall(r"^  (--)\s", text, re.M)}
    commands = set(re.findall(r"^  quelt-analysis ([a-z]+)", text, re.M))
    status = re.search(r"^Exit status:(.*?)\n\n", text, re.M | re.S)
    statuses = set(re.findall(r"\b(\d) (?:when|for)\b", status.group(1))) if status else set()
    return options, commands, statuses


def check(root, program):
    page = root / PAGE
    faults = []
    text = page.read_text(encoding="utf-8") if page.exists() else ""
    if STAMP + digest(root) not in text:
        faults.append(f"{PAGE} is older than docs/user_guide.md: run `make docs`")
    entries = page_entries(text)
    for section in ["NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS",
                    "FILES", "EXAMPLES", "SEE ALSO"]:
        if section not in entries:
            faults.append(f"the page has no section {section}")
    options, commands, statuses = help_facts(program)
    documented = {word for entry in sum(entries.values(), []) for word in entry.split()}
    command_words = {entry.split()[0] for entry in entries.get("COMMANDS", []) if entry}
    status_words = set(entries.get("EXIT STATUS", []))
    faults += [f"--help names the option {o}, the page has no entry for it"
               for o in sorted(options - documented)]
    faults += [f"--help names the command {c}, the page's COMMANDS do not"
               for c in sorted(commands - command_words)]
    faults += [f"--help names the exit status {s}, the page's EXIT STATUS does not"
               for s in sorted(statuses - status_words)]
    if not options or not commands or not statuses:
        faults.append("could not read the options, commands and exit status of --help")
    for fault in faults:
        print("manpage.py:", fault, file=sys.stderr)
    if not faults:
        print(f"{PAGE}: up to date; {len(options)} options, {len(commands)} commands and "
              f"{len(statuses)} exit statuses of --help are entries of the page")
    return 1 if faults else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("action", choices=["build", "check"])
    parser.add_argument("--root", type=Path, default=Path(__file__).resolve().parent.parent)
    parser.add_argument("--program", help="the quelt-analysis executable whose --help is compared")
    args = parser.parse_args()
    try:
        if args.action == "build":
            return build(args.root)
        if not args.program:
            parser.error("check needs --program PATH")
        return check(args.root, args.program)
    except GuideShapeError as error:
        print("manpage.py:", error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
