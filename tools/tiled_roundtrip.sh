#!/usr/bin/env bash
# Proves that the Tiled editor keeps every map editable: Tiled (Debian's
# `tiled`, run offscreen) opens and saves each map of the data folder, and the
# game then reads the saved copy exactly as it reads the original.
#
#   bash tools/tiled_roundtrip.sh [--binary PATH] [--data DIR] [--keep]
#
# For every map in DIR/scenes: `tiled --export-map` writes it into a copy of the
# data folder, in the same place, so relative tileset paths stay right. Then
#   - `--check-data` must pass on the copy, and
#   - every scene of the manifest, run headless for a few frames from the
#     original and from the copy, must give the same scene dump (every entity,
#     tag, layer, position and field), the same whole-map picture (every tile
#     and sprite) and the same screenshot (the camera's view, letter-box and
#     user interface included).
# Exits 0 when every map passes, 1 naming each map and what differs, 77 when
# Tiled is not installed (the test suite then skips it), 2 on other set-up
# problems. --keep leaves the work folder for a look.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

binary=$root/build/default/underfoot
data=$root/data
keep=0
while [[ $# -gt 0 ]]; do
  case "$1" in
    --binary) binary="$2"; shift 2 ;;
    --data) data="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) echo "tiled_roundtrip: unknown argument '$1' (see --help)" >&2; exit 2 ;;
  esac
done

if ! command -v tiled >/dev/null 2>&1; then
  echo "tiled_roundtrip: the Tiled editor is not installed (bash tools/install-deps.sh --tools)" >&2
  exit 77
fi
if [[ ! -x "$binary" ]]; then
  echo "tiled_roundtrip: no game binary at $binary (build it, or give --binary)" >&2
  exit 2
fi
if [[ ! -f "$data/scenes/manifest.json" ]]; then
  echo "tiled_roundtrip: $data is not a data folder (no scenes/manifest.json)" >&2
  exit 2
fi
binary=$(realpath "$binary")
data=$(realpath "$data")

work=$(mktemp -d "${TMPDIR:-/tmp}/underfoot-tiled.XXXXXX")
if [[ $keep -eq 0 ]]; then trap 'rm -rf "$work"' EXIT; else echo "work folder: $work"; fi
cp -a "$data" "$work/data"
# Tiled keeps its settings and session here, not in the user's home.
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

shopt -s nullglob
maps=("$data"/scenes/*.tmx)
if [[ ${#maps[@]} -eq 0 ]]; then
  echo "tiled_roundtrip: no maps in $data/scenes" >&2
  exit 2
fi
for map in "${maps[@]}"; do
  out="$work/data/scenes/$(basename "$map")"
  rm -f "$out"
  if ! tiled --export-map "$map" "$out" >"$work/tiled.log" 2>&1 || [[ ! -s "$out" ]]; then
    fail "$(basename "$map"): Tiled could not open and save it: $(grep -v XDG_RUNTIME_DIR "$work/tiled.log" | tr '\n' ' ')"
  fi
done

if ! "$binary" --check-data --data "$work/data" >"$work/check.log" 2>&1; then
  fail "--check-data on the maps Tiled saved:"
  sed 's/^/    /' "$work/check.log"
fi

# One headless run of a scene: its dump, whole-map picture and screenshot.
run_scene() {  # data-dir scene out-prefix
  "$binary" --headless --no-adverts --frames 10 --data "$1" --scene "$2" --prefs "$3.sqlite3" \
    --dump-scene "$3.json" --map-picture "$3.map.png" --screenshot "$3.view.png" >"$3.log" 2>&1
}
mapfile -t scenes < <(python3 -c 'import json,sys; [print(f"{n}\t{f}") for n, f in json.load(open(sys.argv[1]))["scenes"].items()]' \
  "$data/scenes/manifest.json")
i=0
for entry in "${scenes[@]}"; do
  scene=${entry%%$'\t'*} file=${entry#*$'\t'}
  i=$((i + 1))
  a="$work/orig$i" b="$work/saved$i"
  if ! run_scene "$data" "$scene" "$a"; then fail "$file ('$scene'): the original does not run: $(tail -3 "$a.log" | tr '\n' ' ')"; continue; fi
  if ! run_scene "$work/data" "$scene" "$b"; then fail "$file ('$scene'): the copy Tiled saved does not run: $(tail -3 "$b.log" | tr '\n' ' ')"; continue; fi
  what=()
  if ! cmp -s "$a.json" "$b.json"; then
    what+=("the scene dump ($(python3 "$root/tools/dump_diff.py" "$a.json" "$b.json" | paste -sd ';' | sed 's/;/; /g' || true))")
  fi
  cmp -s "$a.map.png" "$b.map.png" || what+=("the whole-map picture")
  cmp -s "$a.view.png" "$b.view.png" || what+=("the screenshot")
  if [[ ${#what[@]} -gt 0 ]]; then
    fail "$file ('$scene'): after Tiled saved it, the game reads another level: $(IFS='|'; echo "${what[*]}" | sed 's/|/, /g')"
  else
    echo "ok   $file ('$scene')"
  fi
done

if [[ $failures -gt 0 ]]; then
  echo "tiled_roundtrip: $failures problem(s)"
  exit 1
fi
echo "tiled_roundtrip: all ${#maps[@]} maps keep what the game reads after Tiled saves them"
