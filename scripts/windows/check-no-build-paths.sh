#!/usr/bin/env bash
# Fails when a Windows binary of a program folder holds an absolute path of
# the build machine: the program must take nothing from the machine that
# built it, and its files must not name its folders.
# Usage: check-no-build-paths.sh <folder> <source root> <build root> [--skip <glob>]...
#   <folder>   the Windows program folder (build/windows-app/bin, or the
#              package's folder)
#   --skip     leaves out the files whose name matches <glob> (the test and
#              benchmark programs that the build puts beside the program)
#
# Every .exe, .dll and .so under <folder> is stripped (a copy, with
# x86_64-w64-mingw32-strip: the package ships no debug information) and its
# strings read, both 8-bit and UTF-16 (QStringLiteral's). A finding names
# the file and the path found.
#   - In every binary: any absolute path under a top-level folder where a
#     build machine keeps its files: the home folders (/root, each user's
#     under /home, $HOME),
#     the temporary folders (/tmp, /var/tmp, $TMPDIR), the Windows
#     libraries' cache ($EXAM_DEPS_CACHE), and the top-level folders of the
#     source and build roots (/work, say), as given and with links resolved.
#   - In the project's own binaries (the host program, its libraries and
#     plugins, data/app.so): also anything under /usr/.
# A few strings of libraries built elsewhere look like such paths without
# naming this machine's files; build-path-allow-list.txt lists them, each
# with why. Qt's DLLs, the MinGW runtime, ONNX Runtime and what sits in
# subfolders other than data/ (Qt's plugins and QML imports) are not held to
# the /usr/ rule: Qt Network carries its list of Unix certificate folders.
set -euo pipefail

usage() {
  echo "usage: $0 <folder> <source root> <build root> [--skip <glob>]..." >&2
  exit 2
}
(($# >= 3)) || usage
folder=$(cd "$1" && pwd)
source_root=$2
build_root=$3
shift 3
skips=()
while (($#)); do
  case $1 in
    --skip) (($# >= 2)) || usage; skips+=("$2"); shift 2 ;;
    *) usage ;;
  esac
done

strip_tool=$(command -v x86_64-w64-mingw32-strip || true)
[[ -n $strip_tool ]] || { echo "check-no-build-paths: x86_64-w64-mingw32-strip is missing (mingw-w64)" >&2; exit 2; }
command -v strings >/dev/null || { echo "check-no-build-paths: strings is missing (binutils)" >&2; exit 2; }

# The top-level folders where this machine keeps files: a path under any of
# them in a Windows binary was taken from the machine that built it.
# Under /home, only the users' folders: the client's own routes are named
# "/home/...".
tops=(/root /tmp /var/tmp)
for home in /home/*/; do
  [[ -d $home ]] && tops+=("${home%/}")
done
add_top() { # <path>: its first one or two levels (/work, /var/tmp), and its real one
  local path
  for path in "$1" "$(realpath -m "$1" 2>/dev/null || true)"; do
    [[ $path == /?* ]] || continue
    local first=${path#/}
    first=/${first%%/*}
    case $first in
      /var | /usr | /opt | /srv | /mnt | /media | /home)
        local rest=${path#"$first"/}
        tops+=("$first/${rest%%/*}")
        ;;
      *) tops+=("$first") ;;
    esac
  done
}
add_top "$source_root"
add_top "$build_root"
[[ -n ${HOME:-} && $HOME != / ]] && add_top "$HOME"
[[ -n ${TMPDIR:-} ]] && add_top "$TMPDIR"
add_top "${EXAM_DEPS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/exam-client-deps}"
mapfile -t tops < <(printf '%s\n' "${tops[@]}" | sort -u)
# A path starts the string, follows a character that cannot end a word of a
# longer path ("/root/x" but not "/api/root/x" or "a.tmp/x"), or a compiler
# option's letter ("-I/tmp/x").
escaped=$(printf '%s\n' "${tops[@]}" | sed 's/[.[\*^$]/\\&/g' | paste -sd '|')
machine_pattern="(^|[^A-Za-z0-9_./-]|-[A-Za-z])($escaped)/"
allow_list="$(dirname "$0")/build-path-allow-list.txt"
allowed() { # filters out the allow-list's strings
  grep -v -F -f <(sed -e '/^#/d' -e '/^$/d' "$allow_list") || true
}

third_party() { # <path relative to the folder>
  case $1 in
    data/*) return 1 ;;
    */*) return 0 ;;
  esac
  case ${1##*/} in
    Qt6*.dll | libqt6keychain.dll | libstdc++-6.dll | libgcc_s_seh-1.dll | libwinpthread-1.dll | \
      onnxruntime*.dll | DirectML.dll | livekit_ffi.dll) return 0 ;;
  esac
  return 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

checked=0 failed=0 own=0
while IFS= read -r -d '' file; do
  relative=${file#"$folder"/}
  name=${relative##*/}
  skip=
  for glob in "${skips[@]}"; do
    # shellcheck disable=SC2053
    [[ $name == $glob ]] && skip=1
  done
  [[ -n $skip ]] && continue
  copy="$work/binary"
  if ! "$strip_tool" -o "$copy" "$file" 2>/dev/null; then
    cp "$file" "$copy"
  fi
  { strings -a -n 5 "$copy"; strings -a -n 5 -e l "$copy"; } >"$work/strings"
  checked=$((checked + 1))
  found=$({ grep -E -- "$machine_pattern" "$work/strings" || true; } | allowed)
  if ! third_party "$relative"; then
    own=$((own + 1))
    found+=$'\n'$(grep -E -- '(^|[^A-Za-z0-9_.-])/usr/' "$work/strings" || true)
  fi
  found=$(sed '/^$/d' <<<"$found" | sort -u)
  if [[ -n $found ]]; then
    failed=$((failed + 1))
    while IFS= read -r line; do
      echo "check-no-build-paths: $relative: $line"
    done <<<"$found"
  fi
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' -o -iname '*.so' \) -print0 | sort -z)

if ((checked == 0)); then
  echo "check-no-build-paths: no Windows binary under $folder" >&2
  exit 1
fi
echo "check-no-build-paths: $checked binaries ($own of the project's own) in $folder; looked for paths under ${tops[*]}, and /usr/ in the project's own"
if ((failed)); then
  echo "check-no-build-paths: $failed of them hold a path of the build machine (above)" >&2
  exit 1
fi
echo "check-no-build-paths: none holds a path of the build machine"
