#!/usr/bin/env bash
# The Windows release as a user meets it, in a Wine prefix of its own made
# for this run, whose Z: drive (the Linux file system) is gone once the
# installer is copied in: a silent install into a folder whose name holds
# Persian letters and a space; the installed program through the client
# flow (launcher, model download, sign-in, catalogue, every icon drawn as an
# icon) against the local exam service over loopback; the program started
# without ONNX Runtime, which must come up and say what is missing; and the
# uninstaller, which must leave no program file and keep the user's data.
# Usage: installer-test.sh <state> <setup.exe> <service.json> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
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
"$here/session-stop.sh" "$state" >/dev/null 2>&1
rm -rf "$state/prefix"
"$here/session-start.sh" "$state" || exit 1
trap '"$here/session-stop.sh" "$state" >/dev/null 2>&1' EXIT
source "$here/env.sh" "$state"
source "$here/program.sh"
installed="$WINEPREFIX/drive_c/Program Files/آزمون آنلاین"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$title.lnk"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$title"
rm -f "$artefacts"/*.png "$artefacts"/*.txt

cp "$setup" "$WINEPREFIX/drive_c/setup.exe"
rm -f "$WINEPREFIX/dosdevices/z:"
# Wine maps the current folder to a drive; ours is now on none.
cd "$WINEPREFIX/drive_c"
if [[ $(wine cmd /c 'if exist Z:\usr (echo visible) else (echo hidden)' | tr -d '\r') != hidden ]]; then
  echo "installer-test: the Linux file system is still visible as Z:" >&2
  exit 1
fi

# The installer takes its folder unquoted and last (/D=), which only a
# command line passed as it is can give.
if ! wine cmd /c "C:\\setup.exe /S /D=$folder" >"$artefacts/install.txt" 2>&1; then
  fail "the installer failed (exit code $?)"
fi
for file in exam.exe uninstall.exe data/app.so qt.conf; do
  [[ -f $installed/$file ]] || fail "the installer left out $file"
done
[[ -f $start_menu ]] || fail "no Start menu shortcut"
wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 || fail "the program is not in the list of installed programs"
if ((status != 0)); then
  exit 1
fi

# The installed program through the client's flow; the prefix has no
# DejaVu to fall back to.
APP_FLOW_FONTDIR= "$here/app-flow-test.sh" "$state" "$folder\\exam.exe" "$service_info" "$artefacts/flow" ||
  fail "the installed program's flow failed (above)"

# Without ONNX Runtime the program still comes up, and says what is missing.
rm -f "$installed/onnxruntime.dll"
export WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QUICK_BACKEND=software
if start_program "$artefacts/output-no-runtime.txt" "$folder\\exam.exe"; then
  said=
  for _ in $(seq 120); do
    grep -q 'onnxruntime\.dll' "$artefacts/output-no-runtime.txt" && said=1 && break
    sleep 0.5
  done
  settled_screenshot "$artefacts/no-runtime.png"
  stop_program
  [[ -n $said ]] || fail "without onnxruntime.dll the program did not say what is missing"
fi
cat "$artefacts/output-no-runtime.txt"

# The uninstaller runs from a copy of itself in the temporary folder, so
# `wine` returns before it is done: wait until the folder is gone.
wine "$folder\\uninstall.exe" /S >"$artefacts/uninstall.txt" 2>&1
for _ in $(seq 120); do
  [[ -e $installed ]] || break
  sleep 0.5
done
if [[ -e $installed ]]; then
  fail "the uninstaller left files behind:"
  find "$installed" >&2
fi
[[ -e $start_menu ]] && fail "the uninstaller left the Start menu shortcut"
wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the program is still in the list of installed programs"
# Asked nothing (silent), the user's settings stay.
wine reg query 'HKCU\Software\Exam' >/dev/null 2>&1 || fail "a silent uninstall removed the user's settings"

echo "installer-test: screenshots in $artefacts"
exit $status
