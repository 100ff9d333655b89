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
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$state"
}
trap cleanup EXIT

if [[ -z $display ]] || ! xdpyinfo -display "$display" >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp 3>"$state/display" >"$state/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s $state/display ]] && break; sleep 0.05; done
  display=":$(cat "$state/display")"
  for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
fi
export DISPLAY=$display
unset QT_QPA_PLATFORM QT_QUICK_BACKEND

# In turn, so that whatever else loads the machine weighs on both alike.
for ((i = 0; i < runs; i++)); do
  "$bin/waiting_bench" "${args[@]}" 2>/dev/null >>"$state/page"
  "$bin/waiting_bench" --floor "${args[@]}" 2>/dev/null | sed 's/^/floor_/' >>"$state/floor"
done

# Texts as seen; numbers as the median of the runs.
median() {
  awk -F': ' '
    $2 ~ /^-?[0-9.]+$/ { values[$1] = values[$1] " " $2; order[$1] = order[$1] ? order[$1] : ++n; next }
    { text[$1] = $2; order[$1] = order[$1] ? order[$1] : ++n }
    END {
      for (key in order) keys[order[key]] = key
      for (i = 1; i <= n; i++) {
        key = keys[i]
        if (key in text) { print key ": " text[key]; continue }
        count = split(substr(values[key], 2), v, " ")
        for (a = 1; a <= count; a++) for (b = a + 1; b <= count; b++) if (v[b] + 0 < v[a] + 0) { t = v[a]; v[a] = v[b]; v[b] = t }
        print key ": " v[int((count + 1) / 2)]
      }
    }' "$1"
}
median "$state/page" | tee "$state/page.median"
median "$state/floor" | grep -v '^floor_platform\|^floor_graphics_api' | tee "$state/floor.median"
awk -F': ' '$1 == "cpu_percent" { page = $2 } $1 == "floor_cpu_percent" { floor = $2 }
  END { if (floor > 0) printf "cpu_to_floor_ratio: %.2f\n", page / floor }' "$state/page.median" "$state/floor.median"
echo "runs: $runs"
