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
#   - In every binary: the source root, the build root (as given and with
#     links resolved), this machine's home folders ($HOME and those under
#     /home).
#   - In the project's own binaries (the host program, its libraries and
#     plugins, data/app.so): also anything under /usr/.
# The Qt DLLs, the MinGW runtime, ONNX Runtime and what sits in subfolders
# other than data/ (Qt's plugins and QML imports) were built elsewhere and
# are held to the first list only: Qt's DLLs keep paths of the machine that
# built Qt (/build/qt-win/... in Qt6Quick.dll and Qt6SpatialAudio.dll) and
# Qt Network's list of Unix certificate folders (/usr/lib/ssl/certs/...),
# none of which names this machine's files.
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

# This machine's paths, each as given and with links resolved; none may be
# the root folder itself.
machine=()
add_machine_path() {
  local path=${1%/}
  [[ -n $path ]] || return 0
  machine+=("$path")
  local real
  real=$(realpath -m "$path" 2>/dev/null || true)
  real=${real%/}
  [[ -n $real && $real != "$path" ]] && machine+=("$real")
  return 0
}
add_machine_path "$source_root"
add_machine_path "$build_root"
[[ -n ${HOME:-} && $HOME != / ]] && add_machine_path "$HOME/"
for home in /home/*/; do
  [[ -d $home ]] && add_machine_path "$home"
done
# A home folder is matched with its slash ("/home/ann/"), so that a folder
# "/home/ann" does not match the application's routes ("/home/annRoute").
patterns=()
for path in "${machine[@]}"; do
  case $path in
    /home/* | "${HOME%/}") patterns+=("$path/") ;;
    *) patterns+=("$path") ;;
  esac
done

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
  found=$(grep -F -- "$(printf '%s\n' "${patterns[@]}")" "$work/strings" || true)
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
echo "check-no-build-paths: $checked binaries ($own of the project's own) in $folder; looked for: ${patterns[*]}, and /usr/ in the project's own"
if ((failed)); then
  echo "check-no-build-paths: $failed of them hold a path of the build machine (above)" >&2
  exit 1
fi
echo "check-no-build-paths: none holds a path of the build machine"
