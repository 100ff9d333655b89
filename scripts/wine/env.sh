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

# Stops the Xvfb of an earlier session by its process id, and only if that
# process still is an Xvfb.
stop_xvfb() {
  local pid=$1
  if [[ -n $pid && "$(cat /proc/"$pid"/comm 2>/dev/null)" == Xvfb ]]; then
    kill "$pid" 2>/dev/null || true
  fi
}
