#!/usr/bin/env bash
# Makes the Windows release from the Windows program folder: a folder with
# only what the program loads (stripped), a portable zip of it and an
# installer built with NSIS.
#
# What the program loads is found, not listed: the host program and the
# application library, every DLL they import (walked through their import
# tables, recursively, to the system's own DLLs), Qt's plugins of the kinds
# that the Qt modules in that set load, and the QML modules the client's QML
# imports (as Qt's import scanner finds them). Libraries the client loads
# itself when first needed (EXAM_LOADED_LATER) and the program's data
# folders are added by name.
#
# Usage: make-package.sh <program folder> <Qt prefix> <QML source folder> <version> <output folder>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$(cd "$1" && pwd)
qt=$(cd "$2" && pwd)
qml_sources=$(cd "$3" && pwd)
version=$4
out=$(mkdir -p "$5" && cd "$5" && pwd)

name=Velqo
objdump=x86_64-w64-mingw32-objdump
strip=x86_64-w64-mingw32-strip
scanner=${EXAM_QMLIMPORTSCANNER:-/usr/lib/qt6/libexec/qmlimportscanner}
for tool in "$objdump" "$strip" makensis "$scanner"; do
  command -v "$tool" >/dev/null || { echo "make-package: $tool is missing" >&2; exit 1; }
done

# Loaded by the client when first needed, so no import table names them.
loaded_later=(onnxruntime.dll livekit_ffi.dll libmpv-2.dll)
# The program's own data beside it (translations: Qt's own texts in Persian).
data=(qt.conf fonts localization translations)

# A release's installer is LZMA, the smallest; CI's, only tested, takes zlib
# (EXAM_INSTALLER_COMPRESSOR): a quarter of the processor time.
compressor=${EXAM_INSTALLER_COMPRESSOR:-lzma}
zip=$out/$name-$version-win64.zip
setup=$out/$name-$version-win64-setup.exe
# Made again only when the program folder or the recipe changed.
fingerprint=$( (cd "$program" && find . -type f -print0 | sort -z | xargs -0 sha1sum
  cat "$0" "$here/installer.nsi"; echo "$version $compressor") | sha256sum)
if [[ -f $zip && -f $setup && $(cat "$out/fingerprint" 2>/dev/null) == "$fingerprint" ]]; then
  echo "make-package: up to date"
  exit 0
fi
rm -f "$out/fingerprint"

stage=$out/stage
rm -rf "$stage"
mkdir -p "$stage/$name"
root=$stage/$name

copy() { # <path relative to the program folder>
  mkdir -p "$root/$(dirname "$1")"
  cp -p "$program/$1" "$root/$1"
}

# --- Qt plugins and QML modules: the roots that Qt loads by name.
declare -A plugin_kinds=(
  [Qt6Gui.dll]="platforms/qwindows.dll imageformats iconengines"
  [Qt6Network.dll]="tls networkinformation"
  [Qt6Multimedia.dll]="multimedia"
)

# QML modules: each module's own files and the folders inside it that are no
# module of their own (those come only when imported); no type descriptions
# or designer files, which only tools read.
qml_modules=$("$scanner" -rootPath "$qml_sources" -importPath "$program/qml" |
  jq -r '.[] | select(.type == "module" and .path != null) | .path' | sort -u)
for module in $qml_modules; do
  relative=qml/${module#"$program/qml/"}
  [[ -d $program/$relative ]] || { echo "make-package: QML module $module is outside the program folder" >&2; exit 1; }
  while IFS= read -r -d '' file; do
    copy "${file#"$program/"}"
  done < <(find "$program/$relative" -mindepth 1 -maxdepth 1 -type f ! -name '*.qmltypes' -print0)
  while IFS= read -r -d '' folder; do
    [[ -f $folder/qmldir || $(basename "$folder") == designer ]] && continue
    while IFS= read -r -d '' file; do
      copy "${file#"$program/"}"
    done < <(find "$folder" -type f ! -name '*.qmltypes' -print0)
  done < <(find "$program/$relative" -mindepth 1 -maxdepth 1 -type d -print0)
done

# --- Every DLL that the roots import, found in the program folder; a name
# not there is the system's.
declare -A taken=()
queue=(exam.exe data/app.so "${loaded_later[@]}")
# The QML modules' plugins import Qt's libraries too.
if [[ -d $root/qml ]]; then
  while IFS= read -r -d '' file; do
    queue+=("qml/$file")
  done < <(find "$root/qml" -iname '*.dll' -printf '%P\0')
fi

declare -A present=()
while IFS= read -r -d '' file; do
  present[${file,,}]=$file
done < <(find "$program" -maxdepth 1 -iname '*.dll' -printf '%f\0')

add_plugins_for() { # <Qt module DLL>
  local entry
  for entry in ${plugin_kinds[$1]:-}; do
    if [[ -f $program/$entry ]]; then
      queue+=("$entry")
    elif [[ -d $program/$entry ]]; then
      while IFS= read -r -d '' file; do
        queue+=("$entry/$file")
      done < <(find "$program/$entry" -maxdepth 1 -iname '*.dll' -printf '%f\0')
    fi
  done
}

while ((${#queue[@]})); do
  item=${queue[0]}
  queue=("${queue[@]:1}")
  [[ -n ${taken[$item]:-} ]] && continue
  [[ -f $program/$item ]] || { echo "make-package: $item is missing from $program" >&2; exit 1; }
  taken[$item]=1
  copy "$item"
  [[ $item == */* ]] || add_plugins_for "$item"
  while read -r dll; do
    local_name=${present[${dll,,}]:-}
    [[ -n $local_name && -z ${taken[$local_name]:-} ]] && queue+=("$local_name")
  done < <("$objdump" -p "$program/$item" | sed -n 's/^\s*DLL Name: //p')
done

for entry in "${data[@]}"; do
  [[ -e $program/$entry ]] || { echo "make-package: $entry is missing from $program" >&2; exit 1; }
  cp -rp "$program/$entry" "$root/"
done

# --- Stripped: debug information only in what was built with it (the MinGW
# builds); the MSVC-built DLLs carry none and stay as they are.
while IFS= read -r -d '' file; do
  if "$objdump" -h "$file" | grep -q '\.debug_'; then
    "$strip" --strip-debug "$file"
  fi
done < <(find "$root" -type f \( -iname '*.dll' -o -iname '*.exe' -o -name '*.so' \) -print0)

# --- The portable zip: the folder itself.
rm -f "$zip"
(cd "$stage" && cmake -E tar cf "$zip" --format=zip -- "$name")

# --- The installer: NSIS needs every file and folder by name, so that the
# uninstaller removes exactly what was installed and nothing a user put there.
lists=$out/nsis
mkdir -p "$lists"
{
  while IFS= read -r -d '' folder; do
    relative=${folder#"$root"}
    printf 'SetOutPath "$INSTDIR%s"\n' "${relative//\//\\}"
    while IFS= read -r -d '' file; do
      printf 'File "%s"\n' "$file"
    done < <(find "$folder" -mindepth 1 -maxdepth 1 -type f -print0 | sort -z)
  done < <(find "$root" -type d -print0 | sort -z)
} >"$lists/install-files.nsh"
{
  while IFS= read -r -d '' file; do
    relative=${file#"$root"/}
    printf 'Delete "$INSTDIR\\%s"\n' "${relative//\//\\}"
  done < <(find "$root" -type f -print0 | sort -z)
  # Deepest folders first; a folder that still holds something stays.
  while IFS= read -r -d '' folder; do
    relative=${folder#"$root"/}
    printf 'RMDir "$INSTDIR\\%s"\n' "${relative//\//\\}"
  done < <(find "$root" -mindepth 1 -type d -print0 | sort -rz)
} >"$lists/uninstall-files.nsh"

makensis -V2 -INPUTCHARSET UTF8 \
  "-DPRODUCT=$name" "-DVERSION=$version" "-DOUTFILE=$setup" "-DCOMPRESSOR=$compressor" \
  "-DINSTALL_FILES=$lists/install-files.nsh" "-DUNINSTALL_FILES=$lists/uninstall-files.nsh" \
  "$here/installer.nsi"
echo "$fingerprint" >"$out/fingerprint"
echo "make-package: $zip"
echo "make-package: $setup"
