#!/usr/bin/env bash
# Stops a Wine session when its owner has ended without stopping it (killed,
# or timed out): started by session-start.sh in a session of its own, so
# that whatever ends the owner's process group leaves it running.
# Usage: session-guardian.sh <state> <owner pid> <session id>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$1 owner=$2 id=$3
echo $$ >"$state/guardian.pid"
# tail returns when the owner process is gone.
tail --pid="$owner" -f /dev/null
# The same session still, not a later one in the same folder.
[[ $(cat "$state/session.id" 2>/dev/null) == "$id" ]] || exit 0
echo "session-guardian: the session's owner ($owner) ended without stopping it; stopping it"
rm -f "$state/guardian.pid"
exec "$here/session-stop.sh" "$state"
