# Shared by the benchmark scripts that draw in a real window (source it):
# an X display with GLX, and the median of repeated `name: value` runs.
# The sourcing script sets `state` (a scratch folder it removes) first.

bench_xvfb_pid=
# Stops the Xvfb that bench_display started, if any; for the script's trap.
bench_stop_display() {
  [[ -n $bench_xvfb_pid ]] && kill "$bench_xvfb_pid" 2>/dev/null && wait "$bench_xvfb_pid" 2>/dev/null
  return 0
}

# bench_display <display or empty> <width>x<height>: uses the display when it
# answers; otherwise starts Xvfb with GLX (Mesa's OpenGL, what a desktop
# without a GPU driver draws with) on it, or on a free display when none is
# named. Exports DISPLAY, and leaves Qt to pick its platform and renderer.
bench_display() {
  local display=$1 size=$2
  if [[ -z $display ]] || ! xdpyinfo -display "$display" >/dev/null 2>&1; then
    if [[ -n $display ]]; then
      Xvfb "$display" -screen 0 "${size}x24" +extension GLX -nolisten tcp >"$state/xvfb.log" 2>&1 &
      bench_xvfb_pid=$!
    else
      Xvfb -displayfd 3 -screen 0 "${size}x24" +extension GLX -nolisten tcp 3>"$state/display" >"$state/xvfb.log" 2>&1 &
      bench_xvfb_pid=$!
      for _ in $(seq 100); do [[ -s $state/display ]] && break; sleep 0.05; done
      display=":$(cat "$state/display")"
    fi
    for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
  fi
  export DISPLAY=$display
  unset QT_QPA_PLATFORM QT_QUICK_BACKEND
}

# bench_median <file>: texts (platform, scene graph) as seen; numbers as the
# median of the runs, in the order the names first came.
bench_median() {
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
