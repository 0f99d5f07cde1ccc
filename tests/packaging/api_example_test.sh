#!/usr/bin/env bash
# The library as an outside program sees it: the `dev` install of the build in a scratch prefix,
# examples/api configured and built against it with find_package(QueltAnalysis), and run on an
# example run. Its result lines must be exactly what `analyze --json` prints for the same runs
# and settings.
#   api_example_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$(realpath "$2") source=$(realpath "$3")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$cmake" --install "$build" --prefix "$scratch/prefix" --component dev >/dev/null
[[ -f $scratch/prefix/include/quelt/analysis.h ]] || { echo "no header installed"; exit 1; }
[[ -n $(find "$scratch/prefix" -name libquelt-analysis.a) ]] || { echo "no library installed"; exit 1; }

"$cmake" -S "$source/examples/api" -B "$scratch/example" -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_PREFIX_PATH="$scratch/prefix" >/dev/null
"$cmake" --build "$scratch/example" >/dev/null

# In a folder of its own: analyze reads default.ini from where it runs, the library does not.
mkdir "$scratch/run" && cd "$scratch/run"
cp "$source/examples/mq741_run.csv" "$source/examples/easyq_run.csv" .
runs=(mq741_run.csv easyq_run.csv missing.csv)
for set in "" "AutoThreshold=1" "SearchType=0"; do
  args=()
  [[ -z $set ]] || args=(--set "$set")
  "$scratch/example/quelt-api-example" "${args[@]}" "${runs[@]}" >library.txt 2>library-err.txt &&
    { echo "the example succeeded with a missing run"; exit 1; }
  "$build/quelt-analysis" analyze --json "${args[@]}" "${runs[@]}" >program.txt 2>/dev/null || true
  if ! cmp -s library.txt program.txt; then
    echo "with --set '$set' the library's results differ from analyze --json:"
    diff library.txt program.txt | head -20
    exit 1
  fi
  grep -q 'steepest rise of A at' library-err.txt || { cat library-err.txt; exit 1; }
done
echo "the example program's results equal analyze --json (3 settings, 3 runs)"
