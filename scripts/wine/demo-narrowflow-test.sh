#!/usr/bin/env bash
# The narrow-window exam path of the demo Windows build under the Wine
# session (windows_test_pattern_walk_test.exe, from the catalogue to the
# questions) with the test-pattern camera and microphone switched on
# (EXAM_CAMERA_STANDIN=1), as on a machine without either: the desktop's own
# permission step, room scan and compressor, against the local exam service.
# Each step is screenshot into <artefacts> (600×900), with the output. Any
# QML warning fails the test.
# Usage: demo-narrowflow-test.sh <state> <program> <service.json> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$1
program=$2
service_info=$(realpath "$3")
mkdir -p "$4"
artefacts=$(realpath "$4")
rm -f "$artefacts"/*.png "$artefacts/output.txt"
status=0
fail() {
  echo "demo-narrowflow-test: $*" >&2
  status=1
}

# Wine hands Windows programs no variable beginning with QT_: Qt reads the
# WINEQT_ spelling under Wine.
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QUICK_BACKEND=software
# As the client's entry does: its WOFF fonts need the FreeType engine.
export WINEQT_QPA_PLATFORM=windows:fontengine=freetype
export EXAM_SERVICE_INFO="Z:$service_info"
export EXAM_CAMERA_STANDIN=1
export EXAM_WALK_SHOTS="Z:$artefacts"
"$here/run-test.sh" "$state" "$program" >"$artefacts/output.txt" 2>&1 || fail "the walk failed"
cat "$artefacts/output.txt"
# QML reports its warnings with the file they come from first.
grep -E -q '^(qrc|file):' "$artefacts/output.txt" && fail "QML warnings (above)"
shots=$(find "$artefacts" -name '*.png' | wc -l)
((shots == 7)) || fail "$shots screenshots instead of 7"
exit "$status"
