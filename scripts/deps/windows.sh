#!/usr/bin/env bash
# The Windows program's libraries that neither Debian nor npm packages for
# Windows, cross-built from Debian's source packages by the recipes in
# scripts/deps/windows/ (see lib.sh there) into a cache outside the checkout.
# Only where the Windows application leg can be built: with the prebuilt Qt
# for Windows archive in the shared toolchain folder, and not for `run`.
# (install-deps.sh says which in EXAM_DEPS_MODE).
set -euo pipefail
[[ ${EXAM_DEPS_MODE:-all} == run ]] && exit 0
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchains=${EXAM_WINDOWS_TOOLCHAINS:-$root/../shared/toolchains}
if [[ ! -f $toolchains/qt-6.4.2-mingw-w64-x86_64.tar.xz ]] || [[ ${EXAM_WINDOWS_LEG:-ON} == OFF ]]; then
  exit 0
fi
# In dependency order.
recipes=(qrencode zbar ffmpeg freetype fribidi harfbuzz libass mpv protobuf)
for recipe in "${recipes[@]}"; do
  bash "$root/scripts/deps/windows/$recipe.sh"
done
