#!/usr/bin/env bash
# The Windows release as a user meets it, in a Wine prefix of its own made
# for this run, whose Z: drive (the Linux file system) is gone once the
# installer is copied in: a silent install into a folder whose name holds
# Persian letters and a space; the installed program through the client
# flow (launcher, model download, sign-in, catalogue, every icon drawn as an
# icon) against the local exam service over loopback; the program started
# without ONNX Runtime, which must come up and say what is missing; and the
# uninstaller, which must leave no program file and, run silently, keep the
# user's settings and sign-in; run with its pages and told to remove the
# user's data, it removes them too.
# Usage: installer-test.sh <state> <setup.exe> <service.json> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$(mkdir -p "$1" && cd "$1" && pwd)
setup=$2
service_info=$3
artefacts=$(mkdir -p "$4" && cd "$4" && pwd)
title="Velqo"
bound=180
folder='C:\Program Files\آزمون آنلاین'
status=0

fail() {
  echo "installer-test: $*" >&2
  status=1
}

# A new prefix on a session of its own, stopped however the test ends.
step "making a new Wine prefix"
"$here/session-stop.sh" "$state" >/dev/null 2>&1
rm -rf "$state/prefix"
EXAM_SESSION_OWNER=$$ "$here/session-start.sh" "$state" || exit 1
source "$here/env.sh" "$state"
source "$here/program.sh"
trap 'stop_program; "$here/session-stop.sh" "$state" >/dev/null 2>&1' EXIT
installed="$WINEPREFIX/drive_c/Program Files/آزمون آنلاین"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$title.lnk"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$title"
rm -f "$artefacts"/*.png "$artefacts"/*.txt

cp "$setup" "$WINEPREFIX/drive_c/setup.exe"
rm -f "$WINEPREFIX/dosdevices/z:"
# Wine maps the current folder to a drive; ours is now on none.
cd "$WINEPREFIX/drive_c"
if [[ $(bounded 120 wine cmd /c 'if exist Z:\usr (echo visible) else (echo hidden)' | tr -d '\r') != hidden ]]; then
  echo "installer-test: the Linux file system is still visible as Z:" >&2
  exit 1
fi

# The installer takes its folder unquoted and last (/D=), which only a
# command line passed as it is can give.
step "installing silently ($artefacts/install.txt)"
if ! bounded 300 wine cmd /c "C:\\setup.exe /S /D=$folder" >"$artefacts/install.txt" 2>&1; then
  fail "the installer failed (exit code $?)"
fi
for file in exam.exe uninstall.exe data/app.so qt.conf; do
  [[ -f $installed/$file ]] || fail "the installer left out $file"
done
[[ -f $start_menu ]] || fail "no Start menu shortcut"
bounded 60 wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "the program is not in the list of installed programs"
if ((status != 0)); then
  exit 1
fi

# The installed program through the client's flow.
step "the installed program's flow ($artefacts/flow)"
"$here/app-flow-test.sh" "$state" "$folder\\exam.exe" "$service_info" "$artefacts/flow" ||
  fail "the installed program's flow failed (above)"

# Without ONNX Runtime the program still comes up, and says what is missing.
rm -f "$installed/onnxruntime.dll"
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QUICK_BACKEND=software
step "a start without ONNX Runtime ($artefacts/output-no-runtime.txt)"
if start_program "$artefacts/output-no-runtime.txt" "$folder\\exam.exe"; then
  said=
  deadline=$((SECONDS + 60))
  while ((SECONDS < deadline)); do
    grep -q 'onnxruntime\.dll' "$artefacts/output-no-runtime.txt" && said=1 && break
    sleep 0.5
  done
  settled_screenshot "$artefacts/no-runtime.png"
  stop_program
  [[ -n $said ]] || fail "without onnxruntime.dll the program did not say what is missing"
fi
cat "$artefacts/output-no-runtime.txt"
# Its message names files and folders inside a Persian sentence; no mark of
# it may send Qt through fonts it cannot open.
if grep -q 'Failed to create FreeType font engine' "$artefacts/output-no-runtime.txt"; then
  fail "Qt tried fonts it could not open for the missing-runtime message (above)"
fi

# The program's tokens in the user's credential store (Wine keeps it in the
# registry, one key per entry).
sign_in_entries() {
  bounded 60 wine reg query 'HKCU\Software\Wine\Credential Manager' 2>/dev/null | tr -d '\r' |
    grep -c -E 'Generic: (accessToken|refreshToken)$'
}
stored_sign_in=$(sign_in_entries)

# Presses a key in each window whose name matches (the uninstaller's page
# and, while it asks, its question, which share a title: the key reaches
# the one that takes it), if one comes up within the seconds given.
press_in_window() { # <name pattern> <key> <seconds>
  local found windows deadline=$((SECONDS + $3))
  while ((SECONDS < deadline)); do
    windows=$(bounded 20 xdotool search --onlyvisible --name "$1" 2>/dev/null)
    if [[ -n $windows ]]; then
      for found in $windows; do
        # No --sync: a page that its question disables never becomes active.
        bounded 10 xdotool windowactivate "$found" 2>/dev/null
        sleep 0.5
        bounded 10 xdotool key "$2"
      done
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# The uninstaller runs from a copy of itself in the temporary folder, so
# `wine` returns before it is done: wait until the folder is gone.
step "uninstalling silently ($artefacts/uninstall.txt)"
bounded 120 wine "$folder\\uninstall.exe" /S >"$artefacts/uninstall.txt" 2>&1
deadline=$((SECONDS + 60))
while ((SECONDS < deadline)) && [[ -e $installed ]]; do
  sleep 0.5
done
if [[ -e $installed ]]; then
  fail "the uninstaller left files behind:"
  find "$installed" >&2
fi
[[ -e $start_menu ]] && fail "the uninstaller left the Start menu shortcut"
bounded 60 wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the program is still in the list of installed programs"
# Asked nothing (silent), the user's settings and sign-in stay.
bounded 60 wine reg query 'HKCU\Software\Exam' >/dev/null 2>&1 || fail "a silent uninstall removed the user's settings"
((stored_sign_in == 2)) || fail "the flow left $stored_sign_in of the 2 tokens in the credential store"
(($(sign_in_entries) == stored_sign_in)) || fail "a silent uninstall removed the stored sign-in"

# With its pages, and "yes" to removing the user's data: the settings, the
# data folders and the stored sign-in go.
step "installing again ($artefacts/install-again.txt)"
bounded 300 wine cmd /c "C:\\setup.exe /S /D=$folder" >"$artefacts/install-again.txt" 2>&1 ||
  fail "the installer failed the second time (exit code $?)"
step "uninstalling with its pages, removing the user's data ($artefacts/uninstall-pages.png)"
bounded 60 wine "$folder\\uninstall.exe" >"$artefacts/uninstall-pages.txt" 2>&1
# Its pages are in Persian: "حذف <title>" is their title, and the question's.
uninstaller="^حذف $title"
if press_in_window "$uninstaller" Return 60; then # the confirmation page's Uninstall
  # Then its question whether the user's data goes too: Yes is the default.
  deadline=$((SECONDS + 120))
  while ((SECONDS < deadline)) && bounded 60 wine reg query 'HKCU\Software\Exam' >/dev/null 2>&1; do
    press_in_window "$uninstaller" Return 5
    sleep 1
  done
  bounded 30 import -window root "$artefacts/uninstall-pages.png" 2>/dev/null
  bounded 60 wine reg query 'HKCU\Software\Exam' >/dev/null 2>&1 && fail "the uninstaller kept the settings though asked to remove them"
  (($(sign_in_entries) == 0)) && [[ -z $(compgen -G "$WINEPREFIX/drive_c/users/*/AppData/*/Exam") ]] ||
    fail "the uninstaller kept the stored sign-in or the data folders though asked to remove them"
else
  fail "no uninstaller window within 60 s in the step: $test_step"
fi

echo "installer-test: screenshots in $artefacts"
exit $status
