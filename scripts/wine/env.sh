# Sourced by the Wine scripts: the environment every Wine command of the
# Windows leg runs in. $1 is the session's state folder (in the build tree).
state=${1:?state folder}
export WINEPREFIX="$state/prefix"
export WINEARCH=win64
# Wine's own error reports only (a program that Wine cannot load or that
# crashes says why), no crash debugger (a crash would wait for a dialog), and
# no Mono or Gecko installers (they would ask to download), no desktop menu
# entries.
export WINEDEBUG=-all,err+all
export WINEDLLOVERRIDES="winedbg.exe=d;winemenubuilder.exe=d;mscoree=d;mshtml=d"
export LANG=C.UTF-8 LC_ALL=C.UTF-8
export XAUTHORITY="$state/Xauthority"
if [[ -f "$state/display" ]]; then
  export DISPLAY=":$(cat "$state/display")"
fi

# Stops the Xvfb and the guardian of a session (session-start.sh) by their
# process ids, each only if that process still is what it was: an Xvfb, a
# guardian of this folder (not the caller itself).
stop_session_leftovers() {
  local pid
  pid=$(cat "$state/xvfb.pid" 2>/dev/null || true)
  if [[ -n $pid && "$(cat /proc/"$pid"/comm 2>/dev/null)" == Xvfb ]]; then
    kill "$pid" 2>/dev/null || true
  fi
  rm -f "$state/xvfb.pid" "$state/display"
  pid=$(cat "$state/guardian.pid" 2>/dev/null || true)
  if [[ -n $pid && $pid != "$$" ]] && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -F "session-guardian.sh $state "; then
    # The guardian leads a process group of its own (it and its wait).
    kill -- "-$pid" 2>/dev/null || true
  fi
  rm -f "$state/guardian.pid"
}
