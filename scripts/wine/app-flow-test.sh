#!/usr/bin/env bash
# Starts the Windows client under the Wine session and waits for its main
# window on the session's display (OpenGL with the basic render loop: Qt
# Quick's Direct3D back end draws nothing under Wine). Keeps a screenshot
# and the program's output beside it in <artefacts>, closes the window and
# fails on any QML warning or when no window shows within the bound.
# Usage: app-launch-test.sh <state> <program> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(cd "$1" && pwd)
program=$2
artefacts=$(mkdir -p "$3" && cd "$3" && pwd)
source "$here/env.sh" "$state"
title="Tarvel App"
bound=180

# Wine hands Windows programs no variable beginning with QT_: Qt reads the
# WINEQT_ spelling under Wine.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR='Z:\usr\share\fonts\truetype\dejavu'
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic
output=$artefacts/output.txt
rm -f "$output" "$artefacts/launcher.png"

"$here/run.sh" "$state" "$program" >"$output" 2>&1 &
runner=$!

window=
for _ in $(seq $((bound * 4))); do
  window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1)
  [[ -n $window ]] && break
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.25
done

status=0
if [[ -z $window ]]; then
  echo "app-launch-test: no window \"$title\" within $bound s" >&2
  status=1
else
  # The launcher fades in: the screenshot is kept once it holds more than
  # one colour and has not changed for a second.
  previous=
  for _ in $(seq 120); do
    import -window "$window" "$artefacts/launcher.png" 2>/dev/null
    colours=$(identify -format '%k' "$artefacts/launcher.png" 2>/dev/null || echo 0)
    current=$(identify -format '%#' "$artefacts/launcher.png" 2>/dev/null)
    ((colours > 1)) && [[ $current == "$previous" ]] && break
    previous=$current
    sleep 1
  done
  if ((colours <= 1)); then
    echo "app-launch-test: the window stayed blank (screenshot $artefacts/launcher.png)" >&2
    status=1
  fi
fi

# The program's Wine process, by its own process id.
kill "$runner" 2>/dev/null
for _ in $(seq 120); do
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.25
done
kill -KILL "$runner" 2>/dev/null
wait "$runner" 2>/dev/null

cat "$output"
# QML reports its warnings with the file they come from first.
if grep -E -q '^(qrc|file):' "$output"; then
  echo "app-launch-test: QML warnings (above)" >&2
  status=1
fi
echo "app-launch-test: screenshot $artefacts/launcher.png"
exit $status
