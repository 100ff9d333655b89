#!/usr/bin/env bash
# The console's cost while it shows one examinee's live room: starts the fake
# LiveKit server in a network namespace of its own and runs
# console_room_bench there, its exam service handing out rooms on that
# server. Needs root (the namespace) and a built tree; the window goes to
# DISPLAY (Xvfb is started there when nothing answers).
# usage: bench/console/room.sh [build dir] [console_room_bench options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
shift || true
state=$(mktemp -d) ns=exam-console-room-$$
source "$root/bench/common/display.sh"
trap '"$root/tests/libs/liveroom/fake-down.sh" "$state/fake" "$ns" >/dev/null; bench_stop_display; rm -rf "$state"' EXIT
"$root/tests/libs/liveroom/fake-up.sh" "$state/fake" "$ns" "$root" >/dev/null
bench_display "${DISPLAY:-}" 1280x1024
ip netns exec "$ns" env LIVEKIT_URL="ws://192.0.2.1:$(cat "$state/fake/port")" \
  "$build/bin/console_room_bench" "$@"
