#!/usr/bin/env bash
# What the README's run command builds, as it builds it: scripts/build.sh
# --run into a fresh build folder, then the program it made started against
# the local exam service on an X display of its own, as a first start (no
# settings, models or sign-in). Its first screens must be in Persian: the
# translation table beside the program loaded, and no key shown in place of
# a text (the translator says so for each key it lacks) up to the sign-in
# page. The folder is kept for a look (screenshot and output in
# <folder>/artefacts).
#
#   RunBuildTest.sh <source tree> <build folder> <service.json>
# The compile flags of the build (EXAM_OPTIMIZATION, EXAM_DEBUG_INFO,
# EXAM_UNITY_BUILD) are the test tree's, so that the compiler cache serves
# most of the build.
set -uo pipefail
source_tree=${1:?source tree}
folder=${2:?build folder}
service_info=${3:?service.json}
status=0
fail() {
  echo "run-build-test: $*" >&2
  status=1
}

rm -rf "$folder"
mkdir -p "$folder"
artefacts=$folder/artefacts
mkdir -p "$artefacts"
echo "run-build-test: scripts/build.sh --run into $folder"
if ! EXAM_BUILD_DIR=$folder bash "$source_tree/scripts/build.sh" --run >"$artefacts/build.txt" 2>&1; then
  tail -n 40 "$artefacts/build.txt"
  echo "run-build-test: the run build failed ($artefacts/build.txt)" >&2
  exit 1
fi
tail -n 3 "$artefacts/build.txt"
program=$folder/bin/exam
[[ -x $program ]] || { echo "run-build-test: the run build made no $program" >&2; exit 1; }
# Nothing for Windows: no Windows Qt unpacked, no Windows library fetched.
for windows in "$folder/toolchains" "$folder/windows" "$folder/windows-app"; do
  [[ -e $windows ]] && fail "the run build made $windows"
done

admin=$(jq -r .adminUrl "$service_info")
session=$(curl -sf --max-time 10 -X POST "${admin}sessions") || { echo "run-build-test: the exam service did not answer" >&2; exit 1; }
world=$(jq -r .id <<<"$session")
service_log() { curl -sf --max-time 10 "${admin}sessions/$world/log"; }

# The first start: the launcher fetches the service's model files, then
# shows the sign-in page. The program runs until that page has been up for a
# few seconds.
output=$artefacts/output.txt
EXAM_API_BASE_URL=$(jq -r .baseUrl <<<"$session") QT_QPA_PLATFORM=xcb QT_FORCE_STDERR_LOGGING=1 \
  "$program" >"$output" 2>&1 &
pid=$!
models=$(curl -sf --max-time 10 "$(jq -r .baseUrl <<<"$session")storage/models" | jq length)
fetched=0
deadline=$((SECONDS + 120))
while ((SECONDS < deadline)) && kill -0 "$pid" 2>/dev/null; do
  fetched=$(service_log | jq '[.[] | select(.method == "GET" and (.path | startswith("/storage/models/")) and .status == 200) | .path] | unique | length' 2>/dev/null)
  ((${fetched:-0} >= models)) && break
  sleep 0.5
done
((${fetched:-0} >= models)) || fail "the launcher fetched ${fetched:-0} of $models model files within 120 s"
sleep 5
timeout 20 import -window root "$artefacts/first-screens.png" 2>/dev/null
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
curl -sf --max-time 10 -X DELETE "${admin}sessions/$world" >/dev/null

cat "$output"
# The log line names the table on its second line.
grep -A1 -F 'Translation table loaded' "$output" | grep -q 'fa-IR\.json: [1-9][0-9]* texts' ||
  fail "the Persian translation table did not load ($output)"
if grep -E -q 'Missing translation|Cannot open the translation table|is not a JSON object' "$output"; then
  fail "the first screens showed keys instead of texts (above, $output)"
fi
grep -q -F 'Fonts loaded:' "$output" || fail "the shipped fonts did not load ($output)"
echo "run-build-test: screenshot and output in $artefacts"
exit "$status"
