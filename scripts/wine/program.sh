# Sourced by the Wine tests that drive the client's window: start and stop
# the program under the session, and screenshots of its window. Needs $here
# (this folder), $state, $title, $bound (seconds to wait for the window) and
# a fail function; sets $runner and $window. wait_for_request also needs a
# service_log function printing the exam service's log of the test's world. A test that starts programs in
# an environment of its own names the command in the array run_with before
# sourcing this (run.sh in the session otherwise).
runner= window=
declare -p run_with >/dev/null 2>&1 || run_with=("$here/run.sh" "$state")

start_program() { # <output> <program> [arguments...]
  local output=$1
  shift
  "${run_with[@]}" "$@" >"$output" 2>&1 &
  runner=$!
  window=
  for _ in $(seq $((bound * 4))); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1)
    [[ -n $window ]] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.25
  done
  [[ -n $window ]] || fail "no window \"$title\" within $bound s"
  [[ -n $window ]]
}

stop_program() {
  # The program's Wine process, by its own process id.
  kill "$runner" 2>/dev/null
  for _ in $(seq 120); do
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.25
  done
  kill -KILL "$runner" 2>/dev/null
  wait "$runner" 2>/dev/null
}

# Keeps a screenshot once it holds more than one colour and has not changed
# for a second (screens fade and slide in).
settled_screenshot() { # <file>
  local previous= current= colours=0
  for _ in $(seq 60); do
    import -window "$window" "$1" 2>/dev/null
    colours=$(identify -format '%k' "$1" 2>/dev/null || echo 0)
    current=$(identify -format '%#' "$1" 2>/dev/null)
    ((colours > 1)) && [[ $current == "$previous" ]] && return 0
    previous=$current
    sleep 1
  done
  ((colours > 1)) || fail "the window stayed blank ($1)"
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
  for _ in $(seq $((${3:-120} * 2))); do
    [[ -n $(service_log | jq -c "[.[] | select($2)] | .[0] // empty") ]] && return 0
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.5
  done
  fail "no $1 within ${3:-120} s"
  return 1
}

typed() { # <text>
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool type --delay 80 "$1"
}
