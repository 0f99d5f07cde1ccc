#!/usr/bin/env bash
# The Debian packages as a machine gets them: lintian finds no error, apt-get installs them, the
# program works from the installed paths (its version, an analysis of an installed example, a
# report drawn by the installed window program, the manual page, the desktop entry and the
# metainfo, bash completion, the window started as the menu starts it), and purging them leaves
# /usr and /etc exactly as they were. Prints the file list, the sizes and the install time.
# Usage: check_package.sh PACKAGE_DIR BUILD_DIR   (as root, or with SUDO=sudo)
set -euo pipefail
packages=$(cd "$1" && pwd) build=$(cd "$2" && pwd)
sudo=${SUDO:-}
app=org.quelt.Analysis

step() { printf '\n== %s\n' "$*"; }
fail() {
  echo "package-check: $*" >&2
  exit 1
}

shopt -s nullglob
debs=("$packages"/*.deb)
((${#debs[@]})) || fail "no .deb in $packages: run make package"
names=()
for deb in "${debs[@]}"; do names+=("$(dpkg-deb --field "$deb" Package)"); done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work" # apt's download user reads the packages from here

step "lintian (fails on errors; warnings and notes listed)"
lintian --fail-on error --display-level '>=info' "${debs[@]}" || fail "lintian found errors"

step "size"
for deb in "${debs[@]}"; do
  echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB package," \
    "$(dpkg-deb --field "$deb" Installed-Size) KiB installed"
  echo "  Depends: $(dpkg-deb --field "$deb" Depends)"
done

# A package left from an earlier run would hide files of this one.
installed_before=$(dpkg-query -W -f='${Package} ${Status}\n' "${names[@]}" 2>/dev/null |
  awk '$NF == "installed" || $NF == "config-files" {print $1}') || true
[[ -z $installed_before ]] || $sudo apt-get purge -y -qq $installed_before >/dev/null

snapshot() { find /usr /etc -xdev -print 2>/dev/null | LC_ALL=C sort; }
snapshot >"$work/before"

step "install"
cp "${debs[@]}" "$work/"
TIMEFORMAT="install time: %R s (apt-get install of ${#debs[@]} package(s), triggers included)"
time $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  "${debs[@]/#$packages/$work}" >"$work/install.log" || {
  cat "$work/install.log"
  fail "apt-get install failed"
}

step "files of the package"
for name in "${names[@]}"; do dpkg -L "$name" | LC_ALL=C sort | tee "$packages/$name.files"; done

step "the installed program"
mkdir "$work/home" "$work/run"
cd "$work/run"
export HOME=$work/home
[[ $(command -v quelt-analysis) == /usr/bin/quelt-analysis ]] ||
  fail "quelt-analysis on the PATH is $(command -v quelt-analysis), not /usr/bin/quelt-analysis"
quelt-analysis --version
example=/usr/share/doc/quelt-analysis/examples/mq741_run.csv
quelt-analysis analyze --set AutoThreshold=1 "$example"
result=$(quelt-analysis analyze --json --set AutoThreshold=1 "$example")
[[ $result == "$("$build/quelt-analysis" analyze --json --set AutoThreshold=1 "$example")" ]] ||
  fail "the installed program's result differs from the build's"
QT_QPA_PLATFORM=offscreen quelt-analysis report --out reports "$example" >/dev/null
[[ $(head -c 5 reports/mq741_run.pdf) == %PDF- ]] || fail "no report from the installed window program"
echo "report: $(du -k reports/mq741_run.pdf | cut -f1) KiB PDF drawn by /usr/bin/quelt-analysis-window"

if [[ " ${names[*]} " == *" quelt-analysis-dev "* ]]; then
  step "the library's example program, built against the installed package"
  cmake -S /usr/share/doc/quelt-analysis/examples/api -B "$work/api" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$work/api" >/dev/null
  "$work/api/quelt-api-example" --set AutoThreshold=1 "$example" >"$work/api.out"
  [[ $(cat "$work/api.out") == "$result" ]] ||
    fail "the library's example gives another result than the installed program"
  echo "quelt-api-example: the result analyze --json gives, from find_package(QueltAnalysis)"
fi

step "manual page, desktop entry, metainfo, completion"
man -w quelt-analysis
man -w quelt-analysis-window
man -P cat quelt-analysis 2>/dev/null | grep '^EXIT STATUS' >/dev/null || fail "man quelt-analysis shows no EXIT STATUS"
desktop-file-validate /usr/share/applications/$app.desktop && echo "desktop-file-validate: no findings"
appstreamcli validate --no-net /usr/share/metainfo/$app.metainfo.xml
bash -c 'source /usr/share/bash-completion/bash_completion
         __load_completion quelt-analysis && complete -p quelt-analysis' ||
  fail "bash does not load the completion of quelt-analysis"

step "the window, started as the menu entry starts it"
exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/$app.desktop)
status=0
xvfb-run -a timeout 8 $exec_line || status=$?
# Still running when timeout stopped it: the window came up and stayed.
((status == 124)) || fail "'$exec_line' under Xvfb ended with status $status before 8 s"
echo "'$exec_line' ran under Xvfb until stopped after 8 s"

step "purge"
cd /
TIMEFORMAT="purge time: %R s"
time $sudo apt-get purge -y -qq "${names[@]}" >"$work/purge.log"
snapshot >"$work/after"
if ! diff "$work/before" "$work/after"; then
  fail "/usr or /etc differ after the purge (lines < are gone, > are left behind)"
fi
for name in "${names[@]}"; do
  state=$(dpkg-query -W -f='${db:Status-Status}' "$name" 2>/dev/null) || true
  [[ -z $state || $state == not-installed ]] || fail "$name is still $state"
done
echo "nothing of ${names[*]} is left in /usr or /etc"
