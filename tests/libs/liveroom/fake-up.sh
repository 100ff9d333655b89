#!/usr/bin/env bash
# Creates the private network namespace of the live-room tests and starts the
# fake LiveKit server inside it. Nothing in the namespace can reach outside:
# it holds only loopback and one local interface with a documentation address.
# usage: fake-up.sh <state dir> <namespace> <repo root>
set -euo pipefail
dir=$1 ns=$2 root=$3
mkdir -p "$dir"
# A server this folder's last run left (a repeated or interrupted run) goes
# first, with its namespace.
bash "$(dirname "$0")/fake-down.sh" "$dir" "$ns"
rm -f "$dir/port"
ip netns add "$ns"
ip -n "$ns" link set lo up
# A dummy interface where the kernel has one, else a veth pair kept inside.
if ! ip -n "$ns" link add lr0 type dummy 2>/dev/null; then
  ip -n "$ns" link add lr0 type veth peer name lr1
  ip -n "$ns" link set lr1 up
fi
ip -n "$ns" addr add 192.0.2.1/24 dev lr0
ip -n "$ns" link set lr0 up
FAKE_PING_INTERVAL=${FAKE_PING_INTERVAL:-2} FAKE_PING_TIMEOUT=${FAKE_PING_TIMEOUT:-6} \
  setsid ip netns exec "$ns" node "$root/tools/fake-livekit/server.mjs" \
  --host 192.0.2.1 --port 0 --port-file "$dir/port" --rtc-ip 192.0.2.1 \
  </dev/null >"$dir/fake.log" 2>&1 &
echo $! >"$dir/pid"
for _ in $(seq 1 100); do
  [[ -s "$dir/port" ]] && { echo "fake-livekit up on 192.0.2.1:$(cat "$dir/port") in $ns"; exit 0; }
  kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
  sleep 0.1
done
cat "$dir/fake.log" >&2
exit 1
