# Sourced by the Wine tests that drive the client's window: start and stop
# the program under the session, and screenshots of its window. Needs $here
# (this folder), $state, $title, $bound (seconds to wait for the window) and
# a fail function; sets $runner and $window.
runner= window=

start_program() { # <output> <program> [arguments...]
  local output=$1
  shift
  "$here/run.sh" "$state" "$@" >"$output" 2>&1 &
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
