#!/usr/bin/env bash
# The long fuzz campaign (not part of CI): builds the fuzz targets and runs
# every one of them for 10 minutes (or FUZZ_SECONDS) in parallel, reporting the
# executions of each and every crash (inputs under build/fuzz-crashes/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --ci
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
bash tools/fuzz.sh --seconds "${FUZZ_SECONDS:-600}" --keep-going
