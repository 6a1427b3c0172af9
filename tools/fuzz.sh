#!/usr/bin/env bash
# Runs every fuzz target (build/fuzz/fuzz_*) at once, each for SECONDS from a
# fresh copy of its seed corpus (tests/fuzz/corpus_<target>). A crashing input
# is saved as build/fuzz-crashes/<target>-crash-<hash> (also leaks, timeouts
# and out-of-memory inputs, with their kind as the prefix).
#
#   bash tools/fuzz.sh [--seconds N] [--keep-going]
#
# Without --keep-going the first crash stops every target and the script fails
# (CI); with it every target runs its full time and all crashes are reported.
# Prints the executions of each target and exits non-zero on any crash.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
keep_going=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --keep-going) keep_going=1; shift ;;
    *) echo "usage: bash tools/fuzz.sh [--seconds N] [--keep-going]" >&2; exit 2 ;;
  esac
done

if ! compgen -G "build/fuzz/fuzz_*" >/dev/null; then
  echo "no fuzz targets in build/fuzz: cmake --preset fuzz && cmake --build --preset fuzz" >&2
  exit 2
fi
crashes=build/fuzz-crashes
rm -rf "$crashes" build/fuzz-logs build/fuzz-work
mkdir -p "$crashes" build/fuzz-logs build/fuzz-work

declare -A running=()
for f in build/fuzz/fuzz_*; do
  target=$(basename "$f")
  target=${target#fuzz_}
  work=build/fuzz-work/$target
  mkdir -p "$work"
  [[ -d "tests/fuzz/corpus_$target" ]] && cp -r "tests/fuzz/corpus_$target"/. "$work"/
  "$f" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
    -artifact_prefix="$crashes/$target-" "$work" >"build/fuzz-logs/$target.log" 2>&1 &
  running[$!]=$target
done

failed=()
total=0
while [[ ${#running[@]} -gt 0 ]]; do
  set +e
  wait -n -p done_pid "${!running[@]}"
  rc=$?
  set -e
  target=${running[$done_pid]}
  unset "running[$done_pid]"
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "build/fuzz-logs/$target.log" | grep -o '[0-9]*$' || true)
  total=$((total + ${runs:-0}))
  if [[ $rc -eq 0 ]]; then
    printf -- '-- %-22s %12s runs, no crash\n' "$target" "${runs:-?}"
    continue
  fi
  printf -- '-- %-22s CRASH (exit %d); log: build/fuzz-logs/%s.log\n' "$target" "$rc" "$target"
  grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' "build/fuzz-logs/$target.log" | head -n 8 || true
  failed+=("$target")
  if [[ $keep_going -eq 0 ]]; then
    for pid in "${!running[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait || true
    break
  fi
done

echo "fuzzing: $total executions, ${#failed[@]} crashing target(s)"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "crashing inputs in $crashes/:" >&2
  ls -l "$crashes" >&2
  exit 1
fi
