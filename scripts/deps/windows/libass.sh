#!/usr/bin/env bash
# libass (ISC) for Windows x64, static inside libmpv's DLL: mpv 0.35 cannot
# be built without it (it draws subtitles and mpv's on-screen text). Fonts
# come from Windows through DirectWrite; no fontconfig, no line-breaking
# library, and no assembly (its SIMD only speeds up subtitle drawing, which
# evidence videos do not have).
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin libass libass 0.17.1-1 0e2eb1006f5fc9ecbec4cea66cad9047dd12b6fb9fae20394de0eb80b2de365f \
  freetype fribidi harfbuzz || exit 0
mkdir -p "$win_work/build"
cd "$win_work/build"
"$win_src/configure" --host=$win_triple CC="$win_cc" \
  --prefix="$win_stage" --disable-shared --enable-static \
  --enable-directwrite --disable-fontconfig --disable-libunibreak \
  --disable-asm --disable-test --disable-compare --disable-profile --disable-fuzz \
  >"$win_work/configure.log" || {
  tail -n 30 "$win_work/configure.log" >&2
  exit 1
}
make -j"$win_jobs" >/dev/null
make install >/dev/null
# The .pc file names the staging folder, which is renamed when done: point it
# at where it lies instead, wherever the prefix is.
sed -i "s|$win_stage|\${pcfiledir}/../..|g" "$win_stage"/lib/pkgconfig/*.pc
win_dep_finish
