#!/usr/bin/env bash
# Runs one Windows program under the Wine session. Usage: run.sh <state> <program> [arguments...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
state=$(cd "$1" && pwd)
shift
source "$here/env.sh" "$state"
if [[ ! -f "$state/display" ]]; then
  echo "run.sh: no Wine session is running (start it with session-start.sh)" >&2
  exit 1
fi
exec wine "$@" </dev/null
