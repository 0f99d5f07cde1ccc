#!/usr/bin/env bash
# Runs every fuzz target (or those named) for a number of seconds each, FUZZ_JOBS of them at a
# time (default: one per processor). New inputs go to <build>/corpus/<target>, which starts from
# the committed seeds in fuzz/corpus/<target> (left unchanged); a crashing input goes to
# <build>/artifacts/.
# Usage: fuzz/run_fuzzers.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
seconds=$2
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(fuzz_run_file_reader fuzz_run_load fuzz_column_format fuzz_settings_reader
           fuzz_calibration_sequence fuzz_rdml_reader fuzz_plate_files fuzz_rdml_new_document
           fuzz_rdml_write_back)
fi
jobs=${FUZZ_JOBS:-$(nproc)}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/artifacts" "$build/fuzz-logs"

# Runs one target and prints its summary in one piece, so parallel runs do not interleave lines.
fuzz_one() {
  local target=$1 work="$build/corpus/$1" log="$build/fuzz-logs/$1.log"
  mkdir -p "$work"
  if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
       "$work" "fuzz/corpus/$target" > "$log" 2>&1; then
    local runs files
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    files=$(find "$work" -type f | wc -l)
    echo "== $target for $seconds s: ok, $runs runs, $files inputs in $work"
  else
    { echo "== $target for $seconds s: FAILED, see $log:"
      grep -E "ERROR|runtime error|property failed|SUMMARY|Test unit written" "$log" | head -20
    } | cat
    return 1
  fi
}

failed=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
