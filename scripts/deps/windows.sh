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
# Independent chains (each in dependency order) are built side by side: much
# of a recipe is a configure step or an install on one core, so on a small
# machine the chains fill each other's idle time. libmpv needs FFmpeg and
# libass, so it comes last.
chains=("qrencode zbar protobuf" "ffmpeg" "freetype fribidi harfbuzz libass")
build_chain() {
  local recipe
  for recipe in $1; do
    bash "$root/scripts/deps/windows/$recipe.sh" || return 1
  done
}
pids=()
for chain in "${chains[@]}"; do
  build_chain "$chain" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
if ((failed)); then
  echo "windows deps: a library failed to build (see above)" >&2
  exit 1
fi
bash "$root/scripts/deps/windows/mpv.sh"
