#!/usr/bin/env bash
# bash completion of quelt-analysis: what Tab offers after a command line, as bash would call the
# completion; then that it knows every option of --help and exactly the --set names of the guide,
# each of them a name the program takes.
# Usage: completion_test.sh COMPLETION_SCRIPT PROGRAM USER_GUIDE
set -uo pipefail
completion=$1 program=$2 guide=$3

source /usr/share/bash-completion/bash_completion || exit 1
source "$completion" || exit 1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The words Tab offers at the end of LINE, sorted, on one line. Readline breaks words at spaces
# and at "=", which is a word of its own.
offers() {
  local line=$1
  local -a words
  read -ra words <<<"${line//=/ = }"
  [[ $line == *' ' ]] && words+=("")
  COMP_LINE=$line COMP_POINT=${#line} COMP_WORDS=("${words[@]}") COMP_CWORD=$((${#words[@]} - 1))
  COMPREPLY=()
  _quelt_analysis quelt-analysis "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}

expect() {
  local line=$1 wanted=$2 got
  got=$(offers "$line")
  [[ $got == "$wanted" ]] || fail "'$line' offers '$got', not '$wanted'"
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch run.csv RUN2.CSV series.cal mine.ini plate.rdml plate.xml notes.txt
mkdir out # folders are offered too, to reach files inside them

expect "quelt-analysis " "--help --version analyze calibrate plate rdml report settings"
expect "quelt-analysis ca" "calibrate"
expect "quelt-analysis settings --" "--help --save --set --settings"
expect "quelt-analysis rdml --" "--help --json"
expect "quelt-analysis report --o" "--out"
expect "quelt-analysis calibrate --s" "--save-settings --set --settings"
expect "quelt-analysis analyze --set Filter" \
  "FilterComparison= FilterDelay= FilterFreq= FilterOrder="
expect "quelt-analysis analyze --set=Search" "SearchType= SearchVal="
expect "quelt-analysis analyze " "RUN2.CSV out run.csv"
expect "quelt-analysis analyze --json r" "run.csv"
expect "quelt-analysis calibrate " "out series.cal"
expect "quelt-analysis rdml " "out plate.rdml plate.xml"
expect "quelt-analysis analyze --rdml " "out plate.rdml plate.xml"
expect "quelt-analysis analyze --settings " "mine.ini out"
expect "quelt-analysis calibrate --save-settings=" "mine.ini out"
expect "quelt-analysis analyze --negative " "RUN2.CSV out run.csv"
expect "quelt-analysis analyze --export " "out"
expect "quelt-analysis analyze --target-a " ""
expect "quelt-analysis plate --l" "--layout"
expect "quelt-analysis plate --layout " "RUN2.CSV out run.csv"
expect "quelt-analysis plate --exclude " ""
expect "quelt-analysis settings " ""
# After "--" every argument is a file, also one that starts with "--".
expect "quelt-analysis analyze -- --j" ""
touch -- --j.csv
expect "quelt-analysis analyze -- --j" "--j.csv"
complete -p quelt-analysis-window >/dev/null 2>&1 || fail "quelt-analysis-window has no completion"

# Every option --help names is offered by some command.
offered=" $(for command in analyze report calibrate plate settings rdml; do
  offers "quelt-analysis $command --"
done | tr '\n' ' ') -- "
help_text=$("$program" --help) || fail "$program --help failed"
for option in $(grep -oE -- '(^|[^-[:alnum:]])--[a-z][a-z-]*' <<<"$help_text" | grep -oE -- '--[a-z-]+' |
  sort -u); do
  [[ $option == --version || $offered == *" $option "* ]] || fail "--help names $option, Tab never offers it"
done

# The --set names: the guide's list, each one a control the program takes.
guide_names=$(sed -n '/^\*\*Names for `--set`:\*\*/,/Ring values/p' "$guide" | sed 's/Ring values.*//' |
  grep -oE '`[A-Za-z]+`' | tr -d '`' | grep -vx set | LC_ALL=C sort | paste -sd ' ')
completion_names=$(printf '%s\n' "${_quelt_analysis_set_names[@]}" | LC_ALL=C sort | paste -sd ' ')
[[ -n $guide_names && $guide_names == "$completion_names" ]] ||
  fail "the completion's --set names '$completion_names' are not the guide's '$guide_names'"
for name in "${_quelt_analysis_set_names[@]}"; do
  message=$("$program" settings --set "$name=1" --save "$work/settings.ini" 2>&1 >/dev/null)
  [[ $message != *"there is no control named"* ]] || fail "the program takes no --set $name: $message"
done
message=$("$program" settings --set "NoSuchControl=1" --save "$work/settings.ini" 2>&1 >/dev/null)
[[ $message == *"there is no control named"* ]] || fail "an unknown --set name was not refused: $message"

if ((failures)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "bash completion: every case offers what it should"
