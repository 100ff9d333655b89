#!/usr/bin/env bash
# FFmpeg's libraries (LGPL-2.1 or later as configured here: no GPL or nonfree
# parts) for Windows x64, as DLLs. They compress the room video
# (libs/videocompress) and are what libmpv plays the console's evidence
# videos with. Everything is off but what those two read and write:
# - the recordings Qt Multimedia makes (MP4/MOV on Windows; MP4 or
#   Matroska/WebM on Linux) and the evidence videos (MP4 with H.264): their
#   demuxers, parsers and video and audio decoders;
# - the compressed room video: H.264 from Windows' own Media Foundation
#   encoder (h264_mf), or MPEG-4 Part 2 where Windows has none (Wine), in MP4;
# - local files only (no network protocol);
# - swscale, swresample, and libavfilter with the few filters a player
#   converts through.
# NASM assembles the decoders' x86 SIMD code: it costs little build time and
# makes decoding several times faster. The C code compiles at the level
# lib.sh gives (-O2 for a release) rather than configure's -O3 for GCC: the
# hot loops are that assembly, and -O3 costs more compile time for no speed
# that matters here.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin ffmpeg ffmpeg 7:5.1.9-0+deb12u1 055f82fca9a92f1d47216be2c2488d09373c7ca154806fbc36b0127c191d5104 || exit 0

demuxers=mov,matroska
decoders=h264,hevc,mpeg4,vp8,vp9,aac,opus,vorbis
parsers=h264,hevc,mpeg4video,vp8,vp9,aac,opus,vorbis
encoders=h264_mf,mpeg4
muxers=mp4
filters=scale,format,null,aresample,aformat,anull

mkdir -p "$win_work/build"
cd "$win_work/build"
# The libraries keep their configuration line (avutil_configuration()):
# configured for the prefix / and installed into the stage, they name no
# folder of the build machine.
"$win_src/configure" \
  --prefix=/ \
  --enable-cross-compile --target-os=mingw32 --arch=x86_64 \
  --cross-prefix=$win_triple- --cc="$win_cc" --cxx="$win_cxx" \
  --enable-shared --disable-static --optflags="$win_optimization" \
  --disable-programs --disable-doc --disable-debug \
  --disable-autodetect --enable-w32threads --enable-mediafoundation \
  --disable-everything --disable-network --disable-avdevice --disable-postproc \
  --enable-swscale --enable-swresample --enable-avfilter \
  --enable-protocol=file \
  --enable-demuxer=$demuxers --enable-decoder=$decoders --enable-parser=$parsers \
  --enable-encoder=$encoders --enable-muxer=$muxers --enable-filter=$filters \
  >"$win_work/configure.log" || {
  tail -n 30 "$win_work/configure.log" >&2
  exit 1
}
# (The compiler's warnings about FFmpeg's own code go to the log too.)
make -j"$win_jobs" >"$win_work/make.log" 2>&1 && make install DESTDIR="$win_stage" >>"$win_work/make.log" 2>&1 || {
  grep -m 20 -E 'error|Error' "$win_work/make.log" >&2
  exit 1
}
# MSVC import libraries, .def files and examples: nothing here uses them.
rm -f "$win_stage"/bin/*.lib "$win_stage"/lib/*.def
rm -rf "$win_stage/share"
# The .pc files: relative to where they lie, wherever the prefix is.
# shellcheck disable=SC2016
sed -i -e 's|^prefix=.*|prefix=${pcfiledir}/../..|' -e 's|^libdir=.*|libdir=${prefix}/lib|' \
  -e 's|^includedir=.*|includedir=${prefix}/include|' "$win_stage"/lib/pkgconfig/*.pc
win_dep_finish
