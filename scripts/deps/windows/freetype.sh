#!/usr/bin/env bash
# FreeType (FTL) for Windows x64, static: libass draws subtitles' glyphs with
# it, and it goes into libmpv's DLL. Only the font formats and no compression
# library: mpv hands it the system's TrueType and OpenType fonts.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin freetype freetype 2.12.1+dfsg-5+deb12u4 eead829b4bc79107e8e79c4da006110dffe264f9d48b3ba02f76cf7e84b64389 || exit 0
meson setup "$win_work/build" "$win_src" --cross-file "$(win_meson_cross_file)" \
  --prefix="$win_stage" --libdir=lib "${win_meson_optimization[@]}" --default-library=static \
  -Dbrotli=disabled -Dbzip2=disabled -Dharfbuzz=disabled -Dpng=disabled \
  -Dzlib=disabled -Dmmap=disabled -Dtests=disabled >/dev/null
meson compile -C "$win_work/build" -j "$win_jobs" >/dev/null
meson install -C "$win_work/build" >/dev/null
# The .pc files name the staging folder, which is renamed when done: point
# them at where they lie instead, wherever the prefix is.
sed -i "s|$win_stage|\${pcfiledir}/../..|g" "$win_stage"/lib/pkgconfig/*.pc
win_dep_finish
