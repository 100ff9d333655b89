#!/usr/bin/env bash
# Starts the local exam service inside the live-room tests' namespace, handing
# out rooms on the fake LiveKit server that fake-up.sh started there.
# usage: session-up.sh <fake state dir> <namespace> <repo root> <service state dir>
set -euo pipefail
fake=$1 ns=$2 root=$3 dir=$4
port=$(cat "$fake/port")
ip netns exec "$ns" env LIVEKIT_URL="ws://192.0.2.1:$port" \
  node "$root/tools/exam-service/fixture.js" start "$dir"
