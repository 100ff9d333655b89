#!/usr/bin/env bash
# Start-up figures in a real window: runs build/bin/startup_bench on an Xvfb
# display with GLX (Mesa's OpenGL, the scene graph a desktop without a GPU
# driver runs) several times and prints the median of each figure as
# `name: value`. With xdotool installed it also starts the program
# build/bin/exam as a user does and prints the time until its window is
# visible (the one-second wait included) and its memory two seconds later.
#
#   bench/startup/run.sh [--runs N] [--display :N]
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
    *) echo "usage: $0 [--runs N] [--display :N]" >&2; exit 2 ;;
  esac
done

state=$(mktemp -d)
source "$root/bench/common/display.sh"
cleanup() {
  bench_stop_display
  rm -rf "$state"
}
trap cleanup EXIT
bench_display "$display" 1280x720
# The figures of a first start: no saved settings or downloaded models.
# Caches too (Qt's and Mesa's shader caches): kept from run to run, as a
# user's are, but never the real home's.
export XDG_CONFIG_HOME=$state/config XDG_DATA_HOME=$state/data XDG_CACHE_HOME=$state/cache HOME=$state/home
mkdir -p "$HOME"
# Nothing answers here: the launcher's server-time call fails fast.
export EXAM_API_BASE_URL=http://127.0.0.1:1/api/

# The client and its floors in turn, so that what else loads the machine
# weighs on each alike.
for ((i = 0; i < runs; i++)); do
  "$bin/startup_bench" 2>/dev/null
  for floor in startup_floor startup_floor_app; do
    if [[ -x $bin/$floor ]]; then "$bin/$floor" 2>/dev/null; fi
  done
done >"$state/runs"

bench_median "$state/runs" | tee "$state/medians"
echo "startup_runs: $runs"
# The client against the bare window on the same scene back end: time
# beyond the wait over the bare window's first frame, and resident,
# proportional and private memory over the bare window's.
awk -F': ' '{ v[$1] = $2 }
  END {
    if (v["scene_graph"] != v["floor_scene_graph"])
      printf "floor_differs: the client draws with %s, the floor with %s\n", v["scene_graph"], v["floor_scene_graph"]
    if (v["floor_first_frame_ms"] > 0)
      printf "overhead_to_floor_ratio: %.2f\n", v["startup_overhead_ms"] / v["floor_first_frame_ms"]
    split("rss pss private", kinds, " ")
    for (k = 1; k <= 3; k++)
      if (v["floor_launcher_" kinds[k] "_mb"] > 0)
        printf "%s_to_floor_ratio: %.2f\n", kinds[k], v["launcher_" kinds[k] "_mb"] / v["floor_launcher_" kinds[k] "_mb"]
  }' "$state/medians"

# The program itself, from outside: start to a visible window, and its memory then.
if command -v xdotool >/dev/null && [[ -x $bin/exam ]]; then
  start=$(date +%s%N)
  "$bin/exam" >/dev/null 2>&1 &
  exam_pid=$!
  # Asked every 10 ms (xdotool's own --sync waits half a second between looks).
  shown=
  for _ in $(seq 3000); do
    if xdotool search --onlyvisible --pid "$exam_pid" >/dev/null 2>&1; then
      shown=$(date +%s%N)
      break
    fi
    kill -0 "$exam_pid" 2>/dev/null || break
    sleep 0.01
  done
  if [[ -n $shown ]]; then
    echo "program_window_visible_ms: $(((shown - start) / 1000000))"
    # Memory as a user reading a process monitor sees it once the launcher
    # shows and has settled.
    sleep 2
    awk '/^Rss:/ { rss = $2 } /^Pss:/ { pss = $2 } /^Private_(Clean|Dirty):/ { own += $2 }
      END { printf "program_rss_mb: %.1f\nprogram_pss_mb: %.1f\nprogram_private_mb: %.1f\n", rss / 1024, pss / 1024, own / 1024 }' \
      "/proc/$exam_pid/smaps_rollup" | tee "$state/program"
    # Against the bare window's memory at its first frame.
    awk -F': ' 'FNR == NR { floor[$1] = $2; next }
      /^program_rss_mb/ && floor["floor_launcher_rss_mb"] > 0 { printf "program_rss_to_floor_ratio: %.2f\n", $2 / floor["floor_launcher_rss_mb"] }' \
      "$state/medians" "$state/program"
  else
    echo "program_window_visible_ms: none (no window within 30 s)"
  fi
  kill "$exam_pid" 2>/dev/null || true
  wait "$exam_pid" 2>/dev/null || true
fi
