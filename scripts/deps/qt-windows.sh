#!/usr/bin/env bash
# Qt for Windows x64 (MinGW-w64, prebuilt; no Debian or npm package has one):
# checks the archive in the shared toolchain folder against its pinned SHA-256
# and unpacks it into <build>/toolchains/, where the Windows application leg
# looks for it. Without the archive it prints one line and does nothing (the
# Windows application leg is then skipped). Does nothing when that archive is
# already unpacked there.
#   qt-windows.sh [<toolchain folder> [<build folder>]]
# The toolchain folder defaults to ../shared/toolchains beside the checkout
# (or $EXAM_WINDOWS_TOOLCHAINS), the build folder to build/. Does nothing for
# `run` (EXAM_DEPS_MODE, from install-deps.sh), which builds no Windows
# program.
set -euo pipefail
[[ ${EXAM_DEPS_MODE:-all} == run ]] && exit 0
root=$(cd "$(dirname "$0")/../.." && pwd)
toolchains=${1:-${EXAM_WINDOWS_TOOLCHAINS:-$root/../shared/toolchains}}
build=${2:-$root/build}
name=qt-6.4.2-mingw-w64-x86_64
sha256=f51c15cc9ff964a3d132cb9b536559e4fb2a062db18f523c4d196abae0e9bdf4
archive=$toolchains/$name.tar.xz
dest=$build/toolchains/$name
stamp=$dest/.sha256

[[ -f $stamp && $(<"$stamp") == "$sha256" ]] && exit 0
if [[ ! -f $archive ]]; then
  echo "qt-windows: no $archive: the Windows application leg is skipped" \
    "(docs/windows.md, section 'The Qt Quick application for Windows', says how to make it)"
  exit 0
fi

actual=$(sha256sum "$archive" | cut -d' ' -f1)
if [[ $actual != "$sha256" ]]; then
  echo "qt-windows: $archive does not match its pinned checksum" >&2
  echo "  expected $sha256" >&2
  echo "  received $actual" >&2
  exit 1
fi

echo "qt-windows: unpacking $name into $build/toolchains"
next=$dest.new
rm -rf "$next"
mkdir -p "$next"
# The archive holds the prefix in one folder named after it.
tar -xJf "$archive" -C "$next" --strip-components=1
if [[ ! -x $next/bin/qt-cmake ]]; then
  echo "qt-windows: $archive holds no bin/qt-cmake" >&2
  rm -rf "$next"
  exit 1
fi
echo "$sha256" >"$next/.sha256"
rm -rf "$dest"
mv "$next" "$dest"
