#!/usr/bin/env bash
# The release's stand-in check on fixtures of its own: a variable read by
# demo-only code (a demo folder's file, an #ifdef EXAM_DEMO_STANDINS block)
# that is not listed as a switch is found, while reads in the release's own
# code (outside the block, in its #else) are not; and a release binary that
# names a switch (the test-pattern camera's among them), in UTF-8 or UTF-16,
# is found, while a clean one passes.
#
#   CheckNoDemoStandinsTest.sh <source tree>
set -uo pipefail
root=${1:?source tree}
check=$root/scripts/check-no-demo-standins.py
work=$(mktemp -d) || { echo "FAIL: no temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0

# <file under app/>|<its text>|<what the check must say, or "clean">
cases=(
  'features/camera/demo/Pattern.cpp|return qEnvironmentVariableIntValue("EXAM_CAMERA_STANDIN") == 1;|clean'
  'features/camera/demo/Pattern.cpp|return qEnvironmentVariableIntValue("EXAM_FACE_STANDIN") == 1;|reads EXAM_FACE_STANDIN'
  'shared/Devices.cpp|#ifdef EXAM_DEMO_STANDINS\nif (qgetenv("EXAM_MIC_STANDIN") == "1") {}\n#endif|reads EXAM_MIC_STANDIN'
  'shared/Devices.cpp|#if defined(EXAM_DEMO_STANDINS)\n#ifdef Q_OS_WIN\n#endif\nqEnvironmentVariable("EXAM_NESTED");\n#endif|reads EXAM_NESTED'
  'shared/Devices.cpp|#ifdef EXAM_DEMO_STANDINS\n#else\nqEnvironmentVariable("EXAM_PAIRING_PORT");\n#endif|clean'
  'shared/Devices.cpp|const int port = qEnvironmentVariableIntValue("EXAM_PAIRING_PORT");|clean'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file text want <<<"$entry"
  tree=$work/tree
  rm -rf "$tree"
  mkdir -p "$(dirname "$tree/app/$file")"
  printf '%b\n' "$text" >"$tree/app/$file"
  out=$(python3 "$check" switches "$tree" 2>&1)
  status=$?
  if [[ $want == clean ]]; then
    ((status == 0)) || { echo "FAIL: $file with '$text' should pass: $out"; failures=$((failures + 1)); }
  elif ((status == 0)) || ! grep -qF "$want" <<<"$out"; then
    echo "FAIL: $file with '$text' should fail with '$want': $out"
    failures=$((failures + 1))
  fi
done

# <encoding>|<text in the binary>|<found|clean>
binaries=(
  'utf-8|EXAM_CAMERA_STANDIN|found'
  'utf-16le|EXAM_CAMERA_STANDIN|found'
  'utf-16le|EXAM_VPN_STANDIN|found'
  'utf-8|EXAM_CAMERA|clean'
)
for entry in "${binaries[@]}"; do
  IFS='|' read -r encoding text want <<<"$entry"
  folder=$work/stage
  rm -rf "$folder"
  mkdir -p "$folder"
  { printf 'MZ\0padding\0'; printf '%s' "$text" | iconv -f utf-8 -t "$encoding"; printf '\0'; } >"$folder/app.dll"
  out=$(python3 "$check" binaries "$folder" 2>&1)
  status=$?
  got=clean
  ((status != 0)) && grep -qF "names $text" <<<"$out" && got=found
  [[ $got == "$want" ]] || { echo "FAIL: $text in $encoding: $want expected, $got: $out"; failures=$((failures + 1)); }
done

if ((failures)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases as expected"
