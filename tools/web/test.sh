#!/usr/bin/env bash
# The web tests, from the desktop test suite: builds the page and the web
# tests (the libraries once, into build/web-libs), runs the unit tests that
# matter on the web under node (ctest --preset web) and the browser test in
# headless Chromium. Skipped (exit 77) where Emscripten, Chromium or node are
# missing; in CI (CI=true) a missing tool fails instead, as CI installs them.
set -euo pipefail
cd "$(dirname "$0")/../.."
missing=()
for tool in emcc chromium node tclsh; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ ${CI:-} == true ]]; then
    echo "CI needs the web tools, missing: ${missing[*]} (tools/install-deps.sh --ci installs them)" >&2
    exit 1
  fi
  echo "web tests skipped: missing ${missing[*]} (bash tools/install-deps.sh --web installs them)"
  exit 77
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
echo "== web libraries"
bash tools/web/libs.sh
echo "== web build"
cmake --preset web >/dev/null
cmake --build --preset web -j "${WEB_JOBS:-$(nproc)}"
echo "== web unit tests under node"
ctest --preset web
echo "== the page in headless Chromium"
node --experimental-websocket tools/web/browser_test.mjs --page build/web --out build/web-test
