#!/usr/bin/env bash
# The Windows program under the Wine session against the local exam service
# (running on Linux, reached at 127.0.0.1), as a user meets it: the launcher,
# the first-run model download, sign-in with the one-time code typed in, the
# catalogue; then a second start that needs no sign-in, since the tokens are
# in the Windows credential store, and no plain copy of them anywhere in the
# Wine prefix. Qt Quick's software back end on the session's display: under
# Wine, Direct3D draws nothing and OpenGL nothing in a child window, which the
# client's window is inside the host's. Screenshots and the
# program's output are kept in <artefacts>; any QML warning fails the test.
# The program runs from a copy of its folder installed under a name in
# Persian letters with a space, and must load every shipped font from there.
# Usage: app-flow-test.sh <state> <program> <service.json> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$(cd "$1" && pwd)
program=$2
service_info=$3
artefacts=$(mkdir -p "$4" && cd "$4" && pwd)
source "$here/env.sh" "$state"
# The host program's main window, which holds the client.
title="Velqo"
bound=180
identifier=1234567890

fail() {
  echo "app-flow-test: $*" >&2
  status=1
}

# The program runs as installed. Given by its Linux path (the build
# folder), its folder is copied (hard links where they can be made) into
# "C:\Program Files\آزمون آنلاین" in the prefix, a name of Persian letters
# and a space that no 8-bit code page holds, and started from there by its
# Windows path; given by a Windows path, it is installed already.
install_name='آزمون آنلاین'
installed=
if [[ $program =~ ^[A-Za-z]:\\ ]]; then
  windows_program=$program
  cd "$WINEPREFIX/drive_c"
else
  installed="$WINEPREFIX/drive_c/Program Files/$install_name"
  rm -rf "$installed"
  mkdir -p "$installed"
  cp -al "$(dirname "$program")/." "$installed/" 2>/dev/null ||
    { rm -rf "$installed" && mkdir -p "$installed" && cp -a "$(dirname "$program")/." "$installed/"; } ||
    { echo "app-flow-test: cannot copy the program folder into $installed" >&2; exit 1; }
  windows_program="C:\\Program Files\\$install_name\\$(basename "$program")"
  # Its working folder, as a shortcut would give it.
  cd "$installed"
fi
# What the client logs once its fonts are in (FontLoader): every shipped
# family, the icon font's included.
fonts_loaded='Fonts loaded: Baloo Bhaijaan 2, Material Icons, Vazirmatn, Vazirmatn FD'

# Wine hands Windows programs no variable beginning with QT_: Qt reads the
# WINEQT_ spelling under Wine.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QUICK_BACKEND=software
rm -f "$artefacts"/*.png "$artefacts"/*.txt

# A world of its own in the exam service, gone at the end.
admin=$(jq -r .adminUrl "$service_info")
session=$(service_call POST "${admin}sessions") || { echo "app-flow-test: the exam service did not answer" >&2; exit 1; }
world=$(jq -r .id <<<"$session")
export EXAM_API_BASE_URL=$(jq -r .baseUrl <<<"$session")
service_log() { service_get "${admin}sessions/$world/log"; }

source "$here/program.sh"
# A first start: no settings, models or stored sign-in from earlier runs.
step "clearing earlier runs"
forget_earlier_runs

# The window as it first appears, taken at once: never the host's own
# placeholder (a plain #1e1f24 field saying "exam"), which the user would see
# if the host showed its window before the client's could draw.
first_appearance() {
  local deadline=$((SECONDS + bound))
  while ((SECONDS < deadline)); do
    bounded 10 xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1 && break
    kill -0 "$runner" 2>/dev/null || return 0
    sleep 0.05
  done
  screenshot "$artefacts/first-visible.png"
  local share
  share=$(placeholder_share "$artefacts/first-visible.png")
  if awk -v share="${share:-0}" 'BEGIN { exit !(share > 0.5) }' && ! grep -q -F "$late_start" "$artefacts/output.txt"; then
    fail "the window first showed the host's placeholder ($artefacts/first-visible.png)"
  fi
}

# What the client logs when its window was not ready within its wait (ten
# seconds, EngineHost): the host then shows its placeholder first, rightly,
# which a loaded machine may bring about.
late_start="The window shows without the client's first frame"

# The client's own account of its start (EngineHost): the host showed its
# window only once the client let it, when its window could draw, and the
# client's first frame followed within three seconds.
check_startup() { # <output>
  local times released shown frame
  times=$(tr -d '\r' <"$1" | grep -o 'window released at -\?[0-9]* ms, shown at -\?[0-9]* ms, first frame at -\?[0-9]* ms' |
    head -n1 | grep -o -- '-\?[0-9]\+' | tr '\n' ' ')
  read -r released shown frame <<<"$times"
  if [[ -z $frame ]]; then
    fail "no start-up times in $1"
  elif ((released < 0 || shown < released)); then
    fail "the host showed its window before the client let it in $1: released at $released ms, shown at $shown ms"
  elif ((frame > shown + 3000)) && ! grep -q -F "$late_start" "$1"; then
    fail "the client's first frame came late in $1: shown at $shown ms, first frame at $frame ms"
  fi
}

catalogue='.method == "GET" and .path == "/exam" and .status == 200'
status=0
step "starting the program ($artefacts/output.txt)"
if start_program "$artefacts/output.txt" "$windows_program"; then
  step "the window's first appearance ($artefacts/first-visible.png)"
  first_appearance
  # The launcher's download view asks for the model list (the first ask in
  # the log was ours). The launcher shows for a second or two, so it is
  # taken as it is.
  step "the launcher ($artefacts/launcher.png)"
  if wait_for_request "model list request" '.seq > 1 and .path == "/storage/models"' 60; then
    screenshot "$artefacts/launcher.png"
    (($(identify -format '%k' "$artefacts/launcher.png" 2>/dev/null || echo 0) > 1)) ||
      fail "the launcher was blank ($artefacts/launcher.png)"
  fi
  # The first run downloads the model files, checks them and goes on to sign-in.
  if sign_in "$identifier" "$artefacts/signin.png"; then
    step "the catalogue ($artefacts/catalogue.png)"
    settled_screenshot "$artefacts/catalogue.png"
  fi
  stop_program
fi

# Model files: every one the service lists was fetched.
# Tokens: the catalogue request carried the access token; the token is in
# no file of the prefix in the clear (the registry files included).
token=$(service_log | jq -r "[.[] | select($catalogue)] | last | .headers // [] | map(select(.[0] | ascii_downcase == \"authorization\")) | .[0][1] // empty" | sed 's/^Bearer //')
if [[ -z $token ]]; then
  fail "the catalogue request carried no access token"
elif grep -rqsF -- "$token" "$WINEPREFIX"; then
  fail "the access token is stored in the clear in the Wine prefix"
fi

# A second start goes from the launcher to the catalogue with the stored
# sign-in: no new one-time code is asked for.
if ((status == 0)); then
  service_call DELETE "${admin}sessions/$world/log" >/dev/null
  codes_before=$(service_log | jq '[.[] | select(.code != null)] | length')
  step "the second start ($artefacts/output-second.txt)"
  if start_program "$artefacts/output-second.txt" "$windows_program"; then
    if wait_for_request "catalogue request on the second start" "$catalogue" 90; then
      codes_after=$(service_log | jq '[.[] | select(.code != null)] | length')
      ((codes_after == codes_before)) || fail "the second start asked for a new one-time code"
    fi
    stop_program
  fi
fi

service_call DELETE "${admin}sessions/$world" >/dev/null
for output in "$artefacts"/output*.txt; do
  cat "$output"
  # QML reports its warnings with the file they come from first.
  if grep -E -q '^(qrc|file):' "$output"; then
    fail "QML warnings (above, $output)"
  fi
  check_startup "$output"
  # An icon whose font did not load draws its name in letters, and says so.
  if grep -q 'drawn in letters' "$output"; then
    fail "icons drawn as their names (above, $output)"
  fi
  # A font Qt's FreeType engine could not open: in a prefix without the
  # Linux file system (the installer's), the host's fonts the prefix names
  # by their Z: paths, tried for text the shipped fonts should draw.
  if grep -q 'Failed to create FreeType font engine' "$output"; then
    fail "Qt tried fonts it could not open (above, $output)"
  fi
  # Every shipped font and translation table was read from the install folder.
  grep -F -q "$fonts_loaded" "$output" || fail "no \"$fonts_loaded\" in $output"
  if grep -E -q 'Could not (read|load) font|Font file not found|Icon font missing|Cannot open the translation table' "$output"; then
    fail "a shipped font or translation table did not load from \"$install_name\" (above, $output)"
  fi
done
[[ -n $installed ]] && rm -rf "$installed"
echo "app-flow-test: screenshots in $artefacts"
exit $status
