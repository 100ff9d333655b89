#!/usr/bin/env bash
# Installs every Debian and npm package that the build and the tests need.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root"/scripts/apt-packages.txt | tr -d ' ')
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
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages: each folder with a package-lock.json gets `npm ci` when its
# node_modules is missing or older than the lock.
while IFS= read -r lock; do
  dir=$(dirname "$lock")
  if [[ ! -d "$dir/node_modules" || "$lock" -nt "$dir/node_modules/.package-lock.json" ]]; then
    echo "install-deps: npm ci in ${dir#$root/}"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
done < <(find "$root" -name package-lock.json -not -path '*/node_modules/*' -not -path "$root/build*")

# Extra fetches (fonts, runtime libraries) live in scripts/deps/*.sh.
for extra in "$root"/scripts/deps/*.sh; do
  [[ -e "$extra" ]] && bash "$extra"
done
echo "install-deps: all present"
