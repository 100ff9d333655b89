#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (pass -L <label> or
# any other ctest option to narrow the run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh"
cd "$root"
ctest --test-dir build --output-on-failure --timeout 600 -j "${EXAM_TEST_JOBS:-4}" "$@"
