#!/usr/bin/env bash
# Installs what running needs when it is missing, builds the program (not the
# tests, the benchmarks or the Windows leg: scripts/test.sh builds those),
# starts the local exam service on 127.0.0.1 and runs the client against it.
# The service prints the demo identifier and every one-time code it "sends";
# it stops when the client exits. Set EXAM_API_BASE_URL to use another exam
# service instead.
# The exam's live rooms are on the fake LiveKit server (tools/fake-livekit),
# started on 127.0.0.1 beside the service with a secret made for this run; its
# log (joins, published tracks) goes to build/fake-livekit.log, or to
# EXAM_FAKE_LIVEKIT_LOG. The proctor console's room view shows an examinee's
# camera: the examinee stand-in whose command is printed below brings one.
# A desktop has no VPN for the narrow exam path's permission step to start;
# against the local service the client uses a stand-in VPN channel
# (EXAM_VPN_STANDIN=1, set here unless given), so a narrow window can walk
# the whole path. Set EXAM_VPN_STANDIN=0 to see what a desktop really does.
# A machine without a camera (no /dev/video*) gets a test-pattern camera and
# microphone in their place (EXAM_CAMERA_STANDIN=1, set here unless given),
# so that the narrow path's permission, room scan and waiting steps can be
# walked; set EXAM_CAMERA_STANDIN=0 to see what such a machine really does.
# The stand-ins are in this build only because scripts/build.sh configures
# it with EXAM_DEMO_STANDINS=ON; the window then carries a "demo" mark.
# Release builds (the Windows package) have none of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" --run

if [[ -n "${EXAM_API_BASE_URL:-}" ]]; then
  exec "$root/build/bin/exam" "$@"
fi

state=$(mktemp -d)
service_pid='' fake_pid=''
cleanup() {
  for pid in $service_pid $fake_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$state"
}
trap cleanup EXIT INT TERM

# Both sides of the room tokens share a secret that lives as long as this run.
# Only the two servers get it, not the client.
secret=$(node -e 'console.log(require("crypto").randomBytes(32).toString("hex"))')
fake_log=${EXAM_FAKE_LIVEKIT_LOG:-$root/build/fake-livekit.log}
# Media between the clients and the fake server cannot flow over loopback
# (the clients' WebRTC stack offers no loopback candidates), so the server
# takes its media on this machine's own address when it has one; its
# signalling stays on 127.0.0.1. EXAM_RTC_IP chooses another address.
rtc_ip=${EXAM_RTC_IP:-$(hostname -I 2>/dev/null | tr ' ' '\n' | grep -m1 -E '^[0-9]+(\.[0-9]+){3}$' || true)}
rtc_ip=${rtc_ip:-127.0.0.1}
LIVEKIT_API_SECRET=$secret FAKE_VERBOSE=1 node "$root/tools/fake-livekit/server.mjs" --host 127.0.0.1 --port 0 \
  --port-file "$state/livekit.port" --rtc-ip "$rtc_ip" >"$fake_log" 2>&1 &
fake_pid=$!
for _ in $(seq 100); do
  [[ -s "$state/livekit.port" ]] && break
  kill -0 "$fake_pid" 2>/dev/null || { echo "run: the fake LiveKit server did not start; see $fake_log" >&2; exit 1; }
  sleep 0.1
done
livekit_url="ws://127.0.0.1:$(cat "$state/livekit.port")"
echo "run: live rooms on $livekit_url (media on $rtc_ip); their log is $fake_log"

# The sign-ins the service issues outlive it (build/exam-service-sign-ins.json,
# readable by its owner only), so that the client's stored sign-in still
# holds when the next run starts a new service.
LIVEKIT_API_SECRET=$secret LIVEKIT_URL=$livekit_url node "$root/tools/exam-service/server.js" --host 127.0.0.1 --port "${EXAM_SERVICE_PORT:-0}" \
  --port-file "$state/service.json" --sign-ins "$root/build/exam-service-sign-ins.json" &
service_pid=$!

for _ in $(seq 100); do
  [[ -s "$state/service.json" ]] && break
  kill -0 "$service_pid" 2>/dev/null || { echo "run: the exam service did not start" >&2; exit 1; }
  sleep 0.1
done
base_url=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1])).baseUrl)' "$state/service.json")
echo "run: client uses $base_url — sign in with the demo identifier above; its code appears here"
# The proctor console's room view needs an examinee in their room with a
# camera; this machine may have none, so a stand-in brings a test pattern.
echo "run: to put the demo examinee, with a test-pattern camera, in the active demo exam's room:"
echo "  $root/build/bin/examinee_standin --service-file $state/service.json"
# Phone pairing: a pairing key for this run (unless one is given), shared with
# the phone stand-in through a private file, and the shown token in a file.
if [[ -z "${EXAM_PAIRING_KEY:-}" ]]; then
  (umask 077 && node -e 'process.stdout.write(JSON.stringify({kty: "oct", k: require("crypto").randomBytes(64).toString("base64url")}))' \
    > "$state/pairing-key.json")
  EXAM_PAIRING_KEY=$(<"$state/pairing-key.json")
  export EXAM_PAIRING_KEY
  echo "run: to pair the phone stand-in once the pairing page shows its code:"
  echo "  node $root/tools/phone-standin/standin.mjs --token-file $state/pairing-token --key-file $state/pairing-key.json --host 127.0.0.1"
fi
if [[ -z "${EXAM_CAMERA_STANDIN:-}" ]]; then
  EXAM_CAMERA_STANDIN=0
  compgen -G '/dev/video*' >/dev/null || EXAM_CAMERA_STANDIN=1
fi
[[ $EXAM_CAMERA_STANDIN == 1 ]] && echo "run: no camera here: the client uses a test-pattern camera and microphone"
EXAM_CAMERA_STANDIN=$EXAM_CAMERA_STANDIN EXAM_VPN_STANDIN="${EXAM_VPN_STANDIN:-1}" EXAM_PAIRING_TOKEN_FILE="$state/pairing-token" EXAM_API_BASE_URL="$base_url" \
  "$root/build/bin/exam" "$@"
