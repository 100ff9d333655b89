#!/usr/bin/env bash
# The lint step catches what it is there for, on small fixtures written into
# a temporary folder (the tree's own state does not matter): a mis-formatted
# C++ file, a QML file with a qmllint warning, a C++ file with a clang-tidy
# finding and a module tree whose includes and imports reach past its USES
# lists. Each must fail naming the file, and pass once fixed.
#
#   LintTest.sh <source tree> <build folder>
set -uo pipefail

root=${1:?source tree}
build=${2:?build folder}
lint=$root/scripts/lint.sh
work=$(mktemp -d) || { echo "FAIL: no temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# expect <status> <description> <command...>: runs the command, keeps its
# output in $out and checks its exit status.
expect() {
    local want=$1 what=$2
    shift 2
    out=$("$@" 2>&1)
    local got=$?
    if [[ $got != "$want" ]]; then
        fail "$what: exit status $got, expected $want; output:"$'\n'"$out"
        return 1
    fi
    echo "ok: $what"
}

# names <text> <description>: the last command's output holds <text>.
names() {
    grep -qF -- "$1" <<<"$out" || fail "$2: the output does not name '$1':"$'\n'"$out"
}

# --- clang-format ------------------------------------------------------------
# A function brace on the signature's line, two-space indent, a Qt header
# before a project header in one block.
mkdir -p "$work/format"
cat > "$work/format/Counter.cpp" <<'EOF'
#include "features/exam/domain/Counter.h"

#include <QString>
#include "core/helpers/DateHelper.h"

namespace exam {

int Counter::next(int step) {
  if (step <= 0)
    return _value;
  _value += step;
  return _value;
}

} // namespace exam
EOF
cat > "$work/format/Counter.expected" <<'EOF'
#include "features/exam/domain/Counter.h"

#include "core/helpers/DateHelper.h"

#include <QString>

namespace exam {

int Counter::next(int step)
{
    if (step <= 0)
        return _value;
    _value += step;
    return _value;
}

} // namespace exam
EOF
if expect 1 "format check fails on a mis-formatted file" "$lint" --format-check "$work/format/Counter.cpp"; then
    names "$work/format/Counter.cpp:3: not clang-formatted" "format check"
fi
expect 0 "--fix formats the file in place" "$lint" --fix "$work/format/Counter.cpp"
cmp -s "$work/format/Counter.cpp" "$work/format/Counter.expected" \
    || fail "--fix: the file is not in the tree's style:"$'\n'"$(diff "$work/format/Counter.expected" "$work/format/Counter.cpp")"
expect 0 "format check passes on the fixed file" "$lint" --format-check "$work/format/Counter.cpp"

# --- qmllint -----------------------------------------------------------------
# An unqualified read of a parent's property. The file also imports one of the
# project's modules, so it passes only when qmllint sees the build's imports.
mkdir -p "$work/qml"
cat > "$work/qml/Badge.qml" <<'EOF'
import QtQuick
import Exam.Util

Item {
    id: root

    property int count: 2

    width: Theme.shapes.buttonHeight

    Rectangle {
        height: count * 10
    }
}
EOF
if expect 1 "qmllint fails on a warning" "$lint" --build-dir "$build" --qmllint "$work/qml/Badge.qml"; then
    names "$work/qml/Badge.qml:12:17: Unqualified access" "qmllint"
fi
sed -i 's/height: count/height: root.count/' "$work/qml/Badge.qml"
expect 0 "qmllint passes on the fixed file" "$lint" --build-dir "$build" --qmllint "$work/qml/Badge.qml"

# --- clang-tidy --------------------------------------------------------------
# A literal 0 for a pointer (modernize-use-nullptr), compiled through a
# compilation database of its own, so no Qt header is parsed.
mkdir -p "$work/tidy/build"
cat > "$work/tidy/Lookup.cpp" <<'EOF'
const int *find(const int *values, int count, int wanted)
{
    for (int i = 0; i < count; ++i) {
        if (values[i] == wanted)
            return values + i;
    }
    return 0;
}
EOF
cat > "$work/tidy/build/compile_commands.json" <<EOF
[{"directory": "$work/tidy", "file": "$work/tidy/Lookup.cpp", "command": "c++ -std=c++20 -c Lookup.cpp"}]
EOF
if expect 1 "clang-tidy fails on a finding" "$lint" --build-dir "$work/tidy/build" --tidy "$work/tidy/Lookup.cpp"; then
    names "$work/tidy/Lookup.cpp:7:12: warning:" "clang-tidy"
    names "[modernize-use-nullptr]" "clang-tidy"
fi
sed -i 's/return 0;/return nullptr;/' "$work/tidy/Lookup.cpp"
expect 0 "clang-tidy passes on the fixed file" "$lint" --build-dir "$work/tidy/build" --tidy "$work/tidy/Lookup.cpp"

# --- layers ------------------------------------------------------------------
# core uses nothing; util uses core; feature a uses core; feature b uses core,
# a and the library socketio. The application's own files use everything.
tree=$work/layers
module() { # module <folder> <declaration...>
    mkdir -p "$tree/$1"
    printf '%s\n' "${@:2}" > "$tree/$1/CMakeLists.txt"
}
module app/core "exam_add_module(exam_core URI Exam.Core)"
module app/util "exam_add_module(exam_util URI Exam.Util USES exam_core)"
module app/features/a "# Feature a." "exam_add_module(exam_a URI Exam.A" "  USES exam_core) # not b"
module app/features/b "exam_add_module(exam_b URI Exam.B USES exam_core exam_a socketio)"
mkdir -p "$tree/libs/socketio/socketio" "$tree/app/features/a/data" "$tree/app/features/a/screens"
echo "qt_add_library(socketio STATIC Client.cpp)" > "$tree/libs/socketio/CMakeLists.txt"
touch "$tree/libs/socketio/socketio/Client.h" "$tree/app/Application.h"
printf '%s\n' '#pragma once' '#include "util/Theme.h"' '#include <QDateTime>' > "$tree/app/core/Clock.h"
printf '%s\n' '#pragma once' '#include "core/Clock.h"' > "$tree/app/util/Theme.h"
printf '%s\n' '#pragma once' > "$tree/app/features/a/data/Repo.h"
printf '%s\n' '#include "features/a/data/Repo.h"' '#include "core/Clock.h"' '#include "Application.h"' \
    '#include "socketio/Client.h"' > "$tree/app/features/a/data/Repo.cpp"
printf '%s\n' 'import QtQuick' 'import Exam.Core' 'import Exam.B' 'import Exam.A' 'Item {}' \
    > "$tree/app/features/a/screens/Page.qml"
printf '%s\n' '#include "features/a/data/Repo.h"' '#include "socketio/Client.h"' '#include "util/Theme.h"' \
    > "$tree/app/features/b/B.cpp"
printf '%s\n' 'import QtQuick' 'import Exam.B' 'import Exam.Util' 'Item {}' > "$tree/app/Main.qml"
printf '%s\n' '#include "features/b/B.h"' '#include "util/Theme.h"' > "$tree/app/Application.cpp"

expected_violations=(
    "app/core/Clock.h:2: exam_core includes 'util/Theme.h', which belongs to exam_util, not in exam_core's USES"
    "app/features/a/data/Repo.cpp:3: exam_a includes 'Application.h', which belongs to app, not in exam_a's USES"
    "app/features/a/data/Repo.cpp:4: exam_a includes 'socketio/Client.h', which belongs to socketio, not in exam_a's USES"
    "app/features/a/screens/Page.qml:3: exam_a imports 'Exam.B', which belongs to exam_b, not in exam_a's USES"
    "app/features/b/B.cpp:3: exam_b includes 'util/Theme.h', which belongs to exam_util, not in exam_b's USES"
)
if expect 1 "layer check fails on includes and imports past USES" "$lint" --layers --root "$tree"; then
    for line in "${expected_violations[@]}"; do
        names "$line" "layer check"
    done
    reported=$(grep -c ' not in .*USES$' <<<"$out")
    [[ $reported == "${#expected_violations[@]}" ]] \
        || fail "layer check: $reported violations reported, expected ${#expected_violations[@]}:"$'\n'"$out"
fi
# Fixed: the forbidden lines go, b names util.
sed -i '2d' "$tree/app/core/Clock.h"
sed -i '3,4d' "$tree/app/features/a/data/Repo.cpp"
sed -i '3d' "$tree/app/features/a/screens/Page.qml"
module app/features/b "exam_add_module(exam_b URI Exam.B USES exam_core exam_util exam_a socketio)"
expect 0 "layer check passes on the fixed tree" "$lint" --layers --root "$tree"

# A declaration the check cannot read stops it rather than passing.
module app/features/c "exam_add_module(exam_c USES exam_core)"
if expect 2 "layer check refuses a module without a URI" "$lint" --layers --root "$tree"; then
    names "app/features/c/CMakeLists.txt:1: exam_c has no URI" "layer check"
fi

if ((failures)); then
    echo "$failures failure(s)"
    exit 1
fi
echo "all lint cases pass"
