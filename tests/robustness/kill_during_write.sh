#!/usr/bin/env bash
# Kills exports and settings saves at random moments, many times, and checks that every file under
# a final name is then either the old whole file or the new whole file, never a mixture or a cut.
# Then several processes export runs of one name into one folder at once, and the same check holds.
#
# Usage: tests/robustness/kill_during_write.sh [BUILD_DIR] [KILLS]
#   BUILD_DIR  the build holding quelt-analysis (default build/release)
#   KILLS      kills of each kind (default 200)
# Prints the counts; exits 1 when any file is neither whole old nor whole new.

set -u
BUILD_DIR=${1:-build/release}
KILLS=${2:-200}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PROGRAM=$(cd "$BUILD_DIR" && pwd)/quelt-analysis
[ -x "$PROGRAM" ] || { echo "kill_during_write: no program at $PROGRAM" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quelt-kill-XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 2

# Two different runs under one name: an export of either gives seven files of one name each.
mkdir -p first second
cp "$ROOT/examples/mq741_run.csv" first/run.csv
cp "$ROOT/examples/unknown_sample.csv" second/run.csv
for which in first second; do
  "$PROGRAM" analyze --export "reference-$which" "$which/run.csv" > /dev/null ||
    { echo "kill_during_write: the reference export of $which failed" >&2; exit 2; }
done
# Two different settings files.
"$PROGRAM" settings --set FilterOrder=3 --save reference-3.ini > /dev/null &&
  "$PROGRAM" settings --set FilterOrder=8 --save reference-8.ini > /dev/null ||
  { echo "kill_during_write: the reference settings could not be saved" >&2; exit 2; }

bad=0
checked=0

# Each file under a final name in $1 must equal the file of that name in one of the references.
check_export() {
  local folder=$1 file name
  for file in "$folder"/run/*; do
    name=$(basename "$file")
    case "$name" in .*) continue ;; esac
    checked=$((checked + 1))
    if ! cmp -s "$file" "reference-first/run/$name" && ! cmp -s "$file" "reference-second/run/$name"; then
      echo "kill_during_write: $file is neither whole file" >&2
      bad=$((bad + 1))
    fi
  done
}

check_settings() {
  checked=$((checked + 1))
  if ! cmp -s mine.ini reference-3.ini && ! cmp -s mine.ini reference-8.ini; then
    echo "kill_during_write: mine.ini is neither whole file" >&2
    bad=$((bad + 1))
  fi
}

# How long one command takes, in milliseconds: the kills are spread over that time.
duration_ms() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000 + 1))
}

# Starts the command and kills it with SIGKILL after a random part of `span` ms (up to a fifth
# more, so that some runs end before the kill); counts the kills that found it still running.
killed_running=0
kill_at_random() {
  local span=$1
  shift
  "$@" > /dev/null 2>&1 &
  local pid=$!
  local wait_ms=$((RANDOM % (span + span / 5 + 1)))
  sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  kill -9 "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  [ $? -eq 137 ] && killed_running=$((killed_running + 1))
}

# --- exports killed at random moments
"$PROGRAM" analyze --export out first/run.csv > /dev/null
span=$(duration_ms "$PROGRAM" analyze --export out second/run.csv)
export_kills_running=0
for ((i = 0; i < KILLS; i++)); do
  which=first
  ((i % 2)) && which=second
  killed_running=0
  kill_at_random "$span" "$PROGRAM" analyze --export out "$which/run.csv"
  export_kills_running=$((export_kills_running + killed_running))
  check_export out
done
export_checked=$checked
left_export=$(find out -name '*.quelt-tmp' | wc -l)

# --- settings saves killed at random moments
"$PROGRAM" settings --set FilterOrder=3 --save mine.ini > /dev/null
span=$(duration_ms "$PROGRAM" settings --set FilterOrder=8 --save mine.ini)
settings_kills_running=0
for ((i = 0; i < KILLS; i++)); do
  order=3
  ((i % 2)) && order=8
  killed_running=0
  kill_at_random "$span" "$PROGRAM" settings --set FilterOrder=$order --save mine.ini
  settings_kills_running=$((settings_kills_running + killed_running))
  check_settings
done
settings_checked=$((checked - export_checked))
left_settings=$(find . -maxdepth 1 -name '*.quelt-tmp' | wc -l)

# --- six processes exporting runs of one name into one folder at once, several rounds
rounds=10
concurrent_failures=0
for ((round = 0; round < rounds; round++)); do
  pids=()
  for ((p = 0; p < 6; p++)); do
    which=first
    ((p % 2)) && which=second
    "$PROGRAM" analyze --export shared "$which/run.csv" > /dev/null 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || concurrent_failures=$((concurrent_failures + 1))
  done
  check_export shared
done
concurrent_checked=$((checked - export_checked - settings_checked))

echo "exports:  $KILLS kills ($export_kills_running while running), $export_checked files checked, $left_export temporaries left"
echo "settings: $KILLS kills ($settings_kills_running while running), $settings_checked files checked, $left_settings temporaries left"
echo "parallel: $rounds rounds of 6 exports of one name into one folder, $concurrent_checked files checked, $concurrent_failures failed exports"
echo "files neither old nor new: $bad"
[ "$bad" -eq 0 ] && [ "$concurrent_failures" -eq 0 ]
