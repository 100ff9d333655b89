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
# program is ended and its output shown, with the test it was running and,
# taken 45 s before, the stack of each of its threads.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
program=$(basename "$2")
output=$(mktemp)
stacks=$(mktemp)
watcher=
trap 'rm -f "$output" "$stacks"; [[ -z $watcher ]] || kill "$watcher" 2>/dev/null' EXIT
fail() {
  echo "run-test.sh: $program $*"
}
out_of_time() {
  trap - TERM
  cat "$output"
  local running
  running=$(grep -a '^\[ RUN      \]' "$output" | tail -n 1)
  fail "ran out of its $EXAM_WITHIN_TEST_LIMIT s ${running:+in ${running#\[ RUN      \] }}"
  if [[ -s $stacks ]]; then
    echo "run-test.sh: $program $EXAM_WITHIN_TEST_LIMIT s after its start, less 45:"
    cat "$stacks"
  fi
  exit 124
}
trap out_of_time TERM

# Still running 45 s before the limit, the program is taken to hang.
if ((EXAM_WITHIN_TEST_LIMIT > 90)); then
  (
    trap 'kill "$sleeper" 2>/dev/null; exit 0' TERM
    sleep $((EXAM_WITHIN_TEST_LIMIT - 45)) &
    sleeper=$!
    wait "$sleeper"
    source "$here/env.sh" "$(cd "$1" && pwd)"
    wine_stacks "$program" >"$stacks"
  ) </dev/null >/dev/null 2>&1 &
  watcher=$!
fi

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
