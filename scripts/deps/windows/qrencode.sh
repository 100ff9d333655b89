#!/usr/bin/env bash
# libqrencode (LGPL-2.1) for Windows x64, as a DLL: it draws the pairing QR
# code. Debian 13's packaging of the same 4.1.1 release, because the mirror no
# longer holds Debian 12's packaging tarball.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
win_dep_begin qrencode qrencode 4.1.1-2 cb1ebd09c6e1eb0d93f5344aecaa8c518760ab388890f8588070faff49e2d260 || exit 0
cmake -S "$win_src" -B "$win_work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$win_toolchain" -DCMAKE_BUILD_TYPE=Release "${win_cmake_optimization[@]}" \
  -DCMAKE_INSTALL_PREFIX="$win_stage" -DBUILD_SHARED_LIBS=ON \
  -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON -Wno-dev >/dev/null
cmake --build "$win_work/build" --parallel "$win_jobs" >/dev/null
cmake --install "$win_work/build" >/dev/null
win_dep_finish
