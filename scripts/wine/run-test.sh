#!/usr/bin/env bash
# Runs one Windows test program under the Wine session, as CTest calls it.
# Usage: run-test.sh <state> <program> [arguments...]
#
# Now and then Wine fails to start a program at all on a loaded machine: it
# ends at once, before the program's own code has printed a word. Such a
# start is tried once more, and said so; a program that got as far as its
# tests keeps its result, whatever it is.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(basename "$2")
output=$(mktemp)
trap 'rm -f "$output"' EXIT

for attempt in 1 2; do
  "$here/run.sh" "$@" >"$output" 2>&1
  status=$?
  cat "$output"
  (( status == 0 )) && exit 0
  echo "run-test.sh: $program ended with exit code $status"
  if grep -q '^\[==========\] Running' "$output" || (( attempt == 2 )); then
    exit "$status"
  fi
  echo "run-test.sh: $program ended before its first test began: Wine did not start it; starting it once more"
done
