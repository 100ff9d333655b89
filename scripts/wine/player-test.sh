#!/usr/bin/env bash
# Runs the evidence player's Windows test under the Wine session with a demo
# evidence clip made as the local exam service makes it (ffmpeg's test
# pattern, 320x180, H.264 in MP4).
# Usage: player-test.sh <state> <program>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=duration=3:size=320x180:rate=15 \
  -c:v libx264 -pix_fmt yuv420p -movflags +faststart -y "$folder/clip.mp4"
# Wine shows the Linux file system as drive Z:.
EXAM_TEST_CLIP="Z:$folder/clip.mp4" "$here/run-test.sh" "$@"
