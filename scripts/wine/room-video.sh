# Sourced by the Wine tests of the room video: what ffprobe on Linux must find
# in a video that the room video compressor made. Wine has no Media
# Foundation H.264 encoder, so the compressor falls back to MPEG-4 Part 2.

# ffprobe's flat output of one field, e.g. streams.stream.0.codec_name.
probe() { # <file>
  ffprobe -v error -count_frames -show_entries format=duration -show_streams -of flat "$1" | tr -d '"'
}
field() { # <probe output> <name>
  sed -n "s/^$2=//p" <<<"$1"
}

# Adds what is wrong with <file> to the caller's array `problems`: MPEG-4
# Part 2 at two frames a second (so twice as many frames as seconds), no
# audio, the duration within half a second of <seconds>, <width> × <height>,
# the display rotation <rotation> ('' for none).
check_room_video() { # <file> <seconds> <width> <height> <rotation>
  local file=$1 seconds=$2 width=$3 height=$4 rotation=$5
  local probed
  probed=$(probe "$file")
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
}
