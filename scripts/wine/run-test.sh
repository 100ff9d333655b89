#!/usr/bin/env bash
# Runs one Windows test program under the Wine session, as CTest calls it.
# Usage: run-test.sh <state> <program> [arguments...]
#
# Now and then Wine fails to start a program at all on a loaded machine: it
# ends at once, before the program's own code has printed a word. Such a
# start is tried once more, and said so; a program that got as far as its
# tests keeps its result, whatever it is.
#
# The program has the test's limit (limits.sh): when it runs out, the
# program is ended and its output shown, with the test it was running.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
program=$(basename "$2")
output=$(mktemp)
trap 'rm -f "$output"' EXIT
fail() {
  echo "run-test.sh: $program $*"
}
out_of_time() {
  trap - TERM
  cat "$output"
  local running
  running=$(grep -a '^\[ RUN      \]' "$output" | tail -n 1)
  fail "ran out of its $EXAM_WITHIN_TEST_LIMIT s ${running:+in ${running#\[ RUN      \] }}"
  exit 124
}
trap out_of_time TERM

for attempt in 1 2; do
  "$here/run.sh" "$@" >"$output" 2>&1 &
  wait $!
  status=$?
  cat "$output"
  (( status == 0 )) && exit 0
  fail "ended with exit code $status"
  if grep -q '^\[==========\] Running' "$output" || (( attempt == 2 )); then
    exit "$status"
  fi
  fail "ended before its first test began: Wine did not start it; starting it once more"
done
