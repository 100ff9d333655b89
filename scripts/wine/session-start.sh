#!/usr/bin/env bash
# Starts the Wine session of the Windows tests: a virtual X display, a
# private prefix in the build tree (made on first use), a persistent Wine
# server and the settings the tests rely on. Usage: session-start.sh <state>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(mkdir -p "$1" && cd "$1" && pwd)
source "$here/env.sh" "$state"
log="$state/session.log"
: >"$log"

# Leftovers of an earlier session that was not stopped.
if [[ -f "$state/xvfb.pid" ]]; then
  stop_xvfb "$(cat "$state/xvfb.pid")" || true
  rm -f "$state/xvfb.pid" "$state/display"
fi
wineserver -k >>"$log" 2>&1 </dev/null || true

# A free display: the first number without a lock file whose server comes up,
# from EXAM_X_FIRST_DISPLAY on (trees testing side by side keep apart).
started=
first=${EXAM_X_FIRST_DISPLAY:-90}
for n in $(seq "$first" $((first + 109))); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  rm -f "$XAUTHORITY"
  touch "$XAUTHORITY"
  xauth -q -f "$XAUTHORITY" add ":$n" . "$(mcookie)"
  ready="$state/xvfb.ready"
  rm -f "$ready"
  setsid Xvfb ":$n" -screen 0 2560x1600x24 -nolisten tcp -auth "$XAUTHORITY" -displayfd 3 \
    3>"$ready" </dev/null >>"$log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [[ -s "$ready" ]] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -s "$ready" ]]; then
    echo "$pid" >"$state/xvfb.pid"
    echo "$n" >"$state/display"
    started=1
    break
  fi
  kill "$pid" 2>/dev/null || true
done
[[ -n $started ]] || { echo "no X display could be started" >&2; cat "$log" >&2; exit 1; }
export DISPLAY=":$(cat "$state/display")"

# Everything Wine starts in the background (server, services, desktop) gets
# its own session and no inherited output, so that no test waits on it.
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "windows: creating the Wine prefix (first run only)" >&2
fi
# A persistent server keeps the prefix's services up between the tests
# (otherwise every program would start them anew).
mkdir -p "$WINEPREFIX"
setsid -w wineserver -p </dev/null >>"$log" 2>&1
# Plain wineboot: Wine boots (and on first use creates) the prefix itself
# before its first program; an explicit --init on top starts a second
# service manager, after which COM's RPC service fails to start and every
# program that opens a window waits ten seconds for it.
setsid -w wine wineboot </dev/null >>"$log" 2>&1
wine regedit /S "$(winepath -w "$here/settings.reg")" </dev/null >>"$log" 2>&1
# Wine links the user's Documents, Desktop and the like to the home folder:
# what Windows programs keep there stays in the prefix instead.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [[ -L $link ]]; then
    rm "$link"
    mkdir "$link"
  fi
done
echo "windows: Wine session on display $DISPLAY, prefix $WINEPREFIX" >&2
