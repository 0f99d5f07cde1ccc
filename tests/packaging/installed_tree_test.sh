#!/usr/bin/env bash
# `cmake --install` of this build into an empty folder, laid out under /usr as the package has it:
# every piece is where it belongs, with the modes a package needs, and the programs work from
# there: the installed command line analyses an installed example exactly as the build does, and
# hands a report to the installed window program beside it.
# Usage: installed_tree_test.sh CMAKE BUILD_DIR window|no-window
set -uo pipefail
cmake=$1 build=$2 window=$3
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
DESTDIR=$root/tree "$cmake" --install "$build" --prefix /usr --component runtime >/dev/null || exit 1
tree=$root/tree
doc=usr/share/doc/quelt-analysis

expected=(usr/bin/quelt-analysis usr/share/man/man1/quelt-analysis.1.gz
  usr/share/bash-completion/completions/quelt-analysis
  $doc/user_guide.md $doc/readme.rtf $doc/copyright $doc/changelog.gz $doc/examples/README.md
  $doc/examples/mq741_run.csv $doc/examples/dilution/dilution.cal $doc/examples/settings/easyq.ini)
if [[ $window == window ]]; then
  app=org.quelt.Analysis
  expected+=(usr/bin/quelt-analysis-window usr/share/man/man1/quelt-analysis-window.1.gz
    usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/$app.svg)
  for size in 16 24 32 48 64 128 256 512; do
    expected+=(usr/share/icons/hicolor/${size}x$size/apps/$app.png)
  done
fi
for file in "${expected[@]}"; do
  [[ -f $tree/$file ]] || fail "$file is not installed"
done
[[ $(ls "$tree") == usr ]] || fail "files installed outside /usr: $(ls "$tree")"
odd_modes=$(find "$tree" \( -type d ! -perm 755 \) -o \( -type f ! -path '*/usr/bin/*' ! -perm 644 \) \
  -o \( -type f -path '*/usr/bin/*' ! -perm 755 \))
[[ -z $odd_modes ]] || fail "files or folders with other modes than a package's: $odd_modes"
[[ -z $(find "$tree" -name __pycache__) ]] || fail "Python caches installed"

# The manual page is a whole compressed roff page; the window program's is a link to it. (grep reads
# to the end: with -q it could stop early, and zcat's broken pipe would fail the check under pipefail.)
zcat "$tree/usr/share/man/man1/quelt-analysis.1.gz" | grep '^\.TH "QUELT-ANALYSIS" "1"' >/dev/null ||
  fail "quelt-analysis.1.gz is not the manual page"
if [[ $window == window ]]; then
  [[ $(readlink "$tree/usr/share/man/man1/quelt-analysis-window.1.gz") == quelt-analysis.1.gz ]] ||
    fail "quelt-analysis-window.1.gz is not a link to quelt-analysis.1.gz"
  entry=$tree/usr/share/applications/$app.desktop
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
  [[ -n $exec_program && -x $tree/usr/bin/$exec_program ]] ||
    fail "the desktop entry starts '$exec_program', which is not installed in /usr/bin"
  [[ $(sed -n 's/^Icon=//p' "$entry") == "$app" ]] || fail "the desktop entry's icon is not $app"
fi

# The installed program analyses the installed example as the build's program does.
work=$root/work
mkdir "$work" && cd "$work" || exit 1
example=$tree/$doc/examples/mq741_run.csv
installed=$("$tree/usr/bin/quelt-analysis" analyze --json --set AutoThreshold=1 "$example") ||
  fail "the installed quelt-analysis could not analyse $doc/examples/mq741_run.csv"
built=$("$build/quelt-analysis" analyze --json --set AutoThreshold=1 "$example")
[[ -n $installed && $installed == "$built" ]] ||
  fail "the installed program's result differs from the build's: $installed"
[[ $installed == *'"ok": true'* && $installed == *'"found_ratio": true'* ]] ||
  fail "the installed example was not analysed through to a ratio: $installed"
"$tree/usr/bin/quelt-analysis" --version | grep -q '^QUELT Analysis v' || fail "--version"

# A report is drawn by the window program, which quelt-analysis finds beside itself.
if [[ $window == window ]]; then
  "$tree/usr/bin/quelt-analysis" report --out "$work/reports" "$example" >/dev/null ||
    fail "the installed quelt-analysis could not write a report through the installed window program"
  [[ $(head -c 5 "$work/reports/mq741_run.pdf" 2>/dev/null) == %PDF- ]] || fail "no PDF report written"
fi

if ((failures)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "installed tree: ${#expected[@]} files in place, the installed programs work"
