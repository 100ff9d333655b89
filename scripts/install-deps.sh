#!/usr/bin/env bash
# Installs the Debian and npm packages that are missing:
#   install-deps.sh run   what building and running the client needs
#                         (scripts/apt-packages.txt; the npm packages of the
#                         local exam service and of the fonts)
#   install-deps.sh [all] that and what the tests, the lint step, the
#                         benchmarks, the Windows leg and the live rooms need
#                         (scripts/apt-packages-test.txt; every npm folder)
# Idempotent: when everything is present it only checks and returns.
# Packages are installed with apt-get, which needs root: as another user the
# script runs it through sudo.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-all}
case $mode in
  run) lists=("$root/scripts/apt-packages.txt") ;;
  all) lists=("$root/scripts/apt-packages.txt" "$root/scripts/apt-packages-test.txt") ;;
  *) echo "usage: $0 [run|all]" >&2; exit 2 ;;
esac

mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "${lists[@]}" | tr -d ' ' | sort -u)
missing=()
for pkg in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
# Node.js may come from elsewhere than Debian; any node 18+ with npm serves.
if command -v node >/dev/null && command -v npm >/dev/null; then
  missing=("${missing[@]/nodejs}")
  missing=($(printf '%s\n' "${missing[@]}" | sed '/^$/d'))
elif ! printf '%s\n' "${missing[@]}" | grep -qx npm; then
  missing+=(npm)
fi
if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  as_root=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: installing packages needs root; run this as root or install sudo" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
echo "install-deps: all present"
