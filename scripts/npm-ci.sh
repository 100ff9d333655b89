#!/usr/bin/env bash
# Installs the npm packages of each folder given (relative to the tree's
# root, or absolute) with `npm ci` when its node_modules is missing, or is
# older than its package-lock.json and no longer holds what package.json
# asks for (`npm ls`, which needs no network).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for dir in "$@"; do
  [[ $dir == /* ]] || dir=$root/$dir
  if [[ -d $dir/node_modules ]]; then
    [[ $dir/package-lock.json -nt $dir/node_modules/.package-lock.json ]] || continue
    (cd "$dir" && npm ls --all >/dev/null 2>&1) && continue
  fi
  if ! command -v npm >/dev/null; then
    echo "npm-ci: npm is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
  echo "npm-ci: npm ci in ${dir#$root/}"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
done
