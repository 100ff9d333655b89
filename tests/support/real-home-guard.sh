#!/usr/bin/env bash
# Keeps the tests out of the real home folder.
#   real-home-guard.sh start <state> <real home> <test homes> <list of tests>
#     notes the time and the real home's top-level entries, and makes every
#     listed test's home (home, config, data, cache, state, runtime) anew and empty
#   real-home-guard.sh check <state> <real home> [<ignored folder>...]
#     fails, listing them, when files appeared or changed in the real home
#     since the start: anywhere a desktop program keeps a user's files (the
#     XDG folders and the user's folders such as Documents), and any new
#     top-level entry; the ignored folders are relative to the home, or
#     absolute (the source and build trees, which may lie inside it)
set -euo pipefail
mode=${1:?start or check}
state=${2:?state folder}
# No home folder (a build configured without HOME): nothing to watch.
home=${3-}
shift 3 || { echo "usage: $0 start|check <state> <real home> ..." >&2; exit 2; }
watching=1
[[ -n $home && -d $home ]] || watching=

# Where programs (Qt's standard locations among them) write for a user.
watched=(.config .local .cache .pki .dbus .wine .mozilla
         Desktop Documents Downloads Music Pictures Public Templates Videos)

top_level() { if [[ $watching ]]; then (cd "$home" && ls -A1) | LC_ALL=C sort; fi; }

start() {
  local homes=${1:?test homes folder} list=${2:?list of tests}
  rm -rf "$state"
  mkdir -p "$state"
  top_level >"$state/top-level"
  touch "$state/since"
  local name made=() runtimes=()
  while IFS= read -r name; do
    [[ -n $name ]] || continue
    if [[ ! $name =~ ^[A-Za-z0-9_.+-]+$ || $name == . || $name == .. ]]; then
      echo "real-home-guard: not a test name: $name" >&2
      exit 2
    fi
    made+=("$homes/$name")
    runtimes+=("$homes/$name/runtime")
  done <"$list"
  ((${#made[@]})) || return 0
  # A few commands for every home at once: the tests' homes are many.
  rm -rf "${made[@]}"
  local sub paths=()
  for name in "${made[@]}"; do
    for sub in home config data cache state runtime; do
      paths+=("$name/$sub")
    done
  done
  mkdir -p "${paths[@]}"
  chmod 700 "${runtimes[@]}"
}

check() {
  [[ -f $state/since ]] || { echo "real-home-guard: the start did not run" >&2; exit 2; }
  if [[ ! $watching ]]; then
    echo "No real home folder to watch (${home:-none given})."
    return
  fi
  local ignored=() folder
  for folder in "$@"; do
    [[ $folder == /* ]] || folder=$home/$folder
    ignored+=("${folder%/}")
  done
  local prune=()
  for folder in "${ignored[@]}"; do
    prune+=(-path "$folder" -prune -o)
  done
  local found=() path
  while IFS= read -r path; do
    is_ignored "$path" "${ignored[@]}" || found+=("$path")
  done < <(
    LC_ALL=C comm -13 "$state/top-level" <(top_level) | sed "s|^|$home/|"
    for folder in "${watched[@]}"; do
      [[ -d $home/$folder ]] || continue
      find "$home/$folder" "${prune[@]}" ! -type d -newer "$state/since" -print 2>/dev/null || true
    done)
  if ((${#found[@]})); then
    echo "The tests wrote into the real home folder $home (a test without a home of its own?):"
    printf '  %s\n' "${found[@]:0:50}"
    ((${#found[@]} <= 50)) || echo "  ... and $((${#found[@]} - 50)) more"
    exit 1
  fi
  echo "Nothing appeared in $home while the tests ran."
}

# is_ignored <path> <ignored folder>...: the path is one of them or lies inside one.
is_ignored() {
  local path=$1 folder
  shift
  for folder in "$@"; do
    [[ $path == "$folder" || $path == "$folder"/* ]] && return 0
  done
  return 1
}

case $mode in
  start) start "$@" ;;
  check) check "$@" ;;
  *) echo "usage: $0 start|check ..." >&2; exit 2 ;;
esac
