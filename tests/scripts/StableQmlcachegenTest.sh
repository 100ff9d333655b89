#!/usr/bin/env bash
# The build's qmlcachegen (cmake/qmlcachegen-stable.sh.in) writes the same
# C++ for one QML file in two build folders whose paths differ in length,
# run with different environments. Called directly, even without
# address-space randomisation, qmlcachegen does not: checked first, so that
# the fixture keeps showing what the wrapper is for.
#
#   StableQmlcachegenTest.sh <source tree> <qmlcachegen> <Qt QML import folder>
set -uo pipefail
root=${1:?source tree}
qmlcachegen=${2:?qmlcachegen}
qml_imports=${3:?Qt QML import folder}
fixture=$root/tests/scripts/fixtures/StableQmlcachegen.qml
part=$root/tests/scripts/fixtures/StableQmlcachegenPart.qml
work=$(mktemp -d) || { echo "FAIL: no temporary folder"; exit 1; }
trap 'rm -rf "$work"' EXIT

# A build folder as a QML module's build leaves it: the module's folder
# under qml/, the .qrc naming its qmldir, and the wrapper configured for it.
make_build() { # <folder>
  local build=$1
  mkdir -p "$build/qml/Fixture" "$build/out"
  printf 'module Fixture\nStableQmlcachegen 1.0 StableQmlcachegen.qml\nStableQmlcachegenPart 1.0 StableQmlcachegenPart.qml\n' \
    >"$build/qml/Fixture/qmldir"
  cp "$fixture" "$part" "$build/qml/Fixture/"
  cat >"$build/module.qrc" <<QRC
<RCC>
  <qresource prefix="/qt/qml/Fixture">
    <file alias="qmldir">$build/qml/Fixture/qmldir</file>
    <file alias="StableQmlcachegen.qml">$fixture</file>
    <file alias="StableQmlcachegenPart.qml">$part</file>
  </qresource>
</RCC>
QRC
  sed -e "s|@_qmlcachegen@|$qmlcachegen|" -e "s|@CMAKE_BINARY_DIR@|$build|" \
    "$root/cmake/qmlcachegen-stable.sh.in" >"$build/qmlcachegen-stable.sh"
  chmod +x "$build/qmlcachegen-stable.sh"
}

compile() { # <build folder> <command...>
  local build=$1
  shift
  (cd "$build" && "$@" --bare --resource-path /qt/qml/Fixture/StableQmlcachegen.qml -I "$qml_imports" \
    -i "$build/qml/Fixture/qmldir" --resource "$build/module.qrc" \
    -o "$build/out/StableQmlcachegen_qml.cpp" "$fixture")
}

short=$work/b
long=$work/a-much-longer-build-folder
make_build "$short"
make_build "$long"
failures=0

norandom=(setarch "$(uname -m)" -R)
if ! "${norandom[@]}" true 2>/dev/null; then
  echo "FAIL: setarch cannot turn address-space randomisation off here"
  exit 1
fi
if ! compile "$short" "${norandom[@]}" "$qmlcachegen" || ! cp "$short/out/StableQmlcachegen_qml.cpp" "$work/direct-short.cpp" ||
  ! compile "$long" "${norandom[@]}" "$qmlcachegen" || ! cp "$long/out/StableQmlcachegen_qml.cpp" "$work/direct-long.cpp"; then
  echo "FAIL: qmlcachegen could not compile the fixture"
  exit 1
fi
if cmp -s "$work/direct-short.cpp" "$work/direct-long.cpp"; then
  echo "FAIL: called directly, qmlcachegen wrote the same C++ in both folders: the fixture no longer shows the difference"
  failures=$((failures + 1))
fi

if ! compile "$short" env HOME=/nonexistent "$short/qmlcachegen-stable.sh" ||
  ! compile "$long" env HOME="$work/another/home" EXAM_EXTRA=1 "$long/qmlcachegen-stable.sh"; then
  echo "FAIL: the wrapper could not compile the fixture"
  exit 1
fi
if ! cmp -s "$short/out/StableQmlcachegen_qml.cpp" "$long/out/StableQmlcachegen_qml.cpp"; then
  echo "FAIL: through the wrapper, the two folders got different C++:"
  diff "$short/out/StableQmlcachegen_qml.cpp" "$long/out/StableQmlcachegen_qml.cpp" | head -n 10
  failures=$((failures + 1))
fi
if grep -q "$work" "$short/out/StableQmlcachegen_qml.cpp"; then
  echo "FAIL: the C++ names the build folder"
  failures=$((failures + 1))
fi

((failures == 0)) && echo "PASS"
exit $((failures > 0))
