#!/usr/bin/env bash
# Closes the Windows program under the Wine session again and again, each
# way a person ends it, against the local exam service and the fake LiveKit
# server: with a live room open in the console's room view (signed in as the
# administrator, the call to the first examinee, whose client is the Linux
# examinee stand-in, joined), by signing out (the program ends itself), while
# the launcher downloads the model files, at the sign-in page with the close
# box, and on the phone pairing page (signed in as an examinee). Every close
# must end the program by itself with exit code 0, leave no process of it in
# the Wine session and no crash report. EXAM_CLOSE_ROUNDS rounds (default 2);
# a round signs out twice (the administrator and the examinee). Counts per
# way, the output of each start and screenshots of the failures are kept in
# <artefacts>; any QML warning fails the test.
# Runs inside the live-room network namespace, beside the fake server and the
# exam service started there; the rooms are the service's default world.
# Usage: close-test.sh <state> <program> <examinee stand-in> <service.json> <qr_read> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
state=$(cd "$1" && pwd)
program=$2
standin=$3
service_info=$4
qr_read=$5
artefacts=$(mkdir -p "$6" && cd "$6" && pwd)
source "$here/env.sh" "$state"
title="Velqo"
bound=180
rounds=${EXAM_CLOSE_ROUNDS:-2}
administrator=3234567890
examinee=1234567890
status=0

fail() {
  echo "close-test: $*" >&2
  status=1
}

export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QUICK_BACKEND=software
rm -f "$artefacts"/*.png "$artefacts"/*.txt
cd "$(dirname "$program")"

EXAM_PAIRING_KEY=$(node -e 'process.stdout.write(JSON.stringify({kty: "oct", k: require("crypto").randomBytes(64).toString("base64url")}))')
EXAM_PAIRING_PORT=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
export EXAM_PAIRING_KEY EXAM_PAIRING_PORT

admin=$(jq -r .adminUrl "$service_info")
export EXAM_API_BASE_URL=$(jq -r .baseUrl "$service_info")
world=default
service_log() { service_get "${admin}sessions/$world/log"; }

source "$here/program.sh"

# A start finds the model files of an earlier one and downloads none: the
# sign-in then waits for the files only when some are missing.
eval "$(declare -f wait_for_models | sed '1s/wait_for_models/all_models_downloaded/')"
models_missing() {
  local model
  for model in $(service_get "${EXAM_API_BASE_URL}storage/models" | jq -r '.[].name'); do
    compgen -G "$WINEPREFIX/drive_c/users/*/Documents/models/$model" >/dev/null || return 0
  done
  return 1
}
wait_for_models() {
  ! models_missing || all_models_downloaded
}

# Where the host's window (1280 x 720, its own title bar included) shows
# them: the close box at the title bar's right end; in the catalogue, the
# active exam's card; in the console, the first examinee's tile and the
# room view's call button; the navigation rail's sign-out button and the
# confirming button of its dialog; the commitment letter's button, the exam
# detail's button for verifying with the phone, and the pairing page's code.
close_box=(1266 12)
exam_card=(955 290)
first_examinee=(950 208)
call_button=(1094 346)
sign_out=(1220 680)
sign_out_yes=(720 418)
commitment=(580 582)
verify_with_phone=(585 398)
pairing_code=300x300+435+156

standin_pid=
cleanup() {
  stop_program
  [[ -n $standin_pid ]] && kill "$standin_pid" 2>/dev/null && wait "$standin_pid" 2>/dev/null
  service_call DELETE "${admin}sessions/$world/scenarios" >/dev/null
}
trap cleanup EXIT

# The program's processes in this Wine session; another session's are not
# this test's to count.
session_programs() {
  local pid
  for pid in $(pgrep -f 'exam\.exe'); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" && echo "$pid"
  done
}

declare -A asked ended
signed_in=

# One start of the program, for the way <way>: its output goes to
# <artefacts>/<way>-<round>[-<who>].txt. The service's log starts empty, so
# that what the waits read belongs to this start.
begin() { # <way> <round> [<who>]
  output="$artefacts/$1-$2${3:+-$3}.txt"
  asked[$1]=$((${asked[$1]:-0} + 1))
  service_call DELETE "${admin}sessions/$world/log" >/dev/null
  step "$1, round $2: starting the program ($output)"
  start_program "$output" "$program"
}

# Waits for the program to end by itself after it was asked to (the close
# box, or the sign-out), and checks how: exit code 0, no crash report, no
# process of it left in the session. A program still running then is ended,
# so that the next start does not run beside it.
ended_by_itself() { # <way> <round>
  local code left deadline=$((SECONDS + 60))
  step "$1, round $2: waiting for the program to end ($output)"
  while ((SECONDS < deadline)) && kill -0 "$runner" 2>/dev/null; do
    sleep 0.25
  done
  if kill -0 "$runner" 2>/dev/null; then
    screenshot "$artefacts/$1-$2-still-running.png"
    fail "$1, round $2: the program did not end within 60 s of being asked to ($output)"
    stop_program
  else
    wait "$runner"
    code=$?
    runner=
    if ((code != 0)); then
      fail "$1, round $2: the program ended with exit code $code ($output)"
    elif tr -d '\r' <"$output" | grep -E -q '^wine: Unhandled|Backtrace:|Assertion .* failed'; then
      fail "$1, round $2: the program crashed on closing ($output)"
    else
      ended[$1]=$((${ended[$1]:-0} + 1))
    fi
  fi
  # Wine's own processes of the program (none should be left).
  deadline=$((SECONDS + 10))
  while left=$(session_programs) && [[ -n $left ]] && ((SECONDS < deadline)); do
    sleep 0.25
  done
  if [[ -n $left ]]; then
    fail "$1, round $2: a process of the program was left in the Wine session ($left)"
    kill -KILL $left 2>/dev/null
  fi
}

close_with_close_box() { # <way> <round>
  step "$1, round $2: closing with the close box"
  click "${close_box[@]}"
  ended_by_itself "$1" "$2"
}

# From the launcher to the catalogue: signs in when nobody is.
signed_in_as() { # <identifier> <way> <round>
  if [[ $signed_in == "$1" ]]; then
    wait_for_request "catalogue request" '.method == "GET" and .path == "/exam" and .status == 200' 120
  else
    sign_in "$1" "$artefacts/$2-$3-signin.png" && signed_in=$1
  fi
}

# Clicks <x> <y> until the service sees the request the click makes (a
# click the program did not take yet is repeated; one it took is not).
requests_matching() { # <jq filter>
  service_log | jq "[.[] | select($1)] | length" 2>/dev/null || echo 0
}
clicked_until_asked() { # <x> <y> <what> <jq filter>
  local attempt before deadline
  for attempt in 1 2 3; do
    before=$(requests_matching "$4")
    click "$1" "$2"
    deadline=$((SECONDS + 15))
    while ((SECONDS < deadline)); do
      (($(requests_matching "$4") > before)) && return 0
      sleep 0.5
    done
    step "no $3 15 s after click $attempt"
  done
  fail "no $3 after three clicks"
  return 1
}

# The console's room view with the call to the first examinee joined (the
# examinee stand-in's camera subscribed), then the close box.
with_live_room() { # <round>
  local way=live-room
  begin "$way" "$1" || return
  if signed_in_as "$administrator" "$way" "$1"; then
    step "$way, round $1: opening the console and calling the first examinee"
    settled_screenshot "$artefacts/$way-$1-catalogue.png"
    click "${exam_card[@]}"
    # Each click waits for what it asks of the service: on a loaded machine
    # the console may still be empty, or the pane not drawn, seconds later.
    wait_for_request "console's examinee list" '(.path | test("/group-users$")) and .status == 200' 60 &&
      settled_screenshot "$artefacts/$way-$1-console.png" &&
      clicked_until_asked "${first_examinee[@]}" "examinee's reports" '(.path | test("/environment/admin/exam/[^/]+/reports$"))' &&
      settled_screenshot "$artefacts/$way-$1-examinee.png" &&
      clicked_until_asked "${call_button[@]}" "call to the examinee" '(.path | startswith("/environment/admin/connect/"))' ||
      { fail "$way, round $1: the call to the first examinee could not be made"; close_with_close_box "$way" "$1"; return; }
    local deadline=$((SECONDS + 60))
    until grep -q -F 'Track subscribed' "$output" || ((SECONDS >= deadline)); do
      sleep 0.5
    done
    grep -q -F 'Track subscribed' "$output" ||
      fail "$way, round $1: the examinee's camera was not subscribed within 60 s ($output)"
  fi
  close_with_close_box "$way" "$1"
}

# Signs out from the catalogue's navigation rail: the program ends itself.
signing_out() { # <round>
  local way=sign-out
  [[ -n $signed_in ]] || { fail "$way, round $1: nobody is signed in to sign out"; return; }
  begin "$way" "$1" "$signed_in" || return
  if signed_in_as "$signed_in" "$way" "$1"; then
    step "$way, round $1: signing out"
    settled_screenshot "$artefacts/$way-$1-catalogue.png"
    click "${sign_out[@]}"
    sleep 1
    click "${sign_out_yes[@]}"
    signed_in=
  fi
  ended_by_itself "$way" "$1"
}

# A first start's launcher downloading the model files (the service's
# answers go on without end), then the close box.
during_download() { # <round>
  local way=model-download model
  # A first start's launcher downloads them (nobody is signed in by now).
  forget_earlier_runs
  for model in $(service_get "${EXAM_API_BASE_URL}storage/models" | jq -r '.[].name'); do
    curl -sf --max-time 10 -X POST -H 'content-type: application/json' "${admin}sessions/$world/scenarios" \
      -d "{\"method\": \"GET\", \"path\": \"/storage/models/$model\", \"stream\": {\"endless\": true}, \"times\": 1}" >/dev/null ||
      fail "$way, round $1: the service took no scenario for $model"
  done
  begin "$way" "$1" || return
  wait_for_request "model file download" '.method == "GET" and (.path | startswith("/storage/models/"))' 120 && sleep 1
  close_with_close_box "$way" "$1"
  service_call DELETE "${admin}sessions/$world/scenarios" >/dev/null
}

# The sign-in page (or the catalogue), once the launcher is done.
at_sign_in() { # <round>
  local way=close-box
  begin "$way" "$1" || return
  wait_for_models && sleep 2
  settled_screenshot "$artefacts/$way-$1.png"
  close_with_close_box "$way" "$1"
}

# The examinee on the phone pairing page: its code must be readable.
on_pairing_page() { # <round>
  local way=pairing code=
  begin "$way" "$1" || return
  if signed_in_as "$examinee" "$way" "$1"; then
    step "$way, round $1: opening the pairing page"
    settled_screenshot "$artefacts/$way-$1-catalogue.png"
    click "${exam_card[@]}"
    sleep 2
    settled_screenshot "$artefacts/$way-$1-commitment.png"
    click "${commitment[@]}"
    sleep 2
    settled_screenshot "$artefacts/$way-$1-detail.png"
    click "${verify_with_phone[@]}"
    local deadline=$((SECONDS + 30)) shot="$artefacts/$way-$1-pairing.png"
    while ((SECONDS < deadline)); do
      sleep 1
      screenshot "$shot"
      convert "$shot" -crop "$pairing_code" +repage "${shot%.png}-code.png" 2>/dev/null &&
        code=$(bounded 30 "$qr_read" "${shot%.png}-code.png" 2>/dev/null) && break
    done
    [[ -n $code ]] || fail "$way, round $1: no pairing code readable within 30 s ($shot)"
  fi
  close_with_close_box "$way" "$1"
}

forget_earlier_runs
service_call DELETE "${admin}sessions/$world/scenarios" >/dev/null
step "starting the examinee stand-in ($artefacts/standin.txt)"
"$standin" --service-file "$service_info" --camera-size 320x240 --camera-fps 10 >"$artefacts/standin.txt" 2>&1 &
standin_pid=$!
deadline=$((SECONDS + 60))
until grep -q 'with the test camera on' "$artefacts/standin.txt" || ((SECONDS >= deadline)); do
  kill -0 "$standin_pid" 2>/dev/null || break
  sleep 0.5
done
grep -q 'with the test camera on' "$artefacts/standin.txt" ||
  { fail "the examinee stand-in did not join its room within 60 s ($artefacts/standin.txt)"; exit 1; }

for ((round = 1; round <= rounds; round++)); do
  with_live_room "$round"
  signing_out "$round"
  during_download "$round"
  at_sign_in "$round"
  on_pairing_page "$round"
  signing_out "$round"
done

{
  echo "closes that ended the program (of those asked), $rounds rounds:"
  for way in live-room sign-out model-download close-box pairing; do
    echo "  $way: ${ended[$way]:-0} of ${asked[$way]:-0}"
  done
} | tee "$artefacts/counts.txt"
if grep -E -q '^(qrc|file):' "$artefacts"/*-*.txt; then
  fail "QML warnings ($(grep -E -l '^(qrc|file):' "$artefacts"/*-*.txt | tr '\n' ' '))"
fi
exit "$status"
