# Sourced by the Wine tests that drive the client's window: start, close and
# stop the program under the session, a first start's clean prefix, sign-in,
# clicks, typing and screenshots of its window. Needs $here
# (this folder), $state, $title, $bound (seconds to wait for the window) and
# a fail function, and limits.sh sourced; sets $runner and $window.
# wait_for_request also needs a service_log function printing the exam
# service's log of the test's world. A test that starts programs in
# an environment of its own names the command in the array run_with before
# sourcing this (run.sh in the session otherwise).
# Every wait here ends by a clock, not by a count of tries (which a loaded
# machine stretches), and every command that talks to the X server, Wine or
# the service has a limit of its own.
runner= window=
declare -p run_with >/dev/null 2>&1 || run_with=("$here/run.sh" "$state")

start_program() { # <output> <program> [arguments...]
  local output=$1 deadline=$((SECONDS + bound))
  shift
  "${run_with[@]}" "$@" >"$output" 2>&1 &
  runner=$!
  window=
  while ((SECONDS < deadline)); do
    window=$(bounded 20 xdotool search --name "^$title\$" 2>/dev/null | head -n1)
    [[ -n $window ]] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.25
  done
  [[ -n $window ]] || fail "no window \"$title\" within $bound s in the step: $test_step ($output)"
  [[ -n $window ]]
}

# A picture of the program's window.
screenshot() { # <file>
  bounded 30 import -window "$window" "$1" 2>/dev/null
}

stop_program() {
  [[ -n $runner ]] || return 0
  # The program's Wine process, by its own process id.
  kill "$runner" 2>/dev/null
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)) && kill -0 "$runner" 2>/dev/null; do
    sleep 0.25
  done
  kill -KILL "$runner" 2>/dev/null
  wait "$runner" 2>/dev/null
  runner=
}

# Keeps a screenshot once it holds more than one colour and has not changed
# for a second (screens fade and slide in); a screen that is still moving
# after a minute is kept as it is, and one that stayed blank fails.
settled_screenshot() { # <file>
  local previous= current= colours=0 deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    screenshot "$1"
    colours=$(identify -format '%k' "$1" 2>/dev/null || echo 0)
    current=$(identify -format '%#' "$1" 2>/dev/null)
    ((colours > 1)) && [[ $current == "$previous" ]] && return 0
    previous=$current
    sleep 1
  done
  ((colours > 1)) || fail "the window stayed blank in the step: $test_step ($1)"
}

# The share (0 to 1) of a screenshot that is the host's own placeholder: a
# plain #1e1f24 field saying "exam", which the window shows until the
# client's first frame, and for good if the client never draws. Nothing
# when the file cannot be read.
placeholder_share() { # <file>
  convert "$1" -fill white -opaque '#1e1f24' -fill black +opaque white -format '%[fx:mean]' info: 2>/dev/null
}

# Waits until the service's log has an entry that the jq filter selects.
wait_for_request() { # <what> <jq filter> [seconds]
  local deadline=$((SECONDS + ${3:-120}))
  while ((SECONDS < deadline)); do
    [[ -n $(service_log | jq -c "[.[] | select($2)] | .[0] // empty" 2>/dev/null) ]] && return 0
    kill -0 "$runner" 2>/dev/null || { fail "the program ended while waiting for the $1"; return 1; }
    sleep 0.5
  done
  fail "no $1 within ${3:-120} s"
  return 1
}

typed() { # <text>
  bounded 10 xdotool windowfocus --sync "$window" 2>/dev/null
  bounded 60 xdotool type --delay 80 "$1"
}

key() { # <key>
  bounded 10 xdotool key "$1"
}

# A first start: no settings, stored sign-in or model files of earlier runs
# in the prefix (the session keeps Documents inside it; a link out of it is
# left alone).
forget_earlier_runs() {
  local documents
  bounded 60 wine reg delete 'HKCU\Software\Exam' /f >/dev/null 2>&1
  bounded 60 wine reg delete 'HKCU\Software\Wine\Credential Manager' /f >/dev/null 2>&1
  rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/{Roaming,Local}/Exam
  for documents in "$WINEPREFIX"/drive_c/users/*/Documents; do
    [[ -L $documents ]] || rm -rf "$documents/models"
  done
}

# From a first start's launcher to the catalogue: once the launcher has
# downloaded the service's model files, the identifier and then the one-time
# code (read from the service's log, as the Linux tests do) are typed into
# sign-in, and the catalogue must be asked for. Needs service_log and
# EXAM_API_BASE_URL; <screenshot> keeps the sign-in page.
# A first run downloads every model file the service lists before it goes
# on to sign-in; fails when the program stops or gives up first.
wait_for_models() {
  local models fetched=0 deadline=$((SECONDS + 120))
  models=$(service_get "${EXAM_API_BASE_URL}storage/models" | jq length)
  [[ -n $models ]] || { fail "the service did not list its model files"; return 1; }
  while ((SECONDS < deadline)); do
    fetched=$(service_log | jq '[.[] | select(.method == "GET" and (.path | startswith("/storage/models/")) and .status == 200) | .path] | unique | length' 2>/dev/null)
    ((${fetched:-0} >= models)) && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.5
  done
  ((${fetched:-0} >= models)) || { fail "${fetched:-0} of $models model files downloaded within 120 s"; return 1; }
}

# Ends a walk: its world goes, the program's output is shown and any QML
# warning in it fails the test. Needs $admin, $world and $artefacts.
finish_walk() { # <test name>
  stop_program
  # The service's side of the walk: on a failure the requests it answered
  # show how far the program got.
  service_log >"$artefacts/service-log.json" 2>/dev/null
  if ((status != 0)); then
    echo "$1: the requests the exam service answered:"
    jq -r '.[] | select(.method != null) | "  \(.method) \(.path) \(.status)"' "$artefacts/service-log.json" 2>/dev/null | uniq -c
  fi
  service_call DELETE "${admin}sessions/$world" >/dev/null
  cat "$artefacts/output.txt"
  if grep -E -q '^(qrc|file):' "$artefacts/output.txt"; then
    fail "QML warnings (above, $artefacts/output.txt)"
  fi
  echo "$1: screenshots in $artefacts"
  exit "$status"
}

sign_in() { # <identifier> <screenshot>
  local code
  step "downloading the model files"
  wait_for_models || return 1
  step "signing in ($2)"
  sleep 3
  settled_screenshot "$2"
  typed "$1"
  key Return
  wait_for_request "one-time code" '.code != null' 60 || return 1
  code=$(service_log | jq -r '[.[] | select(.code != null)] | last | .code')
  sleep 2
  typed "$code"
  key Return
  wait_for_request "catalogue request" '.method == "GET" and .path == "/exam" and .status == 200' 60 && sleep 2
}

# Clicks a point of the window (window coordinates).
click() { # <x> <y>
  bounded 10 xdotool mousemove --window "$window" "$1" "$2" click 1
}

# Closes the program as its window's close box does (Wine's taskkill without
# /f asks its windows to close) and waits for it to end; the program must
# end by itself with exit code 0, without a crash report from Wine.
close_program() { # <output> <program's file name>
  local code deadline=$((SECONDS + 60))
  bounded 60 wine taskkill /im "$2" >/dev/null 2>&1 ||
    fail "taskkill found no program to close"
  while ((SECONDS < deadline)) && kill -0 "$runner" 2>/dev/null; do
    sleep 0.25
  done
  if kill -0 "$runner" 2>/dev/null; then
    fail "the program did not end within 60 s of being asked to close"
    stop_program
    return 1
  fi
  wait "$runner"
  code=$?
  runner=
  ((code == 0)) || fail "the program ended with exit code $code on closing"
  if tr -d '\r' <"$1" | grep -E -q '^wine: Unhandled|Backtrace:|Assertion .* failed'; then
    fail "the program crashed on closing ($1)"
  fi
}
