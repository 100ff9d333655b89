# Sourced by the Wine test scripts: every wait has a limit of its own, and
# the whole test one that ends it before CTest's time-out would, so that a
# test that hangs says where and leaves nothing running.
#
#   within_test_limit "$@"   first thing in a script: runs the rest of it
#                            under `timeout` in a process group of its own
#                            (EXAM_TEST_LIMIT seconds, set by CMake below
#                            the test's TIMEOUT; 540 by default). When the
#                            limit runs out, every command of the group gets
#                            SIGTERM, the script says which step it was in
#                            and its EXIT trap cleans up; SIGKILL follows
#                            20 s later.
#   step <what>              names what the test does now, for that message
#                            and for a bounded command that runs out.
#   bounded <seconds> <command>...
#                            runs a command with a limit; when it runs out,
#                            the test fails naming the step and the command,
#                            and the command's status is 124.
#   wine_stacks <program>    the Wine session's processes and every thread's
#                            stack in those whose path names <program>, by
#                            Wine's debugger (env.sh sourced first).
# A script may define its own fail (it sets the test's status and says why)
# after sourcing this.

test_step='starting'
status=0

fail() {
  echo "$(basename "$0"): $*" >&2
  status=1
}

within_test_limit() {
  if [[ -z ${EXAM_WITHIN_TEST_LIMIT:-} ]]; then
    export EXAM_WITHIN_TEST_LIMIT=${EXAM_TEST_LIMIT:-540}
    exec timeout --kill-after=20 "$EXAM_WITHIN_TEST_LIMIT" bash "$0" "$@"
  fi
  # shellcheck disable=SC2064
  trap "test_out_of_time $EXAM_WITHIN_TEST_LIMIT" TERM
}

test_out_of_time() { # <limit>
  trap - TERM
  fail "ran out of its $1 s in the step: $test_step"
  exit 124
}

step() { # <what>
  test_step=$*
}

bounded() { # <seconds> <command>...
  local seconds=$1 code=0
  shift
  timeout --kill-after=5 "$seconds" "$@" || code=$?
  if ((code == 124)); then
    fail "$(basename "$1") did not finish within $seconds s in the step: $test_step"
  fi
  return "$code"
}

# The exam service's answers, each within ten seconds.
service_get() { # <url>
  curl -sf --max-time 10 "$1"
}
service_call() { # <method> <url>
  curl -sf --max-time 10 -X "$1" "$2"
}

# Wine's debugger is kept from starting on a crash (env.sh); asked, it
# attaches to the session's processes and names each thread's calls, Windows
# and Wine's own, which a Linux debugger cannot.
wine_stacks() { # <program>
  local overrides=${WINEDLLOVERRIDES//winedbg.exe=d;/}
  echo "== the Wine session's processes"
  WINEDLLOVERRIDES=$overrides timeout 15 wine winedbg --command "info process" </dev/null 2>&1
  echo "== the threads of $1"
  WINEDLLOVERRIDES=$overrides timeout 30 wine winedbg --command "bt all" </dev/null 2>&1 |
    awk -v name="$(tr '[:upper:]' '[:lower:]' <<<"$1")" \
      '/^Backtracing for thread/ { keep = index(tolower($0), name) > 0 } keep { print; fflush() }'
}
