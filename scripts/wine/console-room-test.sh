#!/usr/bin/env bash
# The console's room view of the Windows build watching a Linux examinee:
# starts the examinee stand-in (the Linux client's live room with a test
# camera, in the demo examinee's private room on the local exam service),
# runs the Windows test program under the Wine session, and ends the stand-in.
# Runs inside the live-room network namespace, beside the fake server and the
# exam service started there.
#
# The program may end the stand-in midway, as an examinee's program that
# ends: a Linux process is nothing the Windows program can end or wait for,
# so it writes the file "end" in the folder EXAMINEE_STANDIN_CONTROL names
# and waits for "ended", which this script writes once the stand-in is gone.
# Usage: console-room-test.sh <state> <program> <examinee stand-in> <service.json>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$1 program=$2 standin=$3 service_info=$4

control=$(mktemp -d "${LIVEROOM_FAKE_DIR:-${TMPDIR:-/tmp}}/examinee-standin.XXXXXX")
export EXAMINEE_STANDIN_CONTROL=$control
examinee() {
  "$standin" --service-file "$service_info" --camera-size 640x480 --camera-fps 15 &
  local pid=$!
  trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; exit 0' TERM
  until [[ -e $control/end ]]; do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return; }
    sleep 0.2 &
    wait $!
  done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  touch "$control/ended"
}
examinee &
examinee_pid=$!
trap 'kill "$examinee_pid" 2>/dev/null; wait "$examinee_pid" 2>/dev/null; rm -rf "$control"' EXIT
"$here/run-test.sh" "$state" "$program"
