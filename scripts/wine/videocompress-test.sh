#!/usr/bin/env bash
# The Windows build of the room video compressor under the Wine session, on
# clips that Linux's ffmpeg makes here standing in for the recordings (what
# Qt Multimedia records on Windows and on Linux, a phone's rotated video, a
# folder named in Persian letters), checked with ffprobe on Linux: MPEG-4
# Part 2 (Wine has no Media Foundation H.264 encoder), two frames a second,
# no audio, the duration, size and rotation kept, and no temporary file left.
# Usage: videocompress-test.sh <state> <windows_videocompress.exe>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$(cd "$1" && pwd)
program=$2
source "$here/env.sh" "$state"
source "$here/room-video.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
passed=0
failed=0
fail() {
  echo "videocompress-test: $*" >&2
  status=1
}

# A moving test picture and a tone, so that each input has a sound track that
# must not survive. <file> <size> <rate> <seconds> <ffmpeg output options...>
make_clip() {
  local file=$1 size=$2 rate=$3 seconds=$4
  shift 4
  ffmpeg -v error -y -f lavfi -i "testsrc=size=$size:rate=$rate" -f lavfi -i sine=frequency=440:sample_rate=48000 \
    -t "$seconds" -pix_fmt yuv420p "$@" "$file"
}

# <what> <input name> <size> <rate> <seconds> <width> <height> <rotation> <options...>
#   width, height: the compressed video's; rotation: the input's display
#   rotation, which the compressed video must keep ('' for none).
check() {
  local what=$1 name=$2 size=$3 rate=$4 seconds=$5 width=$6 height=$7 rotation=$8
  shift 8
  local folder=$work/$what
  mkdir -p "$folder"
  local input=$folder/$name output=$folder/room.mp4
  if ! make_clip "$input" "$size" "$rate" "$seconds" "$@"; then
    fail "$what: ffmpeg could not make the clip"
    return
  fi
  # A phone's display rotation: ffmpeg writes the tag only when it copies
  # the stream.
  if [[ -n $rotation ]]; then
    mv "$input" "$folder/plain.${name##*.}" &&
      ffmpeg -v error -y -i "$folder/plain.${name##*.}" -c copy -metadata:s:v:0 rotate="$rotation" "$input" &&
      rm "$folder/plain.${name##*.}" || { fail "$what: ffmpeg could not rotate the clip"; return; }
  fi
  local said
  step "$what"
  said=$(bounded 180 "$here/run.sh" "$state" "$program" "$(winepath -w "$input")" "$(winepath -w "$output")" 2>&1)
  local code=$?
  local problems=()
  if ((code != 0)) || [[ ! -f $output ]]; then
    problems+=("the compressor failed (exit code $code): $said")
  else
    check_room_video "$output" "$seconds" "$width" "$height" "$rotation"
  fi
  local left
  left=$(find "$folder" -mindepth 1 ! -name "$name" ! -name room.mp4 -printf '%f ')
  [[ -z $left ]] && [[ -f $input ]] || problems+=("files left beside the output: $left")
  if ((${#problems[@]})); then
    failed=$((failed + 1))
    fail "$what: ${problems[*]}"
  else
    passed=$((passed + 1))
    echo "videocompress-test: $what: compressed as expected"
  fi
}

x264=(-c:v libx264 -preset ultrafast -c:a aac)
#     what                      input name        size       rate secs width height rotation options
check windows-recording         input.mp4         1280x720   30   4    1280  720    ''       "${x264[@]}"
check linux-webm-vp8            input.webm        640x480    30   3    640   480    ''       -c:v libvpx -deadline realtime -c:a libopus
check linux-matroska-vp9        input.mkv         320x240    25   2    320   240    ''       -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -c:a libopus
check hevc-mov                  input.mov         320x240    30   2    320   240    ''       -c:v libx265 -preset ultrafast -x265-params log-level=error -tag:v hvc1 -c:a aac
check mpeg4-mp4                 input.mp4         320x240    15   2    320   240    ''       -c:v mpeg4 -c:a aac
check 1080p-to-720p             input.mp4         1920x1080  30   3    1280  720    ''       "${x264[@]}"
check phone-rotated             input.mp4         320x240    30   2    320   240    90       "${x264[@]}"
check 'پوشه با نام فارسی'       'ویدیو اتاق.mp4'   320x240    30   2    320   240    ''       "${x264[@]}"

echo "$passed passed, $failed failed"
exit "$status"
