#!/usr/bin/env bash
# The Windows program as a user unpacks it from the portable zip, on a
# machine that has only Windows: nothing of the build machine may be what
# makes it start. Everything happens in a temporary folder that shares no
# path with the build tree: a Wine prefix made for this run on a display of
# its own, the zip unpacked into a folder named in Persian letters with
# spaces, and the Z: drive (the Linux file system, the build tree on it)
# removed before the program starts. The program runs with a bare
# environment: no DLL overrides, no PATH or WINEPATH naming a build folder,
# only the display, the prefix, Qt's software back end (under Wine, OpenGL
# draws nothing in the host's child window) and the local exam service.
#
# Checked:
#   - every DLL that any PE file of the unpacked folder imports is in the
#     folder or part of Windows (scripts/windows/check-dll-imports.sh,
#     against the new prefix's system folder), so a missing one is named;
#   - the libraries the client loads itself (ONNX Runtime, LiveKit's SDK
#     core) are in the folder;
#   - the environment the program gets names no source or build folder;
#   - the program reaches the launcher (it asks the service for the model
#     list) and its window draws the client, not blank and not the host's
#     placeholder;
#   - its output has no loader error (a DLL not found), no plugin that Qt
#     could not load, no QML warning, no font that Qt's FreeType engine
#     could not open, and no word from the client that the inference runtime
#     (ONNX Runtime and the Visual C++ runtime) is missing.
# Usage: deployment-test.sh <portable zip> <service.json> <artefacts> <folder that must not show>...
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
root=$(cd "$here/../.." && pwd)
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
service_info=$2
artefacts=$(mkdir -p "$3" && cd "$3" && pwd)
shift 3
forbidden=("$@")
title="Velqo"
bound=180
status=0

fail() {
  echo "deployment-test: $*" >&2
  status=1
}

[[ -f $zip ]] || { echo "deployment-test: no package $zip" >&2; exit 1; }
# /tmp, not the test's TMPDIR or home: those are in the build tree.
work=$(mktemp -d /tmp/exam-deployment.XXXXXX) || exit 1
for folder in "${forbidden[@]}"; do
  [[ $work/ == "$folder"/* ]] && { echo "deployment-test: $work lies in $folder" >&2; exit 1; }
done
state=$work/wine
cleanup() {
  stop_program
  "$here/session-stop.sh" "$state" >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
runner=
rm -f "$artefacts"/*.png "$artefacts"/*.txt

# Wine links the prefix's user folders into the home folder as it makes the
# prefix: a home in the temporary folder too, not the test's.
mkdir -p "$work/home"
export HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR
# Mesa (the host's OpenGL under Wine's) finds its shader cache from the
# user's passwd entry, not HOME, unless this names it.
export XDG_CACHE_HOME=$work/home/.cache

# A new prefix on a display of its own. (Making it needs env.sh's overrides,
# which keep Wine from asking to download Mono and Gecko; the program runs
# without them.)
step "making a new Wine prefix"
EXAM_SESSION_OWNER=$$ "$here/session-start.sh" "$state" || exit 1
source "$here/env.sh" "$state"
system32="$WINEPREFIX/drive_c/windows/system32"

# The portable zip, unpacked where a user might: its folder Velqo in a
# folder of Persian letters and spaces.
unpacked_name='نسخه قابل حمل آزمون'
unpacked="$WINEPREFIX/drive_c/users/Public/$unpacked_name"
mkdir -p "$unpacked"
python3 -m zipfile -e "$zip" "$unpacked" || { echo "deployment-test: cannot unpack $zip" >&2; exit 1; }
program="$unpacked/Velqo"
[[ -f $program/exam.exe ]] || { echo "deployment-test: the zip holds no Velqo/exam.exe" >&2; exit 1; }
windows_program="C:\\users\\Public\\$unpacked_name\\Velqo\\exam.exe"

step "checking the DLLs the program imports"
bounded 300 bash "$root/scripts/windows/check-dll-imports.sh" "$program" "$system32" ||
  fail "the unpacked program imports DLLs that are neither in its folder nor part of Windows (above)"
# Libraries the client loads itself when first needed: no import table
# names them, so only their presence says they were packed.
for library in onnxruntime.dll livekit_ffi.dll; do
  [[ -f $program/$library ]] || fail "the zip holds no Velqo/$library"
done

# Nothing of the Linux file system from here on.
rm -f "$WINEPREFIX/dosdevices/z:"
cd "$WINEPREFIX/drive_c"

# A world of its own in the exam service, gone at the end.
admin=$(jq -r .adminUrl "$service_info")
session=$(service_call POST "${admin}sessions") || { echo "deployment-test: the exam service did not answer" >&2; exit 1; }
world=$(jq -r .id <<<"$session")
base_url=$(jq -r .baseUrl <<<"$session")
service_log() { service_get "${admin}sessions/$world/log"; }

# The bare environment: what Wine needs to find its prefix and the display,
# a home in the temporary folder, and what the client is told (Wine hands
# Windows programs no QT_ variable; Qt reads the WINEQT_ spelling).
run_with=(env -i "PATH=/usr/bin:/bin" "HOME=$work/home" "XDG_CACHE_HOME=$XDG_CACHE_HOME" "DISPLAY=$DISPLAY" "XAUTHORITY=$XAUTHORITY"
  "WINEPREFIX=$WINEPREFIX" "WINEARCH=$WINEARCH" "WINEDEBUG=$WINEDEBUG" "LANG=C.UTF-8" "LC_ALL=C.UTF-8"
  WINEQT_QUICK_BACKEND=software WINEQT_FORCE_STDERR_LOGGING=1 "EXAM_API_BASE_URL=$base_url" wine)
source "$here/program.sh"

# What a program started so sees: no folder of the build machine, in either
# spelling (the Z: drive would have given a Windows one).
step "reading the program's environment ($artefacts/environment.txt)"
bounded 120 "${run_with[@]}" cmd /c set </dev/null >"$artefacts/environment.txt" 2>&1
grep -q '^PATH=' "$artefacts/environment.txt" || fail "cmd /c set printed no PATH ($artefacts/environment.txt)"
for folder in "${forbidden[@]}"; do
  windows_folder=${folder//\//\\}
  if grep -F -i -q -e "$folder" -e "$windows_folder" "$artefacts/environment.txt"; then
    fail "the program's environment names $folder ($artefacts/environment.txt)"
  fi
done

step "starting the program ($artefacts/output.txt)"
if start_program "$artefacts/output.txt" "$windows_program"; then
  # The launcher asks for the model list as it shows; it shows for a second
  # or two, so it is taken at once.
  step "reaching the launcher ($artefacts/launcher.png)"
  if wait_for_request "model list request" '.path == "/storage/models"' "$bound"; then
    screenshot "$artefacts/launcher.png"
    colours=$(identify -format '%k' "$artefacts/launcher.png" 2>/dev/null || echo 0)
    share=$(placeholder_share "$artefacts/launcher.png")
    if ((colours <= 1)); then
      fail "the launcher was blank ($artefacts/launcher.png)"
    elif [[ -z $share ]] || awk -v share="$share" 'BEGIN { exit !(share > 0.5) }'; then
      fail "the window showed the host's placeholder, not the launcher ($artefacts/launcher.png)"
    fi
  fi
  stop_program
fi
service_call DELETE "${admin}sessions/$world" >/dev/null

output=$artefacts/output.txt
cat "$output"
# Wine's loader: "Library X.dll (which is needed by ...) not found", and the
# failed start that follows.
if grep -E -q 'err:module:' "$output"; then
  fail "the loader could not load a library (above)"
fi
# Qt: a plugin (platform, image format, TLS, media back end) that did not load.
if grep -E -q 'Cannot load library|Could not (find|load) the Qt platform plugin|Failed to load (platform|the) plugin|no Qt platform plugin' "$output"; then
  fail "Qt could not load a plugin (above)"
fi
# QML reports its warnings with the file they come from first.
if grep -E -q '^(qrc|file):' "$output"; then
  fail "QML warnings (above)"
fi
# The prefix lists the host's fonts by their Z: paths, which no longer
# open: Qt tried a system font, for a glyph the shipped fonts lack or for
# text in a family they do not name.
if grep -q 'Failed to create FreeType font engine' "$output"; then
  fail "Qt tried fonts it could not open (above): text drawn in a system font, not the shipped ones"
fi
# The client looks for the inference runtime at start and says when it is
# missing or cannot load.
if grep -q 'The inference runtime' "$output"; then
  fail "the client found no usable inference runtime (above)"
fi
echo "deployment-test: screenshot and output in $artefacts"
exit $status
