#!/usr/bin/env bash
# Installs what is missing (everything the tests, the lint step, the
# benchmarks and the Windows leg need), builds everything, and runs every
# test (pass -L <label> or any other ctest option to narrow the run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" all
bash "$root/scripts/build.sh"
cd "$root"
ctest --test-dir build --output-on-failure --timeout 600 -j "${EXAM_TEST_JOBS:-4}" "$@"
