#!/usr/bin/env bash
# The Windows program's phone pairing under the Wine session, against the
# local exam service: signed in, the examinee opens the active exam, accepts
# the commitment letter and asks to verify with the phone. The pairing page's
# QR code, taken from a screenshot of the window and read on Linux with the
# Linux program's reader (zxing-cpp), must be a token signed with the pairing
# key; the phone stand-in (tools/phone-standin) pairs with the program
# through it, over loopback, and reports both checks passed, after which the
# program leaves the pairing page for the pre-start page. Screenshots and the
# program's output are kept in <artefacts>; any QML warning fails the test.
# Usage: pairing-test.sh <state> <program> <service.json> <qr_read> <artefacts>
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/limits.sh"
within_test_limit "$@"
root=$(cd "$here/../.." && pwd)
state=$(cd "$1" && pwd)
program=$2
service_info=$3
qr_read=$4
artefacts=$(mkdir -p "$5" && cd "$5" && pwd)
source "$here/env.sh" "$state"
title="Velqo"
bound=180
identifier=1234567890
status=0

fail() {
  echo "pairing-test: $*" >&2
  status=1
}

export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QUICK_BACKEND=software
rm -f "$artefacts"/*.png "$artefacts"/*.txt "$artefacts"/*.json
cd "$(dirname "$program")"

# A pairing key for this run, given to the program and the phone stand-in
# alike (as scripts/run.sh does), and a free port for the program's listener
# (other programs on this machine may hold the default one).
EXAM_PAIRING_KEY=$(node -e 'process.stdout.write(JSON.stringify({kty: "oct", k: require("crypto").randomBytes(64).toString("base64url")}))')
EXAM_PAIRING_PORT=$(node -e 'const s = require("net").createServer().listen(0, "127.0.0.1", () => { console.log(s.address().port); s.close(); })')
export EXAM_PAIRING_KEY EXAM_PAIRING_PORT

admin=$(jq -r .adminUrl "$service_info")
session=$(service_call POST "${admin}sessions") || { echo "pairing-test: the exam service did not answer" >&2; exit 1; }
world=$(jq -r .id <<<"$session")
export EXAM_API_BASE_URL=$(jq -r .baseUrl <<<"$session")
service_log() { service_get "${admin}sessions/$world/log"; }

source "$here/program.sh"
forget_earlier_runs

# The pairing code in a screenshot of the window, read on Linux: the card
# in the middle of the page (the page also shows a smaller code, the app's
# download address, at its foot).
read_code() { # <screenshot>
  convert "$1" -crop 300x300+435+156 +repage "${1%.png}-code.png" 2>/dev/null &&
    bounded 30 "$qr_read" "${1%.png}-code.png" 2>/dev/null
}

token=
step "starting the program ($artefacts/output.txt)"
if start_program "$artefacts/output.txt" "$program"; then
  sign_in "$identifier" "$artefacts/signin.png"
  if ((status == 0)); then
    # Where the host's window (1280 x 720) shows them: the active exam's
    # card (the first, at the right of a right-to-left window), the
    # commitment letter's button, then the detail page's button for
    # verifying with the phone.
    step "opening the active exam ($artefacts/catalogue.png)"
    settled_screenshot "$artefacts/catalogue.png"
    click 955 290
    sleep 2
    step "accepting the commitment letter ($artefacts/commitment.png)"
    settled_screenshot "$artefacts/commitment.png"
    click 580 582
    sleep 2
    step "asking to verify with the phone ($artefacts/detail.png)"
    settled_screenshot "$artefacts/detail.png"
    click 585 398
    # The pairing page: its code, read back from the screen.
    step "reading the pairing page's code ($artefacts/pairing.png)"
    deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
      sleep 1
      screenshot "$artefacts/pairing.png"
      token=$(read_code "$artefacts/pairing.png") && break
    done
    [[ -n $token ]] || fail "no QR code readable on the pairing page within 30 s ($artefacts/pairing.png)"
  fi
  if [[ -n $token ]]; then
    # The token is signed with the pairing key and names the program's port.
    step "checking the pairing token ($artefacts/token.json)"
    if bounded 30 node "$root/tools/phone-standin/standin.mjs" --token "$token" --check-only true >"$artefacts/token.json" 2>&1; then
      grep -q "\"port\":$EXAM_PAIRING_PORT\|\"port\": *$EXAM_PAIRING_PORT" "$artefacts/token.json" ||
        fail "the token does not name the program's port $EXAM_PAIRING_PORT ($artefacts/token.json)"
    else
      fail "the code on the pairing page is no token signed with the pairing key ($artefacts/token.json)"
    fi
    # The phone pairs through it: greeting, confirmation, the second
    # connection from the confirmation page, both checks passed.
    step "pairing the phone stand-in ($artefacts/phone.txt)"
    bounded 90 node "$root/tools/phone-standin/standin.mjs" --token "$token" --host 127.0.0.1 --timeout 60000 \
      >"$artefacts/phone.txt" 2>&1 || fail "the phone stand-in did not pair (above, $artefacts/phone.txt)"
    cat "$artefacts/phone.txt"
    # The pre-start page: the pairing page's code is gone from the window,
    # and what shows stays.
    step "leaving the pairing page ($artefacts/pre-start.png)"
    left=
    deadline=$((SECONDS + 30))
    while ((SECONDS < deadline)); do
      sleep 1
      screenshot "$artefacts/pre-start.png" || continue
      read_code "$artefacts/pre-start.png" >/dev/null || { left=1; break; }
    done
    [[ -n $left ]] || fail "the program stayed on the pairing page ($artefacts/pre-start.png)"
    settled_screenshot "$artefacts/pre-start.png"
    # The pre-start page's start button: a dark pill across the middle of
    # the page, where the pairing page has white on both sides of its code.
    for x in 440 730; do
      shade=$(convert "$artefacts/pre-start.png" -crop "1x1+$x+253" -format '%[fx:intensity]' info: 2>/dev/null)
      awk -v shade="${shade:-1}" 'BEGIN { exit !(shade < 0.5) }' ||
        fail "no start button of the pre-start page at ($x, 253) ($artefacts/pre-start.png)"
    done
  fi
fi

finish_walk pairing-test
