#!/usr/bin/env bash
# GNU FriBidi (LGPL-2.1) for Windows x64, static inside libmpv's DLL (itself
# LGPL, so the two are replaced together): libass orders right-to-left
# subtitle text with it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin fribidi fribidi 1.0.8-2.1 7efd56752103ca3ea6190bbc3ee49b613bc131cd7551fb64c6e9d233d4496553 || exit 0
meson setup "$win_work/build" "$win_src" --cross-file "$(win_meson_cross_file)" \
  --prefix="$win_stage" --libdir=lib "${win_meson_optimization[@]}" --default-library=static \
  -Ddocs=false >/dev/null
meson compile -C "$win_work/build" -j "$win_jobs" >/dev/null
meson install -C "$win_work/build" >/dev/null
# The .pc files name the staging folder, which is renamed when done: point
# them at where they lie instead, wherever the prefix is.
sed -i "s|$win_stage|\${pcfiledir}/../..|g" "$win_stage"/lib/pkgconfig/*.pc
win_dep_finish
