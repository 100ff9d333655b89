#!/usr/bin/env bash
# The Windows live room (over LiveKit's SDK core) under Wine beside the Linux
# rooms, on one fake server: runs the Linux benchmark of each room and the
# Windows one under Wine, one after the other, each alternating its runs with
# the official JavaScript client's; prints their `name: value` lines (the
# Windows ones prefixed with `wine_sdk_`).
#
#   bench/liveroom/run-windows.sh [build dir]
#
# Needs root (a network namespace, where the Wine session is started too so
# that the program reaches the server) and the Windows application build
# (build/windows-app; the benchmark is built there).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
build=$(cd "$build" && pwd)
if [[ ! -f $build/windows-app/build.ninja ]]; then
  echo "run-windows: no Windows application build in $build/windows-app" >&2
  exit 1
fi
# Not part of the Windows application build's default targets.
cmake --build "$build/windows-app" --target windows_liveroom_bench >/dev/null || {
  echo "run-windows: the benchmark did not build (cmake --build $build/windows-app --target windows_liveroom_bench)" >&2
  exit 1
}

dir=$(mktemp -d) ns=exam-lr-wine-bench-$$
state=$dir/wine
cleanup() {
  "$root/scripts/wine/session-stop.sh" "$state" >/dev/null 2>&1 || true
  "$root/tests/libs/liveroom/fake-down.sh" "$dir/fake" "$ns" >/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
"$root/tests/libs/liveroom/fake-up.sh" "$dir/fake" "$ns" "$root" >/dev/null
export LIVEROOM_FAKE_DIR=$dir/fake LIVEROOM_INTEROP=$root/tools/fake-livekit/interop/interop.mjs
QT_QPA_PLATFORM=offscreen ip netns exec "$ns" "$build/bench/liveroom/liveroom_bench"
QT_QPA_PLATFORM=offscreen ip netns exec "$ns" "$build/bench/liveroom/liveroom_sdk_bench"

ip netns exec "$ns" "$root/scripts/wine/session-start.sh" "$state" >/dev/null 2>&1
standins=$build/windows-app/wine-standins
# The stand-in for the DLL Wine lacks, found through WINEPATH alone.
export WINEPATH="Z:${standins//\//\\}" LIVEROOM_NODE=$(command -v node)
bin=$build/windows-app/bin
# The first program after the session starts pays for Wine's own start-up.
(cd "$bin" && ip netns exec "$ns" "$root/scripts/wine/run.sh" "$state" cmd /c exit >/dev/null 2>&1) || true
# The Wine server of the session's prefix, whose processor time the
# benchmark counts too (Debian names it wineserver64).
for pid in $(pgrep '^wineserver' || true); do
  if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$state/prefix"; then
    export LIVEROOM_BENCH_SERVER_STAT=/proc/$pid/stat LIVEROOM_BENCH_SERVER_TICKS=$(getconf CLK_TCK)
  fi
done
[[ -n ${LIVEROOM_BENCH_SERVER_STAT:-} ]] || echo "run-windows: the Wine server was not found; its time is not counted" >&2
(cd "$bin" && ip netns exec "$ns" "$root/scripts/wine/run.sh" "$state" "$bin/windows_liveroom_bench.exe" | tr -d '\r')
