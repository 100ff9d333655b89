#!/usr/bin/env bash
# Fails when a Windows program folder would not load on a machine that has
# only Windows: every DLL that a PE file in the folder imports must be in the
# program's own folder or be part of Windows. A DLL that is missing is named
# with the file that imports it, which a start under Wine only says for the
# first one it meets (and for a plugin or a library loaded later, not at all).
# Usage: check-dll-imports.sh <program folder> <system folder>
#   <program folder>  the folder holding exam.exe (the package's folder)
#   <system folder>   the system32 folder of a new Wine prefix: what Windows
#                     itself provides, by name
#
# Every file under the folder that is a PE file (by its "MZ" header, so
# data/app.so counts, whatever a file is named) is read with the cross
# objdump; each must be 64-bit. Windows looks for the DLLs a program and
# the libraries it loads import in the program's folder and the system's
# (never in a plugin's own subfolder), so a name counts as there only in
# the folder's top level, compared without case, as Windows compares.
# The API sets (api-ms-win-*, ext-ms-win-*) are names that the Windows loader
# resolves itself, to whichever system library implements them: part of
# Windows, whether or not Wine keeps a file of that name.
# Wine's system folder also holds libraries that Windows does not ship but
# installs with other programs: the Visual C++ runtime, accepted because the
# installer requires it (and said so), and the older redistributables,
# which count as missing.
set -euo pipefail
(($# == 2)) || { echo "usage: $0 <program folder> <system folder>" >&2; exit 2; }
folder=$(cd "$1" && pwd)
system=$(cd "$2" && pwd)
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || { echo "check-dll-imports: $objdump is missing" >&2; exit 2; }
[[ -f $folder/exam.exe ]] || { echo "check-dll-imports: no exam.exe in $folder" >&2; exit 2; }

# The Visual C++ 2015-2022 runtime (what vc_redist.x64.exe installs).
visual_cpp='^(msvcp140(_[0-9a-z]+)?|vcruntime140(_[0-9a-z]+)?|concrt140|vcomp140)\.dll$'
# Older runtimes and DirectX extras that Wine has built in and Windows lacks.
redistributable='^(msvcp[0-9]+|msvcr[0-9]+|msvcm[0-9]+|mfc[0-9]+.*|atl[0-9]+|vcomp[0-9]*|vcruntime.*|concrt.*|d3dx.*|d3dcompiler_(3[3-9]|4[0-3])|xinput1_[1-3]|xaudio2_[0-7]|x3daudio.*|xapofx.*)\.dll$'

api_set='^(api|ext)-ms-win-.*\.dll$'
# Part of Windows (10 and later) though Wine 8 lacks them.
beyond_wine='^(bcryptprimitives)\.dll$'

declare -A local_names=() system_names=()
while IFS= read -r -d '' name; do
  local_names[${name,,}]=1
done < <(find "$folder" -maxdepth 1 -type f -printf '%f\0')
while IFS= read -r -d '' name; do
  system_names[${name,,}]=1
done < <(find "$system" -maxdepth 1 -type f -iname '*.dll' -printf '%f\0')
((${#system_names[@]} > 100)) || { echo "check-dll-imports: $system holds no system libraries" >&2; exit 2; }

status=0
files=0
program_imports=0
declare -A visual_cpp_users=()
while IFS= read -r -d '' file; do
  magic=
  LC_ALL=C read -r -N 2 magic <"$file" 2>/dev/null || true
  [[ $magic == MZ ]] || continue
  relative=${file#"$folder/"}
  files=$((files + 1))
  # The file's format and the names it imports, nothing else of the dump
  # (export tables run to megabytes).
  if ! dump=$("$objdump" -p "$file" 2>&1 | awk '/file format/ { print "format " $NF } sub(/^[ \t]*DLL Name: /, "") { print "dll " $0 }'); then
    echo "check-dll-imports: $relative cannot be read as a PE file" >&2
    status=1
    continue
  fi
  format=$(sed -n 's/^format //p' <<<"$dump" | head -n1)
  if [[ $format != pei-x86-64 ]]; then
    echo "check-dll-imports: $relative is no 64-bit Windows file (format: ${format:-none})" >&2
    status=1
    continue
  fi
  while read -r dll; do
    [[ -n $dll ]] || continue
    [[ $relative == exam.exe ]] && program_imports=$((program_imports + 1))
    lower=${dll,,}
    if [[ -n ${local_names[$lower]:-} ]]; then
      continue
    elif [[ $lower =~ $visual_cpp && -n ${system_names[$lower]:-} ]]; then
      visual_cpp_users[$lower]+=" $relative"
    elif [[ $lower =~ $api_set || $lower =~ $beyond_wine ]] || [[ -n ${system_names[$lower]:-} && ! $lower =~ $redistributable ]]; then
      continue
    else
      echo "check-dll-imports: $relative imports $dll, which is neither in the program folder nor part of Windows" >&2
      status=1
    fi
  done < <(sed -n 's/^dll //p' <<<"$dump" | tr -d '\r' | sort -u)
done < <(find "$folder" -type f -print0 | sort -z)

((files > 0)) || { echo "check-dll-imports: no PE file in $folder" >&2; exit 1; }
# The program imports the system's libraries at least: none read means the
# import tables were not read, and nothing above was checked.
((program_imports > 0)) || { echo "check-dll-imports: no import read from exam.exe" >&2; exit 1; }
for dll in "${!visual_cpp_users[@]}"; do
  echo "check-dll-imports: from the Visual C++ runtime, which the installer requires: $dll (for${visual_cpp_users[$dll]})"
done
echo "check-dll-imports: $files PE files read in $folder"
exit $status
