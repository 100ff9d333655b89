#!/usr/bin/env bash
# The narrow-window exam path of the Windows build under the Wine session
# (windows_narrow_flow_test.exe, from the catalogue to the waiting step)
# against the local exam service, with the real room video compressor and
# upload. The fake camera's recording is a clip that Linux's ffmpeg makes
# here as Windows records (H.264 and AAC in MP4, 15 s); the video that the
# service received, which the program writes out, is checked with ffprobe:
# MPEG-4 Part 2, two frames a second, no audio, the duration kept. Any QML
# warning fails the test. The output and the uploaded video stay in
# <artefacts>.
# Usage: narrowflow-test.sh <state> <program> <service.json> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$1
program=$2
service_info=$(realpath "$3")
mkdir -p "$4"
artefacts=$(realpath "$4")
source "$here/room-video.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -f "$artefacts/output.txt" "$artefacts/uploaded.mp4"
status=0
fail() {
  echo "narrowflow-test: $*" >&2
  status=1
}

seconds=15
ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=30 -f lavfi -i sine=frequency=440:sample_rate=48000 \
  -t "$seconds" -pix_fmt yuv420p -c:v libx264 -preset ultrafast -c:a aac "$work/recording.mp4" ||
  { echo "narrowflow-test: ffmpeg could not make the recording" >&2; exit 1; }

# Wine hands Windows programs no variable beginning with QT_: Qt reads the
# WINEQT_ spelling under Wine.
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QUICK_BACKEND=software
# As the client's entry does: its WOFF fonts need the FreeType engine.
export WINEQT_QPA_PLATFORM=windows:fontengine=freetype
export EXAM_SERVICE_INFO="Z:$service_info"
export EXAM_TEST_CLIP="Z:$work/recording.mp4"
export EXAM_TEST_ROOM_VIDEO="Z:$artefacts/uploaded.mp4"
"$here/run-test.sh" "$state" "$program" >"$artefacts/output.txt" 2>&1 || fail "the walk failed"
cat "$artefacts/output.txt"
# QML reports its warnings with the file they come from first.
grep -E -q '^(qrc|file):' "$artefacts/output.txt" && fail "QML warnings (above)"

if [[ -s $artefacts/uploaded.mp4 ]]; then
  problems=()
  check_room_video "$artefacts/uploaded.mp4" "$seconds" 640 480 ''
  if ((${#problems[@]})); then
    fail "the uploaded room video: ${problems[*]}"
  else
    echo "narrowflow-test: the uploaded room video is compressed as expected"
  fi
else
  fail "no uploaded room video to check"
fi
exit "$status"
