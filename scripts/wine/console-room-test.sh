#!/usr/bin/env bash
# The console's room view of the Windows build watching a Linux examinee:
# starts the examinee stand-in (the Linux client's live room with a test
# camera, in the demo examinee's private room on the local exam service),
# runs the Windows test program under the Wine session, and ends the stand-in.
# Runs inside the live-room network namespace, beside the fake server and the
# exam service started there.
# Usage: console-room-test.sh <state> <program> <examinee stand-in> <service.json>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$1 program=$2 standin=$3 service_info=$4

"$standin" --service-file "$service_info" --camera-size 640x480 --camera-fps 15 &
standin_pid=$!
trap 'kill "$standin_pid" 2>/dev/null; wait "$standin_pid" 2>/dev/null' EXIT
"$here/run-test.sh" "$state" "$program"
