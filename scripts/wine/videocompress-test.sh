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
state=$(cd "$1" && pwd)
program=$2
source "$here/env.sh" "$state"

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

# ffprobe's flat output of one field, e.g. streams.stream.0.codec_name.
probe() { # <file>
  ffprobe -v error -count_frames -show_entries format=duration -show_streams -of flat "$1" | tr -d '"'
}
field() { # <probe output> <name>
  sed -n "s/^$2=//p" <<<"$1"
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
  said=$("$here/run.sh" "$state" "$program" "$(winepath -w "$input")" "$(winepath -w "$output")" 2>&1)
  local code=$?
  local problems=()
  if ((code != 0)) || [[ ! -f $output ]]; then
    problems+=("the compressor failed (exit code $code): $said")
  else
    local probed
    probed=$(probe "$output")
    local expected=(
      "streams.stream.0.codec_type=video"
      "streams.stream.0.codec_name=mpeg4"
      "streams.stream.0.avg_frame_rate=2/1"
      "streams.stream.0.width=$width"
      "streams.stream.0.height=$height"
      "streams.stream.0.nb_read_frames=$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 2 + 0.5 }')"
    )
    local line
    for line in "${expected[@]}"; do
      grep -qx -F "$line" <<<"$probed" || problems+=("expected $line, got: $(field "$probed" "${line%%=*}")")
    done
    grep -q '^streams.stream.1' <<<"$probed" && problems+=("a second (audio) stream is left")
    local duration
    duration=$(field "$probed" format.duration)
    awk -v d="${duration:-0}" -v s="$seconds" 'BEGIN { exit !(d - s < 0.5 && s - d < 0.5) }' ||
      problems+=("lasts ${duration:-?} s instead of $seconds s")
    [[ $(field "$probed" streams.stream.0.side_data_list.side_data.0.rotation) == "$rotation" ]] ||
      problems+=("rotation $(field "$probed" streams.stream.0.side_data_list.side_data.0.rotation) instead of '$rotation'")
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
