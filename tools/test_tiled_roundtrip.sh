#!/usr/bin/env bash
# The Tiled round-trip check must catch a map that loses what the game reads
# even where the saved copy still loads: coins whose template is named in the
# `class` attribute (the form of Tiled 1.9 and later), which Tiled 1.8 drops
# when it saves, so the coins silently become empty markers. The check fails
# naming that map and what differs, and passes the others.
#
#   bash tools/test_tiled_roundtrip.sh BINARY      (exit 77: Tiled is not installed)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:?usage: test_tiled_roundtrip.sh BINARY}
command -v tiled >/dev/null 2>&1 || { echo "Tiled is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/underfoot-tiled-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -a "$here/../data" "$work/data"
sed -i 's/ type="CoinCollectible"/ class="CoinCollectible"/' "$work/data/scenes/world01_bonus.tmx"
grep -q 'class="CoinCollectible"' "$work/data/scenes/world01_bonus.tmx" || { echo "the fixture edit found no object to change"; exit 1; }

set +e
out=$(bash "$here/tiled_roundtrip.sh" --binary "$binary" --data "$work/data" 2>&1)
code=$?
set -e
failed=0
expect() { grep -qF -- "$1" <<<"$out" || { echo "missing from the output: $1"; failed=1; }; }
[[ $code -eq 1 ]] || { echo "exit code $code, expected 1"; failed=1; }
expect "FAIL world01_bonus.tmx ('World 01 Bonus'): after Tiled saved it, the game reads another level: the scene dump (entity 'Coins/Coin 1': layer"
expect "the whole-map picture"
expect "ok   world01_1.tmx ('World 01')"
if [[ $failed -ne 0 ]]; then
  echo "$out"
  exit 1
fi
echo "the round-trip check names the map that lost its object classes"
