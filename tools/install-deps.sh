#!/usr/bin/env bash
# Installs the Debian packages underfoot needs to build and test, when missing.
# Uses apt-get as root, sudo otherwise; says clearly what to do when neither works.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
  libbox2d-dev libpugixml-dev nlohmann-json3-dev libsqlite3-dev
  libcurl4-openssl-dev libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
  python3 openssl
)
for flag in "$@"; do
  case "$flag" in
    --ci)
      # Extra tools for CI: clang + libFuzzer for the fuzz targets.
      PACKAGES+=(clang libclang-rt-14-dev)
      # Building and checking the Debian package: dpkg-shlibdeps, file.
      PACKAGES+=(dpkg-dev file)
      # The tests that drive a real window with real keys: a virtual display
      # (xvfb-run needs xauth, which xvfb only recommends) and xdotool.
      PACKAGES+=(xvfb xauth xdotool)
      # The level designers' tools and their checks: the Tiled editor (every
      # map must survive its open and save) and Pillow (the run pictures).
      PACKAGES+=(tiled python3-pil vorbis-tools)
      # The window-place and close tests: a window manager (openbox, closed
      # through wmctrl), window geometry (x11-utils) and the X protocol
      # recorded (xtrace); the package checks: lintian, appstreamcli.
      PACKAGES+=(x11-utils openbox wmctrl xtrace lintian appstream)
      # The web build and its browser test (tools/web/test.sh).
      PACKAGES+=(emscripten make tcl chromium)
      ;;
    --web)
      # The web build and its tests: Emscripten, the tools the libraries'
      # build uses (make, Tcl for SQLite's single-file source), Chromium.
      PACKAGES+=(emscripten make tcl chromium)
      ;;
    --tools)
      # The level designers' tools: the Tiled editor, Pillow for tools/run_picture.py.
      PACKAGES+=(tiled python3-pil vorbis-tools)  # vorbis-tools: the sound generator
      ;;
    --measure)
      # A virtual display for tools/cpu_share.py.
      PACKAGES+=(xvfb)
      ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "error: these Debian packages are missing and I cannot install them (not root, no sudo):" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
