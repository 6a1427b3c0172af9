#!/usr/bin/env bash
# Installs a built tree into a temporary prefix (stripped, as the README says)
# and runs the installed game headless from another folder; it must find its
# installed data, not the source tree's. The manual page, the icons and the
# AppStream file must be there (the latter valid, where appstreamcli is).
# With --deb it also builds the Debian package (cpack -G DEB), which lintian
# must accept without errors, unpacks it and runs its /usr/games binary.
#   bash tools/packaging/check_install.sh BUILD_DIR [--deb]
set -euo pipefail
build=$(cd "${1:?usage: check_install.sh BUILD_DIR [--deb]}" && pwd)
deb=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check_install: $*" >&2; exit 1; }

# Runs PREFIX/BINDIR/underfoot from an unrelated folder: the data check must
# name PREFIX's data folder, and a few headless frames must run.
run_installed() {
  local prefix=$1 bindir=${2:-bin} data
  data=$(cd "$prefix" && pwd)/share/underfoot/data
  for f in "$bindir/underfoot" share/underfoot/data/scenes/manifest.json share/applications/underfoot.desktop \
           share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/underfoot.png share/man/man6/underfoot.6.gz \
           share/metainfo/com.underfoot.game.metainfo.xml share/doc/underfoot/copyright share/doc/underfoot/changelog.gz; do
    [[ -e "$prefix/$f" ]] || fail "$prefix/$f is missing"
  done
  file -L "$prefix/$bindir/underfoot" | grep -q "not stripped" && fail "$prefix/$bindir/underfoot is not stripped"
  local version
  version=$("$prefix/$bindir/underfoot" --version) || fail "$prefix/$bindir/underfoot --version failed"
  [[ "$version" == "underfoot "* ]] || fail "--version printed '$version'"
  mkdir -p "$work/elsewhere"
  local out
  out=$(cd "$work/elsewhere" && "$prefix/$bindir/underfoot" --check-data --prefs "$work/prefs.sqlite3" 2>&1) ||
    fail "the installed data does not check: $out"
  grep -qF "checking the data folder $data (installed" <<<"$out" ||
    fail "the installed binary did not use its installed data: $(head -n 1 <<<"$out")"
  out=$(cd "$work/elsewhere" && "$prefix/$bindir/underfoot" --headless --frames 30 --prefs "$work/prefs.sqlite3" 2>&1) ||
    fail "the installed binary failed to run: $out"
  echo "ok: $prefix/$bindir/underfoot runs from another folder with $data"
}

cmake --install "$build" --prefix "$work/prefix" --strip >/dev/null
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$work/prefix/share/applications/underfoot.desktop"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$work/prefix/share/metainfo/com.underfoot.game.metainfo.xml" >"$work/appstream.txt" 2>&1 ||
    fail "appstreamcli does not accept the metainfo file: $(cat "$work/appstream.txt")"
elif [[ "$deb" == "--deb" ]]; then
  fail "appstreamcli is missing (tools/install-deps.sh --ci installs it)"
fi
run_installed "$work/prefix"

if [[ "$deb" == "--deb" ]]; then
  (cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
  package=$(ls "$work"/package/*.deb)
  dpkg-deb --info "$package" | grep -E "Package|Version|Depends" || true
  command -v lintian >/dev/null 2>&1 || fail "lintian is missing (tools/install-deps.sh --ci installs it)"
  lintian --fail-on error "$package" >"$work/lintian.txt" 2>&1 ||
    fail "lintian refuses the package: $(grep -v 'root privileges' "$work/lintian.txt")"
  grep -v "root privileges" "$work/lintian.txt" || true
  dpkg-deb -x "$package" "$work/unpacked"
  [[ -e "$work/unpacked/usr/bin/underfoot" ]] && fail "the package puts the game in /usr/bin, not /usr/games"
  run_installed "$work/unpacked/usr" games
fi
