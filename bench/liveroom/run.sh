#!/usr/bin/env bash
# Prints the live-room figures as `name: value` lines. Needs root (it creates
# a network namespace) and a built tree: bench/liveroom/run.sh [build dir]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
dir=$(mktemp -d) ns=exam-lr-bench-$$
trap '"$root/tests/libs/liveroom/fake-down.sh" "$dir" "$ns" >/dev/null; rm -rf "$dir"' EXIT
"$root/tests/libs/liveroom/fake-up.sh" "$dir" "$ns" "$root" >/dev/null
LIVEROOM_FAKE_DIR=$dir LIVEROOM_INTEROP=$root/tools/fake-livekit/interop/interop.mjs QT_QPA_PLATFORM=offscreen \
  ip netns exec "$ns" "$build/bench/liveroom/liveroom_bench"
# The room over LiveKit's SDK core, the same way (its figures start with "sdk_").
LIVEROOM_FAKE_DIR=$dir LIVEROOM_INTEROP=$root/tools/fake-livekit/interop/interop.mjs QT_QPA_PLATFORM=offscreen \
  ip netns exec "$ns" "$build/bench/liveroom/liveroom_sdk_bench"
