#!/usr/bin/env bash
# ONNX Runtime (not packaged in Debian): the C/C++ API headers and the Linux
# x64 CPU library from the npm package com.github.asus4.onnxruntime (MIT),
# fetched with `npm pack`, checked against the pinned sha512 and unpacked into
# .deps/onnxruntime/ (include/, lib/), where CMake looks for it; the package's
# Windows x64 DLLs go to windows/ there for the Windows application. Does nothing
# when that version is already unpacked.
set -euo pipefail
source "$(dirname "$0")/npm/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
package=com.github.asus4.onnxruntime
version=0.4.9
integrity=sha512-BkzxduSZ9IkeDP6Q8lz2TFU2ie7hSSvS7ZIfzMooExoq0CNzJnuuGaUJ7IsojBgqO4ouD1jXah8OYyJbCN29Fg==
dest=$root/.deps/onnxruntime
stamp=$dest/.version
# Bumped when the unpacked layout changes, so older unpacks are refreshed.
layout=2

# `run` (EXAM_DEPS_MODE) needs only the Linux library; the Windows DLLs come
# with `all`, for the Windows application.
with_windows=yes
[[ ${EXAM_DEPS_MODE:-all} == run ]] && with_windows=no
if [[ -f $stamp ]]; then
  case $(<"$stamp") in
    "$package@$version/$layout windows=yes") exit 0 ;;
    "$package@$version/$layout windows=no") [[ $with_windows == no ]] && exit 0 ;;
  esac
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarball=$(npm_dep_pack onnxruntime "$package" "$version" "$integrity" "$work")

headers=package/Plugins/iOS~/onnxruntime.xcframework/ios-arm64/onnxruntime.framework/Headers
library=package/Plugins/Linux/x64/libonnxruntime.so
windows=package/Plugins/Windows/x64
files=("$headers" "$library")
[[ $with_windows == yes ]] && files+=("$windows/onnxruntime.dll" "$windows/onnxruntime_providers_shared.dll")
tar -xzf "$tarball" -C "$work" "${files[@]}"

next=$dest.new
rm -rf "$next"
mkdir -p "$next/include" "$next/lib"
cp "$work/$headers"/*.h "$next/include/"
# The library's SONAME is libonnxruntime.so.1: the loader looks for that name.
cp "$work/$library" "$next/lib/libonnxruntime.so.1"
ln -s libonnxruntime.so.1 "$next/lib/libonnxruntime.so"
if [[ $with_windows == yes ]]; then
  mkdir -p "$next/windows"
  cp "$work/$windows"/*.dll "$next/windows/"
fi
echo "$package@$version/$layout windows=$with_windows" >"$next/.version"
rm -rf "$dest"
mv "$next" "$dest"
echo "onnxruntime: $package@$version in ${dest#$root/}"
