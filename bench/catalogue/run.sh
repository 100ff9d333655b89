#!/usr/bin/env bash
# The catalogue's figures in a real window beside their floor: runs
# build/bin/catalogue_bench and build/bin/catalogue_floor (a bare window of
# the same size on the same scene graph back end) in turn, so that what else
# loads the machine weighs on both alike, and prints the median of each
# figure as `name: value`, then the catalogue's figures over the floor's.
#
#   bench/catalogue/run.sh [--runs N] [--display :N] [-- catalogue_bench options]
#
# Without --display it starts Xvfb on a free display and stops it at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=${EXAM_BENCH_BIN:-$root/build/bin}
runs=5
display=
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "usage: $0 [--runs N] [--display :N] [-- catalogue_bench options]" >&2; exit 2 ;;
  esac
done

# The options the floor shares with the benchmark.
floor_options=()
for ((i = 1; i <= $#; i++)); do
  case ${!i} in
    --idle-seconds | --settle-seconds | --width | --height) j=$((i + 1)); floor_options+=("${!i}" "${!j}") ;;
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

for ((i = 0; i < runs; i++)); do
  "$bin/catalogue_bench" "$@" 2>/dev/null
  "$bin/catalogue_floor" "${floor_options[@]}" 2>/dev/null
done >"$state/runs"

bench_median "$state/runs" | tee "$state/medians"
echo "catalogue_runs: $runs"
awk -F': ' '{ v[$1] = $2 }
  END {
    if (v["floor_first_frame_ms"] > 0)
      printf "first_card_to_floor_ratio: %.2f\n", v["first_card_ms"] / v["floor_first_frame_ms"]
    if (v["floor_idle_cpu_percent"] > 0)
      printf "idle_cpu_to_floor_ratio: %.2f\n", v["idle_cpu_percent"] / v["floor_idle_cpu_percent"]
    if (v["floor_private_mb"] > 0)
      printf "private_to_floor_ratio: %.2f\n", v["private_mb"] / v["floor_private_mb"]
  }' "$state/medians"
