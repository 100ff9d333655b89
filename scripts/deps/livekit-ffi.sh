#!/usr/bin/env bash
# LiveKit's SDK core (Apache-2.0; its Rust SDK and libwebrtc linked into one
# library with a plain C interface, livekit_ffi_*) from the npm packages that
# carry it for Node (@livekit/rtc-ffi-bindings-<platform>, the same version as
# the core), fetched with `npm pack`, checked against their pinned sha512 and
# unpacked into .deps/livekit-ffi/ (windows/ and linux/), where CMake looks
# for them. The live room's .proto files in libs/liveroom/ffi/proto are
# pinned to the same release. Does nothing when that version is already
# unpacked, or for `run` (EXAM_DEPS_MODE): the program on Linux has its own
# room over GStreamer; only the tests, the benchmarks and the Windows
# program use the SDK core.
set -euo pipefail
[[ ${EXAM_DEPS_MODE:-all} == run ]] && exit 0
source "$(dirname "$0")/npm/lib.sh"
root=$(cd "$(dirname "$0")/../.." && pwd)
version=0.12.56
windows_package=@livekit/rtc-ffi-bindings-win32-x64-msvc
windows_integrity=sha512-uPK1k43h7HHt2rhRObVNLhhH+x3YvA8DPcTMP8OpRwMeq16TdD/44BdgFKvmlHQoJJfzMFty74MyEkr4nTdqAw==
linux_package=@livekit/rtc-ffi-bindings-linux-x64-gnu
linux_integrity=sha512-fF0USwEkELhnVFBEgYUCHT50qfug3VluzforlEL5MKBn8/gu8m12MGckq9K1zkOsuA9jNhLVUhrSpSgaCowbTw==
dest=$root/.deps/livekit-ffi
stamp=$dest/.version

[[ -f $stamp && $(<"$stamp") == "$version" ]] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
next=$dest.new
rm -rf "$next"
mkdir -p "$next/windows" "$next/linux"
# unpack <package> <integrity> <file in the package> <destination>
unpack() {
  local tarball
  tarball=$(npm_dep_pack livekit-ffi "$1" "$version" "$2" "$work")
  tar -xzf "$tarball" -C "$work" "package/$3"
  cp "$work/package/$3" "$4"
  # The packages declare Apache-2.0 but carry no licence text.
  cp /usr/share/common-licenses/Apache-2.0 "$(dirname "$4")/LICENSE"
  rm -rf "$work/package"
}
unpack "$windows_package" "$windows_integrity" rtc-node.win32-x64-msvc.node "$next/windows/rtc-node.win32-x64-msvc.node"
unpack "$linux_package" "$linux_integrity" rtc-node.linux-x64-gnu.node "$next/linux/rtc-node.linux-x64-gnu.node"
echo "$version" >"$next/.version"
rm -rf "$dest"
mv "$next" "$dest"
echo "livekit-ffi: $version in ${dest#$root/}"
