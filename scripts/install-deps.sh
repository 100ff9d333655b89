#!/usr/bin/env bash
# Installs the Debian and npm packages that are missing:
#   install-deps.sh run   what building and running the client needs
#                         (scripts/apt-packages.txt; the npm packages of the
#                         local exam service and of the fonts)
#   install-deps.sh [all] that and what the tests, the lint step, the
#                         benchmarks, the Windows leg and the live rooms need
#                         (scripts/apt-packages-test.txt and
#                         apt-packages-windows-libs.txt; every npm folder)
# Idempotent: when everything is present it only checks and returns.
# Packages are installed with apt-get, which needs root: as another user the
# script runs it through sudo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-all}
windows_libs_list=$root/scripts/apt-packages-windows-libs.txt
case $mode in
  run) lists=("$root/scripts/apt-packages.txt") ;;
  all) lists=("$root/scripts/apt-packages.txt" "$root/scripts/apt-packages-test.txt" "$windows_libs_list") ;;
  *) echo "usage: $0 [run|all]" >&2; exit 2 ;;
esac

read_lists() {
  sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$@" | tr -d ' ' | sort -u
}
mapfile -t wanted < <(read_lists "${lists[@]}")
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# Node.js may come from elsewhere than Debian; any node 18+ with npm serves.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}")
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sed '/^$/d')
elif ! printf '%s\n' "${missing[@]}" | grep -qx npm; then
  missing+=(npm)
fi
as_root=()
apt_install() {
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "$@"
}
# For `all`, what the Windows libraries' recipes need (and npm) is installed
# first, and the rest in the background while those libraries build below:
# dpkg works on one core for minutes on a new machine, and the builds fill
# the others. The script waits for it before it ends, failed or not, so that
# no install is cut off halfway.
background_pid=
background_log=
wait_for_background_install() {
  [[ -n $background_pid ]] || return 0
  local status=0
  wait "$background_pid" || status=$?
  background_pid=
  if ((status)); then
    cat "$background_log" >&2
    echo "install-deps: installing the packages above failed" >&2
  fi
  rm -f "$background_log"
  return "$status"
}
trap wait_for_background_install EXIT
if ((${#missing[@]})); then
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: installing packages needs root; run this as root or install sudo" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  first=("${missing[@]}")
  later=()
  if [[ $mode == all ]]; then
    mapfile -t early < <(read_lists "$windows_libs_list"; printf '%s\n' nodejs npm)
    first=()
    for pkg in "${missing[@]}"; do
      if printf '%s\n' "${early[@]}" | grep -qxF -- "$pkg"; then first+=("$pkg"); else later+=("$pkg"); fi
    done
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  if ((${#first[@]})); then
    echo "install-deps: installing ${first[*]}"
    apt_install "${first[@]}"
  fi
  if ((${#later[@]})); then
    echo "install-deps: installing ${later[*]} (beside what follows)"
    background_log=$(mktemp)
    apt_install "${later[@]}" >"$background_log" 2>&1 &
    background_pid=$!
  fi
fi

# npm packages: running needs the local exam service, the fake LiveKit
# server it hands rooms on, the fonts and the phone stand-in; the tests also
# need the other peers under tools/.
if [[ $mode == run ]]; then
  bash "$root/scripts/npm-ci.sh" tools/exam-service tools/fake-livekit tools/fonts tools/phone-standin
else
  mapfile -t locks < <(find "$root" -name package-lock.json -not -path '*/node_modules/*' -not -path "$root/build*")
  bash "$root/scripts/npm-ci.sh" "${locks[@]%/package-lock.json}"
fi

# Extra fetches (fonts, runtime libraries) live in scripts/deps/*.sh; each is
# told the mode in EXAM_DEPS_MODE (the Windows libraries are built only for
# `all`).
for extra in "$root"/scripts/deps/*.sh; do
  [[ -e "$extra" ]] && EXAM_DEPS_MODE=$mode bash "$extra"
done
wait_for_background_install || exit 1
echo "install-deps: all present"
