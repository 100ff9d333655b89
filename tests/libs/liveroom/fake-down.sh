#!/usr/bin/env bash
# Stops the fake server started by fake-up.sh and removes its namespace.
# usage: fake-down.sh <state dir> <namespace>
dir=$1 ns=$2
if [[ -s "$dir/pid" ]]; then
  pid=$(cat "$dir/pid")
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  rm -f "$dir/pid"
fi
ip netns del "$ns" 2>/dev/null
exit 0
