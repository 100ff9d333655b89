#!/usr/bin/env bash
# The client's start-up under Wine beside the Linux program's on the same
# machine: runs startup_bench (the launcher's first frame in a real window,
# less the one-second wait) natively and, cross-built, under Wine, several
# times each, and prints the medians as `name: value` lines, the Windows ones
# prefixed with `windows_`. Both draw with OpenGL (Mesa on Xvfb; under Wine
# through Wine's OpenGL, with Qt Quick's basic render loop).
#
#   bench/startup/run-windows.sh [--runs N] [build dir]
#
# With the program deployed (build/windows-app/bin/exam.exe) it also starts
# the host program and prints when its window showed and when the client's
# first frame was drawn (windows_program_*).
#
# Needs the Windows application build (build/windows-app; it builds the
# benchmark there) and uses the
# Windows tests' Wine session folder (build/windows/wine): it starts the
# session and stops it at the end, so do not run it while the Windows tests
# run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=5
build=$root/build
while (($#)); do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    -*) echo "usage: $0 [--runs N] [build dir]" >&2; exit 2 ;;
    *) build=$(cd "$1" && pwd); shift ;;
  esac
done
program=$build/windows-app/bin/startup_bench.exe
# EXAM_WINE_STATE names another session folder (for a tree whose tests run).
state=${EXAM_WINE_STATE:-$build/windows/wine}
if [[ ! -f $build/windows-app/build.ninja ]]; then
  echo "run-windows: no Windows application build in $build/windows-app" >&2
  exit 1
fi
# Not part of the Windows application build's default targets.
cmake --build "$build/windows-app" --target startup_bench startup_floor >/dev/null

EXAM_BENCH_BIN=$build/bin "$here/run.sh" --runs "$runs"

"$root/scripts/wine/session-start.sh" "$state" 2>/dev/null
trap '"$root/scripts/wine/session-stop.sh" "$state" >/dev/null 2>&1' EXIT
source "$root/scripts/wine/env.sh" "$state"
# Wine hands Windows programs no variable beginning with QT_: Qt reads the
# WINEQT_ spelling under Wine.
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic
# Nothing answers here: the launcher's server-time call fails fast.
export EXAM_API_BASE_URL=http://127.0.0.1:1/api/
figures=$(mktemp)
# The first program after the session starts pays for Wine's own start-up.
(cd "$(dirname "$program")" && wine "$program" >/dev/null 2>&1 </dev/null) || true
# The client and the bare window (its floor under Wine) in turn.
floor=$(dirname "$program")/startup_floor.exe
for ((i = 0; i < runs; i++)); do
  start=$(date +%s%N)
  (cd "$(dirname "$program")" && wine "$program" 2>/dev/null </dev/null | tr -d '\r')
  # From starting Wine to the program's end, Wine's own start included.
  echo "wine_run_ms: $((($(date +%s%N) - start) / 1000000))"
  (cd "$(dirname "$floor")" && wine "$floor" 2>/dev/null </dev/null | tr -d '\r')
done >"$figures"

# The program itself through the host program (exam.exe, the client as
# data/app.so), with Qt Quick's software back end as the Windows flow test
# draws (OpenGL draws nothing in the host's child window under Wine): when
# the host showed its window and when the client's first frame was drawn,
# from the client's own start-up line, in ms since the process was created.
app_bin=$build/windows-app/bin
if [[ -f $app_bin/exam.exe ]]; then
  output=$(mktemp)
  for ((i = 0; i < runs; i++)); do
    (cd "$app_bin" && WINEQT_QUICK_BACKEND=software WINEQT_FORCE_STDERR_LOGGING=1 exec wine exam.exe) \
      >"$output" 2>&1 </dev/null &
    exam_pid=$!
    for _ in $(seq 600); do
      grep -q 'first frame at' "$output" && break
      kill -0 "$exam_pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$exam_pid" 2>/dev/null || true
    wait "$exam_pid" 2>/dev/null || true
    times=$(tr -d '\r' <"$output" | grep -o 'shown at -\?[0-9]* ms, first frame at -\?[0-9]* ms' | head -n1 |
      grep -o -- '-\?[0-9]\+' | tr '\n' ' ')
    read -r shown frame <<<"$times"
    if [[ -n $frame ]]; then
      echo "program_window_shown_ms: $shown"
      echo "program_first_frame_ms: $frame"
    fi
  done >>"$figures"
  rm -f "$output"
fi

awk -F': ' '
  $2 ~ /^-?[0-9.]+$/ { values[$1] = values[$1] " " $2; order[$1] = order[$1] ? order[$1] : ++n; next }
  { text[$1] = $2; order[$1] = order[$1] ? order[$1] : ++n }
  END {
    for (key in order) keys[order[key]] = key
    for (i = 1; i <= n; i++) {
      key = keys[i]
      if (key in text) { print "windows_" key ": " text[key]; continue }
      count = split(substr(values[key], 2), v, " ")
      for (a = 1; a <= count; a++) for (b = a + 1; b <= count; b++) if (v[b] + 0 < v[a] + 0) { t = v[a]; v[a] = v[b]; v[b] = t }
      print "windows_" key ": " v[int((count + 1) / 2)]
    }
  }' "$figures"
echo "windows_startup_runs: $runs"
rm -f "$figures"
