#!/usr/bin/env bash
# The lint step: run it before committing; CI runs it after the build.
#
#   scripts/lint.sh [--base <ref>]     everything cheap: the clang-format check of every C/C++ file under
#                                      version control, qmllint through the build's *_qmllint targets, the
#                                      layer check, and clang-tidy on the C++ files changed since <ref>
#                                      (default origin/main; skipped with a note when there is none)
#   scripts/lint.sh --fix [FILE...]    clang-format in place (the whole tree, or the files given)
#   scripts/lint.sh --tidy-all         clang-tidy over every C++ source of the build (slow: minutes per
#                                      hundred files; for developers, not for CI)
#   scripts/lint.sh --format-check FILE...   one step on the given files only
#   scripts/lint.sh --qmllint FILE...        (qmllint runs with the build's QML import paths)
#   scripts/lint.sh --tidy FILE...
#   scripts/lint.sh --layers [--root DIR]
#
# Options: --build-dir DIR (default build, or $EXAM_BUILD_DIR), -j N (default $EXAM_LINT_JOBS or 3).
# Tools: $CLANG_FORMAT, $CLANG_TIDY, $QMLLINT override the ones found on PATH.
#
# Each finding is printed once, as `path:line: what`; the exit status is 1 when there is any finding,
# 2 when a step could not run.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${EXAM_BUILD_DIR:-$root/build}
jobs=${EXAM_LINT_JOBS:-3}
mode=all
base=
layers_root=$root
files=()

# The C/C++ files the format check and --fix cover, and what they leave out
# (generated or third-party code, if any is ever added).
source_dirs=(app libs tests bench host embedder plugin plugins)
source_pattern='\.(c|cc|cpp|cxx|h|hh|hpp)$'
exclude_pattern='(^|/)(third_party|3rdparty|vendor)/|\.pb\.(h|cc)$'

usage() {
    sed -n '2,/^set -uo/{/^set -uo/d;s/^# \{0,1\}//;p}' "$0"
    exit "${1:-0}"
}

while (($#)); do
    case $1 in
        --base) base=${2:?--base needs a ref}; shift 2 ;;
        --build-dir) build=$(cd "${2:?--build-dir needs a folder}" 2>/dev/null && pwd || echo "$2"); shift 2 ;;
        -j) jobs=${2:?-j needs a number}; shift 2 ;;
        -j*) jobs=${1#-j}; shift ;;
        --root) layers_root=${2:?--root needs a folder}; shift 2 ;;
        --fix) mode=fix; shift ;;
        --tidy-all) mode=tidy-all; shift ;;
        --format-check) mode=format-check; shift ;;
        --qmllint) mode=qmllint; shift ;;
        --tidy) mode=tidy; shift ;;
        --layers) mode=layers; shift ;;
        -h|--help) usage 0 ;;
        --) shift; files+=("$@"); break ;;
        -*) echo "lint: unknown option $1" >&2; usage 2 >&2 ;;
        *) files+=("$1"); shift ;;
    esac
done

case $mode in
    format-check|qmllint|tidy)
        ((${#files[@]})) || { echo "lint: --$mode needs the files to check" >&2; exit 2; } ;;
esac

clang_format=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
clang_tidy=${CLANG_TIDY:-$(command -v clang-tidy-14 || command -v clang-tidy || true)}
qmllint=${QMLLINT:-$(command -v qmllint6 || { d=$(qtpaths6 --query QT_HOST_BINS 2>/dev/null) && [[ -x $d/qmllint ]] && echo "$d/qmllint"; } || command -v qmllint || true)}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

findings=0   # number of findings over all steps
broken=0     # a step that could not run

note() { echo "lint: $*" >&2; }
found() { findings=$((findings + $1)); }

# Paths as the developer sees them: relative to the tree when inside it.
relative() { sed -e "s|$root/||g"; }

# Every C/C++ file of the tree under version control.
tree_sources() {
    if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$root" ls-files -- "${source_dirs[@]}"
    else
        (cd "$root" && find "${source_dirs[@]}" -type f 2>/dev/null)
    fi | grep -E "$source_pattern" | grep -vE "$exclude_pattern" | sed "s|^|$root/|"
}

need_clang_format() {
    [[ -n $clang_format ]] || { note "clang-format not found (Debian: clang-format)"; broken=1; return 1; }
    local version
    version=$("$clang_format" --version | grep -oE 'version [0-9]+' | grep -oE '[0-9]+')
    [[ $version == 14 ]] || note "clang-format $version: the style is written for version 14 (Debian 12), results may differ"
}

# clang-format check: one line per file that is not formatted, naming its first changed line.
format_check() {
    need_clang_format || return
    local list=$tmp/format-files
    printf '%s\n' "$@" > "$list"
    export clang_format root tmp
    # shellcheck disable=SC2016
    xargs -d '\n' -P "$jobs" -n 16 bash -c '
        formatted=$(mktemp -p "$tmp")
        for f; do
            if [[ ! -f $f ]]; then echo "$f: no such file"; continue; fi
            "$clang_format" --style="file:$root/.clang-format" --assume-filename="$f" < "$f" > "$formatted" || {
                echo "$f: clang-format failed"; continue; }
            changes=$(diff "$f" "$formatted" | grep -E "^[0-9]")
            [[ -z $changes ]] && continue
            first=$(head -n1 <<<"$changes" | sed -E "s/^([0-9]+).*/\1/")
            echo "$f:$first: not clang-formatted ($(wc -l <<<"$changes") change(s); scripts/lint.sh --fix $f)"
        done' _ < "$list" | relative | sort > "$tmp/format-out"
    cat "$tmp/format-out"
    found "$(wc -l < "$tmp/format-out")"
}

format_fix() {
    need_clang_format || return
    printf '%s\n' "$@" | xargs -d '\n' -P "$jobs" -n 16 "$clang_format" --style="file:$root/.clang-format" -i
}

# Configures the build when it has no compilation database yet.
ensure_configured() {
    [[ -f $build/compile_commands.json ]] && return 0
    note "no $build/compile_commands.json: configuring"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || {
        note "configuring failed"; broken=1; return 1; }
}

# qmllint through the build's generated targets: each module's QML files with the module's own import
# paths and resources. Qt 6.4's qmllint exits non-zero on any warning-level message, so a warning fails
# its target. Ninja's own lines are dropped; qmllint's messages are printed once each.
qmllint_targets() {
    ensure_configured || return
    cmake --build "$build" --parallel "$jobs" --target all_qmllint -- -k 0 > "$tmp/qmllint-out" 2>&1
    local status=$?
    grep -vE '^\[[0-9]+/[0-9]+\] |^ninja: |^FAILED: |^cd .*qmllint ' "$tmp/qmllint-out" | relative > "$tmp/qmllint-msgs"
    if ((status)); then
        cat "$tmp/qmllint-msgs"
        local warnings
        warnings=$(grep -c '^Warning: ' "$tmp/qmllint-msgs")
        ((warnings)) || { note "qmllint targets failed without a warning (see above)"; warnings=1; }
        found "$warnings"
    fi
}

# qmllint on the given files, with the build's QML modules and Qt's on the import path.
qmllint_files() {
    [[ -n $qmllint ]] || { note "qmllint not found (Debian: qt6-declarative-dev-tools)"; broken=1; return; }
    local qt_qml
    qt_qml=$(qtpaths6 --query QT_INSTALL_QML 2>/dev/null || qmake6 -query QT_INSTALL_QML 2>/dev/null)
    [[ -d $build/qml ]] || note "$build/qml does not exist yet: build first, or the project's imports will not resolve"
    "$qmllint" --bare -I "$build/qml" ${qt_qml:+-I "$qt_qml"} "$@" > "$tmp/qmllint-msgs" 2>&1
    local status=$?
    relative < "$tmp/qmllint-msgs"
    if ((status)); then
        local warnings
        warnings=$(grep -c '^Warning: ' "$tmp/qmllint-msgs")
        ((warnings)) || warnings=1
        found "$warnings"
    fi
}

layers() {
    local status
    python3 "$root/scripts/check-layers.py" --root "$layers_root" > "$tmp/layers-out"
    status=$?
    cat "$tmp/layers-out"
    case $status in
        0) ;;
        1) found "$(wc -l < "$tmp/layers-out")" ;;
        *) broken=1 ;;
    esac
}

# clang-tidy with the tree's .clang-tidy, reporting the project's headers (not the build's generated
# ones). A header's finding shows up once per unit that includes it: printed once.
tidy() {
    [[ -n $clang_tidy ]] || { note "clang-tidy not found (Debian: clang-tidy)"; broken=1; return; }
    ensure_configured || return
    local header_filter
    header_filter="^$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$root")/($(IFS='|'; echo "${source_dirs[*]}"))/"
    printf '%s\n' "$@" > "$tmp/tidy-files"
    note "clang-tidy on $# file(s), $jobs at a time"
    # The modules force-include a header that GCC precompiled, which clang
    # cannot read: clang-tidy gets the build's commands without it.
    mkdir -p "$tmp/tidy-database"
    python3 - "$build/compile_commands.json" "$tmp/tidy-database/compile_commands.json" <<'PY' || { note "cannot write the compilation database for clang-tidy"; broken=1; return; }
import json, re, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = re.sub(r" -include \S*cmake_pch\.hxx| -Winvalid-pch", "", entry["command"])
json.dump(entries, open(sys.argv[2], "w"))
PY
    local database=$tmp/tidy-database
    export clang_tidy build root header_filter database
    # shellcheck disable=SC2016
    xargs -d '\n' -P "$jobs" -n 1 bash -c '
        "$clang_tidy" -p "$database" --config-file="$root/.clang-tidy" --header-filter="$header_filter" \
            --quiet "$1" 2>&1 || echo "$1:0:0: error: clang-tidy failed [clang-tidy]"' _ \
        < "$tmp/tidy-files" > "$tmp/tidy-raw"
    grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' "$tmp/tidy-raw" | relative | sort -u > "$tmp/tidy-out"
    if [[ -f $tmp/tidy-report-only ]]; then
        awk -F: 'NR == FNR { only[$0] = 1; next } $1 in only' "$tmp/tidy-report-only" "$tmp/tidy-out" > "$tmp/tidy-kept"
        mv "$tmp/tidy-kept" "$tmp/tidy-out"
    fi
    cat "$tmp/tidy-out"
    found "$(wc -l < "$tmp/tidy-out")"
}

# The C++ sources of the build's compilation database under the tree's source folders.
database_sources() {
    python3 - "$build/compile_commands.json" "$root" "${source_dirs[@]}" <<'EOF'
import json, sys, os
database, root, dirs = sys.argv[1], sys.argv[2], sys.argv[3:]
prefixes = tuple(os.path.join(root, d) + os.sep for d in dirs)
seen = set()
for entry in json.load(open(database)):
    path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if path.startswith(prefixes) and path not in seen:
        seen.add(path)
        print(path)
EOF
}

# The C/C++ files changed since the merge base with $base (committed or not).
changed_files() {
    local merge_base
    merge_base=$(git -C "$root" merge-base "$base" HEAD) || return 1
    local names
    names=$(git -C "$root" diff --name-only --diff-filter=d "$merge_base" -- "${source_dirs[@]}") || return 1
    # No changed file is an empty list, not a failure.
    grep -E "$source_pattern" <<<"$names" | grep -vE "$exclude_pattern" | sed "s|^|$root/|" || true
}

# The sources clang-tidy compiles to see the changed files: each changed
# source, and for a changed header its own .cpp, or else the first source of
# the build that includes it.
units_of() {
    database_sources | sort > "$tmp/database"
    local file unit
    while IFS= read -r file; do
        unit=$file
        [[ $file =~ \.(h|hh|hpp)$ ]] && unit=${file%.*}.cpp
        if grep -qxF "$unit" "$tmp/database"; then
            echo "$unit"
        elif [[ $file != "$unit" ]]; then
            xargs -d '\n' grep -lE "#[[:space:]]*include[[:space:]]*[\"<]([^\">]*/)?$(basename "$file" | sed 's/\./\\./g')[\">]" \
                < "$tmp/database" 2>/dev/null | head -n1
        fi
    done | sort -u
}

tidy_changed() {
    if [[ -z $base ]]; then
        if git -C "$root" rev-parse --verify --quiet origin/main >/dev/null; then
            base=origin/main
        else
            note "no --base and no origin/main: clang-tidy skipped (scripts/lint.sh --tidy FILE... or --tidy-all)"
            return
        fi
    fi
    ensure_configured || return
    local changed
    changed=$(changed_files) || { note "cannot compare with $base"; broken=1; return; }
    if [[ -z $changed ]]; then
        note "no C/C++ file changed since $base: clang-tidy has nothing to check"
        return
    fi
    mapfile -t units < <(units_of <<<"$changed")
    if ((${#units[@]} == 0)); then
        note "no source of the build compiles the files changed since $base: clang-tidy skipped"
        return
    fi
    # Findings in the changed files only: what was there before is not this change's.
    relative <<<"$changed" > "$tmp/tidy-report-only"
    tidy "${units[@]}"
}

step() { echo "== $*" >&2; }

case $mode in
    all)
        mapfile -t sources < <(tree_sources)
        step "clang-format (${#sources[@]} files)"; format_check "${sources[@]}"
        step "qmllint"; qmllint_targets
        step "layers"; layers
        step "clang-tidy (changed files)"; tidy_changed
        ;;
    fix)
        if ((${#files[@]})); then format_fix "${files[@]}"; else mapfile -t sources < <(tree_sources); format_fix "${sources[@]}"; fi
        ;;
    tidy-all)
        ensure_configured && { mapfile -t sources < <(database_sources); tidy "${sources[@]}"; }
        ;;
    format-check) format_check "${files[@]}" ;;
    qmllint) qmllint_files "${files[@]}" ;;
    tidy) tidy "${files[@]}" ;;
    layers) layers ;;
esac

if ((broken)); then
    note "a step could not run"
    exit 2
fi
if ((findings)); then
    note "$findings finding(s)"
    exit 1
fi
exit 0
