#!/usr/bin/env bash
# The package's build-path check on a folder of small stand-in binaries,
# each holding one string: the paths a build leaks (a compile's source file
# in the temporary folder, a configure line naming the libraries' cache, a
# generated source in the source tree) must be found, and the strings that
# only look like such paths (the allow-list's, the client's "/home/..."
# routes, a URL path) must not. /usr/ counts only in the project's own
# binaries.
#
#   CheckNoBuildPathsTest.sh <source tree>
set -uo pipefail
root=${1:?source tree}
check=$root/scripts/windows/check-no-build-paths.sh
work=$(mktemp -d) || { echo "FAIL: no temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT
export EXAM_DEPS_CACHE=/srv/exam-deps-fixture
failures=0

# <file in the folder> <string> <found|clean>
cases=(
  "libmpv-2.dll|/tmp/tmp.DuNAYrO3Ze/src/libass/ass_filesystem.c|found"
  "libmpv-2.dll|--prefix=/root/.cache/exam-client-deps/windows/mpv-0.35.1|found"
  "libmpv-2.dll|-I$EXAM_DEPS_CACHE/windows/ffmpeg/include|found"
  "data/app.so|$root/libs/liveroom/proto/room.pb.cc|found"
  "data/app.so|/usr/include/google/protobuf/message.h|found"
  "data/app.so|/home/examDetailRoute|clean"
  "data/app.so|https://example.test/api/tmp/upload|clean"
  "Qt6Network.dll|/usr/lib/ssl/certs|clean"
  "Qt6Quick.dll|/build/qt-win/qtdeclarative/src/quick/items/qquickitem.cpp|clean"
  "avformat-59.dll|/tmp/%sXXXXXX|clean"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file text want <<<"$entry"
  folder=$work/package
  rm -rf "$folder"
  mkdir -p "$(dirname "$folder/$file")"
  printf 'MZ\0padding\0%s\0' "$text" >"$folder/$file"
  out=$(bash "$check" "$folder" "$root" "$root/build" 2>&1)
  got=clean
  grep -qF -- "$file: $text" <<<"$out" && got=found
  if [[ $got != "$want" ]]; then
    echo "FAIL: \"$text\" in $file: $got, expected $want; output:"$'\n'"$out"
    failures=$((failures + 1))
  else
    echo "ok: \"$text\" in $file is $want"
  fi
done
exit $((failures > 0))
