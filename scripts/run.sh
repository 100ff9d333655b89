#!/usr/bin/env bash
# Installs what running needs when it is missing, builds the program (not the
# tests, the benchmarks or the Windows leg: scripts/test.sh builds those),
# starts the local exam service on 127.0.0.1 and runs the client against it.
# The service prints the demo identifier and every one-time code it "sends";
# it stops when the client exits. Set EXAM_API_BASE_URL to use another exam
# service instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" --run

if [[ -n "${EXAM_API_BASE_URL:-}" ]]; then
  exec "$root/build/bin/exam" "$@"
fi

state=$(mktemp -d)
node "$root/tools/exam-service/server.js" --host 127.0.0.1 --port "${EXAM_SERVICE_PORT:-0}" \
  --port-file "$state/service.json" &
service_pid=$!
cleanup() {
  kill "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT INT TERM

for _ in $(seq 100); do
  [[ -s "$state/service.json" ]] && break
  kill -0 "$service_pid" 2>/dev/null || { echo "run: the exam service did not start" >&2; exit 1; }
  sleep 0.1
done
base_url=$(node -e 'console.log(JSON.parse(require("fs").readFileSync(process.argv[1])).baseUrl)' "$state/service.json")
echo "run: client uses $base_url — sign in with the demo identifier above; its code appears here"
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
EXAM_PAIRING_TOKEN_FILE="$state/pairing-token" EXAM_API_BASE_URL="$base_url" "$root/build/bin/exam" "$@"
