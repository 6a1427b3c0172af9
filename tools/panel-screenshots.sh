#!/bin/sh
# Draws every panel of the game headless at a few screen sizes, for looking at
# the user interface's layout: docs/screenshots/<panel>-<W>x<H>.png.
#
#   tools/panel-screenshots.sh [BINARY] [OUTPUT_DIR] [SIZES...]
#
# BINARY defaults to build/default/underfoot, OUTPUT_DIR to docs/screenshots,
# SIZES to 844x390 1280x720 2560x1080.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/default/underfoot}
out=${2:-$here/docs/screenshots}
[ $# -ge 2 ] && shift 2 || shift $#
sizes=${*:-844x390 1280x720 2560x1080}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# The player's own settings stay out of the pictures; the advert card shows at
# once (no frequency cap's first minute).
mkdir -p "$work/xdg/underfoot/underfoot"
echo '{"ads": {"interstitialMinSeconds": 0, "interstitialStartSeconds": 0}}' > "$work/xdg/underfoot/underfoot/config.json"
export XDG_DATA_HOME="$work/xdg"
walk_into_pit="0 axis Horizontal 1"
last_frame() { tail -n 1 "$1" | cut -d' ' -f1; }

# name | frames | input script | start arguments | adverts (on/off)
shots() {
  echo "menu|20||--scene|Main Menu|off"
  echo "controls|20|5 click Controls Button|--scene|Main Menu|off"
  echo "advert-video|30|5 click Watch Video Button|--scene|Main Menu|on"
  echo "advert-card|30|5 click World 01/Play Button|--scene|Main Menu|on"
  echo "name-card|30||--scene|World 01-2|off"
  echo "pause|40|30 click WorldManager/Canvas/Pause Button|--scene|World 01|off"
  echo "try-again|470|$walk_into_pit|--scene-file|$here/tests/e2e/fixtures/pit.tmx|off"
  echo "complete|$(( $(last_frame "$here/data/runs/world01_3.input") + 700 ))|@$here/data/runs/world01_3.input|--scene|World 01-3|off"
}

for size in $sizes; do
  shots | while IFS='|' read -r name frames input how scene adverts; do
    script=$work/$name.txt
    case $input in
      @*) cp "${input#@}" "$script" ;;
      *) printf '%s\n' "$input" > "$script" ;;
    esac
    set -- --headless --size "$size" --frames "$frames" --prefs "$work/$name-$size.sqlite3" --input "$script" \
      "$how" "$scene" --screenshot "$out/$name-$size.png"
    [ "$adverts" = off ] && set -- "$@" --no-adverts
    "$bin" "$@" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
  done
done
echo "screenshots in $out"
