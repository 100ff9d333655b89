#!/usr/bin/env bash
# The waiting step's cost beside its floor in a real window: runs
# build/bin/waiting_bench on an Xvfb display with GLX (Mesa's OpenGL, what a
# desktop without a GPU driver draws with), alternately the client's page and
# the bare window with the same animations, --runs times each, and prints the
# median of each figure as `name: value` (the page's, then `floor_...`) and
# the ratio of their processor times. Other arguments go to waiting_bench
# (e.g. --route, --indicators, --fps 0).
#
#   bench/waiting/run.sh [--runs N] [--display :N] [waiting_bench options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${EXAM_BENCH_BIN:-$root/build/bin}
runs=3
display=
args=()
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done

state=$(mktemp -d)
source "$root/bench/common/display.sh"
cleanup() {
  bench_stop_display
  rm -rf "$state"
}
trap cleanup EXIT
bench_display "$display" 1280x1024

# In turn, so that whatever else loads the machine weighs on both alike.
for ((i = 0; i < runs; i++)); do
  "$bin/waiting_bench" "${args[@]}" 2>/dev/null >>"$state/page"
  "$bin/waiting_bench" --floor "${args[@]}" 2>/dev/null | sed 's/^/floor_/' >>"$state/floor"
done

bench_median "$state/page" | tee "$state/page.median"
bench_median "$state/floor" | grep -v '^floor_platform\|^floor_graphics_api' | tee "$state/floor.median"
awk -F': ' '$1 == "cpu_percent" { page = $2 } $1 == "floor_cpu_percent" { floor = $2 }
  END { if (floor > 0) printf "cpu_to_floor_ratio: %.2f\n", page / floor }' "$state/page.median" "$state/floor.median"
echo "runs: $runs"
