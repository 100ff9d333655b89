#!/bin/sh
# Runs a command inside a private D-Bus session bus with an unlocked keyring
# (the Secret Service of gnome-keyring), in a throw-away home folder, so that
# tests use the real credential store without touching the user's own.
# Needs no display and no terminal; the bus and the keyring end with the command.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/run"
chmod 700 "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" \
       XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
dbus-run-session -- sh -c '
  printf "keyring-for-tests" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec "$@"' sh "$@" </dev/null
