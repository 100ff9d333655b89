#!/usr/bin/env bash
# libmpv (LGPL-2.1 or later: built with -Dgpl=false) for Windows x64, as
# libmpv-2.dll over FFmpeg's DLLs: the proctor console plays evidence videos
# with it. The client draws mpv's frames through the software render API, so
# no video output, graphics API or hardware decoding is built; audio goes to
# WASAPI. No player program, scripting, documentation or optional library:
# every optional feature is off unless named here.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin mpv mpv 0.35.1-4 37ab864bde4bb9624f8c613024673cb90d3c9747b8edf3e94e75d18259fd4bba \
  ffmpeg freetype fribidi harfbuzz libass || exit 0
# mpv keeps its configure line (with the prefix) and its configuration
# folder (under the prefix) in the library: the prefix is "/", and the files
# are installed into the cache's folder through DESTDIR.
meson setup "$win_work/build" "$win_src" --cross-file "$(win_meson_cross_file)" \
  --prefix=/ --libdir=lib "${win_meson_optimization[@]}" \
  -Dauto_features=disabled -Dgpl=false -Dlibmpv=true -Dcplayer=false \
  -Dbuild-date=false -Dtests=false -Dgl=disabled \
  -Dwin32-internal-pthreads=enabled -Dstdatomic=enabled -Dwasapi=enabled \
  >"$win_work/setup.log" || {
  tail -n 30 "$win_work/setup.log" >&2
  exit 1
}
grep 'List of enabled features' "$win_work/setup.log"
meson compile -C "$win_work/build" -j "$win_jobs" >/dev/null
meson install -C "$win_work/build" --destdir "$win_stage" >/dev/null
sed -i 's|^prefix=.*|prefix=${pcfiledir}/../..|' "$win_stage"/lib/pkgconfig/*.pc
win_dep_finish
