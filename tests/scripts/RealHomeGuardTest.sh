#!/usr/bin/env bash
# The real home's guard (tests/support/real-home-guard.sh) on a scratch home:
# its start makes every test's home anew and empty; its check passes while
# nothing changed, and fails naming what a test wrote where a program keeps
# a user's files or as a new top-level entry, but not what lies in an
# ignored folder or in the source or build tree.
#
#   RealHomeGuardTest.sh <source tree>
set -uo pipefail

guard=${1:?source tree}/tests/support/real-home-guard.sh
work=$(mktemp -d) || { echo "FAIL: no temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT
home=$work/home
homes=$work/test-home
state=$work/state

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# round <expected status> <description> <what the test run does...>: a fresh
# home with the usual folders, the guard's start, the run, then its check.
round() {
    local want=$1 what=$2
    shift 2
    rm -rf "$home" "$homes" "$state"
    mkdir -p "$home"/{.config,.local/share,.cache/ccache,Documents/project/build} "$homes/old_test/home"
    touch "$home/.profile" "$home/Documents/kept.txt" "$homes/old_test/home/left.txt"
    printf 'a_test\nold_test\n' >"$work/list"
    bash "$guard" start "$state" "$home" "$homes" "$work/list" >/dev/null || { fail "$what: the start failed"; return; }
    (cd "$home" && eval "$*")
    out=$(bash "$guard" check "$state" "$home" .cache/ccache "$home/Documents/project" 2>&1)
    local got=$?
    if [[ $got != "$want" ]]; then
        fail "$what: exit status $got, expected $want; output:"$'\n'"$out"
    else
        echo "ok: $what"
    fi
}

# names <text> <description>: the last check's output holds <text>.
names() {
    grep -qF -- "$1" <<<"$out" || fail "$2: the output does not name '$1':"$'\n'"$out"
}

round 0 "nothing written" true
for dir in a_test old_test; do
    for sub in home config data cache state runtime; do
        [[ -d $homes/$dir/$sub ]] || fail "the start made no $dir/$sub"
    done
    [[ $(stat -c %a "$homes/$dir/runtime") == 700 ]] || fail "$dir/runtime is not private"
done
[[ ! -e $homes/old_test/home/left.txt ]] || fail "the start kept what an earlier run left"

round 1 "a model in Documents" 'mkdir -p Documents/models && echo x >Documents/models/face.onnx'
names "$home/Documents/models/face.onnx" "a model in Documents"
round 1 "a changed settings file" 'mkdir -p .config/Exam && echo x >.config/Exam/exam.conf'
names "$home/.config/Exam/exam.conf" "a changed settings file"
round 1 "a new top-level folder" 'mkdir .wine-elsewhere'
names "$home/.wine-elsewhere" "a new top-level folder"
round 1 "an existing file written again" 'echo more >>Documents/kept.txt'
names "$home/Documents/kept.txt" "an existing file written again"
round 0 "the compiler cache, and a source tree with its build inside Documents" \
    'echo x >.cache/ccache/entry && echo x >Documents/project/build/object.o && echo x >Documents/project/main.cpp'

bash "$guard" check "$work/no-state" "$home" >/dev/null 2>&1 && fail "a check without a start passed"
printf '../escape\n' >"$work/list"
bash "$guard" start "$state" "$home" "$homes" "$work/list" >/dev/null 2>&1 && fail "a start took a path for a test name"

# Without a home folder to watch, the start still makes the tests' homes and
# the check passes.
rm -rf "$homes" "$state"
printf 'a_test\n' >"$work/list"
bash "$guard" start "$state" "" "$homes" "$work/list" >/dev/null 2>&1 || fail "a start without a home failed"
[[ -d $homes/a_test/home ]] || fail "a start without a home made no test home"
bash "$guard" check "$state" "" >/dev/null 2>&1 || fail "a check without a home failed"

if ((failures)); then
    echo "$failures failed"
    exit 1
fi
echo "all passed"
