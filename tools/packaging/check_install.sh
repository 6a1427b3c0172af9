#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and runs the installed game
# headless from another folder; it must find its installed data, not the
# source tree's. With --deb it also builds the Debian package (cpack -G DEB),
# unpacks it and runs that binary the same way.
#   bash tools/packaging/check_install.sh BUILD_DIR [--deb]
set -euo pipefail
build=$(cd "${1:?usage: check_install.sh BUILD_DIR [--deb]}" && pwd)
deb=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check_install: $*" >&2; exit 1; }

# Runs PREFIX/bin/underfoot from an unrelated folder: the data check must name
# PREFIX's data folder, and a few headless frames must run.
run_installed() {
  local prefix=$1 data
  data=$(cd "$prefix" && pwd)/share/underfoot/data
  for f in bin/underfoot share/underfoot/data/scenes/manifest.json share/applications/underfoot.desktop \
           share/icons/hicolor/256x256/apps/underfoot.png; do
    [[ -e "$prefix/$f" ]] || fail "$prefix/$f is missing"
  done
  mkdir -p "$work/elsewhere"
  local out
  out=$(cd "$work/elsewhere" && "$prefix/bin/underfoot" --check-data --prefs "$work/prefs.sqlite3" 2>&1) ||
    fail "the installed data does not check: $out"
  grep -qF "checking the data folder $data (installed" <<<"$out" ||
    fail "the installed binary did not use its installed data: $(head -n 1 <<<"$out")"
  out=$(cd "$work/elsewhere" && "$prefix/bin/underfoot" --headless --frames 30 --prefs "$work/prefs.sqlite3" 2>&1) ||
    fail "the installed binary failed to run: $out"
  echo "ok: $prefix/bin/underfoot runs from another folder with $data"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$work/prefix/share/applications/underfoot.desktop"
fi
run_installed "$work/prefix"

if [[ "$deb" == "--deb" ]]; then
  (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
  package=$(ls "$work"/package/*.deb)
  dpkg-deb --info "$package" | grep -E "Package|Version|Depends" || true
  dpkg-deb -x "$package" "$work/unpacked"
  run_installed "$work/unpacked/usr"
fi
