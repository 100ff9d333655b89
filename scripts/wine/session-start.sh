#!/usr/bin/env bash
# Starts the Wine session of the Windows tests: a virtual X display, a
# private prefix in the build tree (made on first use), a persistent Wine
# server and the settings the tests rely on. Usage: session-start.sh <state>
#
# The session belongs to a process, its owner: the one that started this
# script (CTest, for a session that is a test fixture), or the one named by
# EXAM_SESSION_OWNER (a test that makes a session of its own). A guardian
# stops the session when its owner ends without stopping it, killed or
# timed out, so that no display or Wine server outlives the run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(mkdir -p "$1" && cd "$1" && pwd)
source "$here/env.sh" "$state"
log="$state/session.log"
: >"$log"
owner=${EXAM_SESSION_OWNER:-$PPID}
trap 'echo "session-start: failed at line $LINENO; its log:" >&2; tail -n 40 "$log" >&2' ERR

# Leftovers of an earlier session that was not stopped; a new server starts
# only once the old one is gone.
stop_session_leftovers
timeout 60 wineserver -k >>"$log" 2>&1 </dev/null || true
timeout 60 wineserver -w >>"$log" 2>&1 </dev/null || true

# A free display: the first number without a lock file whose server comes up,
# from EXAM_X_FIRST_DISPLAY on (trees testing side by side keep apart).
started=
first=${EXAM_X_FIRST_DISPLAY:-90}
for n in $(seq "$first" $((first + 109))); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  rm -f "$XAUTHORITY"
  touch "$XAUTHORITY"
  timeout 20 xauth -q -f "$XAUTHORITY" add ":$n" . "$(mcookie)"
  ready="$state/xvfb.ready"
  rm -f "$ready"
  setsid Xvfb ":$n" -screen 0 2560x1600x24 -nolisten tcp -auth "$XAUTHORITY" -displayfd 3 \
    3>"$ready" </dev/null >>"$log" 2>&1 &
  pid=$!
  # A server takes a moment to come up (seconds on a loaded machine).
  deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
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
# From here on the session is the owner's.
session_id=$(mcookie)
echo "$session_id" >"$state/session.id"
setsid -f bash "$here/session-guardian.sh" "$state" "$owner" "$session_id" </dev/null >>"$log" 2>&1

# Everything Wine starts in the background (server, services, desktop) gets
# its own session and no inherited output, so that no test waits on it.
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  echo "windows: creating the Wine prefix (first run only)" >&2
fi
# A persistent server keeps the prefix's services up between the tests
# (otherwise every program would start them anew).
mkdir -p "$WINEPREFIX"
timeout 60 setsid -w wineserver -p </dev/null >>"$log" 2>&1
# Plain wineboot: Wine boots (and on first use creates) the prefix itself
# before its first program; an explicit --init on top starts a second
# service manager, after which COM's RPC service fails to start and every
# program that opens a window waits ten seconds for it. Making a prefix
# takes a minute or two on a loaded machine; the test's whole time is a hang.
boot_limit=$((${EXAM_TEST_LIMIT:-300} - 60))
timeout "$boot_limit" setsid -w wine wineboot </dev/null >>"$log" 2>&1 ||
  { echo "Wine did not boot its prefix within $boot_limit s" >&2; cat "$log" >&2; exit 1; }
timeout 120 wine regedit /S "$(winepath -w "$here/settings.reg")" </dev/null >>"$log" 2>&1
# Wine links the user's Documents, Desktop and the like to the home folder:
# what Windows programs keep there stays in the prefix instead.
for link in "$WINEPREFIX"/drive_c/users/*/*; do
  if [[ -L $link ]]; then
    rm "$link"
    mkdir "$link"
  fi
done
echo "windows: Wine session on display $DISPLAY, prefix $WINEPREFIX" >&2
