#!/usr/bin/env bash
# Ends the Wine session started by session-start.sh. Usage: session-stop.sh <state>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(cd "$1" && pwd)
source "$here/env.sh" "$state"
wineserver -k </dev/null >>"$state/session.log" 2>&1
if [[ -f "$state/xvfb.pid" ]]; then
  stop_xvfb "$(cat "$state/xvfb.pid")"
  rm -f "$state/xvfb.pid" "$state/display"
fi
exit 0
