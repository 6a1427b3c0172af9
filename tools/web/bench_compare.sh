#!/usr/bin/env bash
# The level benchmark native and compiled to WebAssembly (under node), side by
# side: the two programs take turns, ROUNDS times each, on the same scenes, and
# the µs a frame of each turn is printed, then the medians and their ratio.
#
#   bash tools/web/bench_compare.sh [--rounds N] [bench_level_run arguments, e.g. --scene "World 01"]
# Needs build/default (cmake --build --preset default) and build/web-cmake
# (bash tools/web.sh --tests).
set -euo pipefail
cd "$(dirname "$0")/../.."
rounds=3
if [[ ${1:-} == --rounds ]]; then rounds=$2; shift 2; fi
native=build/default/bench_level_run
web=build/web-cmake/bench_level_run.js
for f in "$native" "$web"; do
  [[ -f $f ]] || { echo "error: $f is missing: build it first (see the top of this script)" >&2; exit 1; }
done
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# The first figure of each scene's line: "<name>: <µs> us a frame, ...".
per_frame() { grep -o '^[^:]*: [0-9.]* us a frame' | awk '{print $(NF-3)}'; }
n=(); w=()
for ((i = 1; i <= rounds; i++)); do
  a=$("$native" "$@" 2>&1 | per_frame | paste -sd' ')
  b=$(node --no-experimental-fetch "$web" "$@" 2>&1 | per_frame | paste -sd' ')
  echo "round $i: native $a µs a frame, web $b µs a frame"
  n+=("$(echo "$a" | awk '{s=0; for(i=1;i<=NF;i++) s+=$i; print s}')")
  w+=("$(echo "$b" | awk '{s=0; for(i=1;i<=NF;i++) s+=$i; print s}')")
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
mn=$(median "${n[@]}"); mw=$(median "${w[@]}")
awk -v n="$mn" -v w="$mw" 'BEGIN { printf "median: native %.2f µs, web %.2f µs a frame: web ÷ native = %.2f\n", n, w, w / n }'
