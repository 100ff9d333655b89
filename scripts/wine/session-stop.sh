#!/usr/bin/env bash
# Ends the Wine session started by session-start.sh: its programs and Wine
# server, its display and its guardian. Usage: session-stop.sh <state>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(cd "$1" && pwd)
source "$here/env.sh" "$state"
rm -f "$state/session.id"
{
  timeout 60 wineserver -k || timeout 30 wineserver -k9
} </dev/null >>"$state/session.log" 2>&1
stop_session_leftovers
exit 0
