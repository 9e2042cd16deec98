#!/usr/bin/env bash
# Builds the libFuzzer harnesses (build-fuzz, clang, ASan + UBSan) and runs
# each of them for a set time.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS ...]   fuzz each harness SECONDS long
#                                             (default 60), one after another
#   scripts/fuzz.sh --suite [SECONDS]         what ./test runs: every harness
#                                             over its seeds and kept failures,
#                                             then SECONDS (default 15) of
#                                             fuzzing each, QF_FUZZ_JOBS
#                                             (default 4) at once
#
# Seeds come from the shipped pack (data/LevelData.txt), the scenario files
# (tests/scenarios) and every input that ever failed
# (tests/fuzz/regressions/HARNESS/). The growing corpus lives in
# build-fuzz/corpus/HARNESS. A failing input is copied into the regressions
# folder: commit it with the fix, so that every later run tries it again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QF_FUZZ_BUILD:-$root/build-fuzz}
harnesses=(fuzz_record fuzz_store fuzz_script fuzz_checker fuzz_prefs)

suite=0
if [ "${1:-}" = "--suite" ]; then
  suite=1
  shift
fi
seconds=${1:-$([ $suite = 1 ] && echo 15 || echo 60)}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && harnesses=("$@")
jobs=${QF_FUZZ_JOBS:-4}

CXX=${QF_FUZZ_CXX:-clang++-14} cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQF_FUZZ=ON \
  -DQF_BUILD_TESTS=OFF -DQF_BUILD_BENCH=OFF -DQF_BUILD_DESKTOP=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${harnesses[@]}"

# Seeds: one level line a file for the record harnesses, one scenario a file
# for the script reader; the store harnesses read any bytes as their operations.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds/levels" "$seeds/scripts"
n=0
while IFS= read -r line || [ -n "$line" ]; do
  n=$((n + 1))
  printf '%s' "$line" >"$seeds/levels/pack-$n"
done <"$root/data/LevelData.txt"
find "$root/tests/scenarios" -name '*.qfs' -o -name '*.levels' | while read -r f; do
  rel=${f#"$root/tests/scenarios/"}
  cp "$f" "$seeds/scripts/${rel//\//_}"
done

seed_dirs() {
  case $1 in
    fuzz_record | fuzz_checker | fuzz_store | fuzz_prefs) echo "$seeds/levels" ;;
    fuzz_script) echo "$seeds/scripts" ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one harness: first over every seed and kept failure once, then fuzzes
# for $seconds. Its log goes to build-fuzz/logs/HARNESS.log.
run_one() {
  local name=$1
  local corpus=$build/corpus/$name kept=$root/tests/fuzz/regressions/$name
  local artifacts=$build/artifacts/$name/ log=$build/logs/$name.log
  mkdir -p "$corpus" "$kept" "$artifacts" "$build/logs"
  local exe=$build/fuzz/$name
  local dirs=("$corpus" "$(seed_dirs "$name")" "$kept")
  local status=0
  {
    echo "== $name: seeds and kept failures"
    "$exe" -runs=0 -artifact_prefix="$artifacts" "${dirs[@]}" 2>&1 || status=1
    if [ $status = 0 ]; then
      echo "== $name: fuzzing for $seconds s"
      "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "${dirs[@]}" 2>&1 || status=1
    fi
  } >"$log"
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || true)
  if [ $status = 0 ]; then
    echo "$name: ok, ${runs:-0} runs in $seconds s"
  else
    # Keep every input that failed, so the next run tries it first.
    for f in "$artifacts"*; do
      [ -f "$f" ] && cp "$f" "$kept/" && echo "$name: kept $kept/$(basename "$f") (commit it with the fix)"
    done
    echo "$name: FAILED, see $log"
    grep -m3 -E 'property failed|ERROR: |runtime error' "$log" || true
  fi
  return $status
}

status=0
if [ $suite = 1 ]; then
  # At most $jobs harnesses at once; each reaped exactly once.
  running=0
  for h in "${harnesses[@]}"; do
    if [ $running -ge "$jobs" ]; then
      wait -n || status=1
      running=$((running - 1))
    fi
    run_one "$h" &
    running=$((running + 1))
  done
  while [ $running -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
  done
else
  for h in "${harnesses[@]}"; do run_one "$h" || status=1; done
fi
exit $status
