#!/usr/bin/env bash
# The game in a browser: installs what is missing (Emscripten, Chromium for the
# tests, the tools the library build needs), builds the libraries for the web
# once into build/web-libs (later runs reuse them), builds the page into
# build/web (index.html and what it loads) with the CMake preset "web", and
# serves it on this machine with its address printed.
#
#   bash tools/web.sh                     build, then serve on http://127.0.0.1:8080/
#   bash tools/web.sh --host 0.0.0.0      serve to a phone on the same network too
#   bash tools/web.sh --port 8000         another port
#   bash tools/web.sh --build-only        build build/web/ and stop
#   bash tools/web.sh --tests             also build the web tests (node unit tests, level benchmark)
set -euo pipefail
cd "$(dirname "$0")/.."

host=127.0.0.1
port=8080
serve=1
targets=(--target underfoot)
while [[ $# -gt 0 ]]; do
  case "$1" in
    --host) host=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    --build-only) serve=0; shift ;;
    --tests) targets=(); shift ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "error: unknown option '$1' (see bash tools/web.sh --help)" >&2; exit 2 ;;
  esac
done

bash tools/install-deps.sh --web
# emcc runs on node; Debian's emcc finds its own modules here when the node on
# the PATH is not Debian's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
bash tools/web/libs.sh
cmake --preset web >/dev/null
cmake --build --preset web -j "${WEB_JOBS:-$(nproc)}" "${targets[@]}"
echo "The page is in build/web/ (index.html)."
[[ $serve == 1 ]] || exit 0
exec python3 tools/web/serve.py --dir build/web --host "$host" --port "$port"
